"""What the words of the documents allow: each phrase that states a size or a comparison, and the
interval of the measured figure it stands for. A claim tests its figures against the phrase, never
against bounds of its own, so that the words and the test cannot drift apart; an interval is no
wider than the words (an "about" allows a tenth either way, a "few" starts at two)."""

INF = float("inf")


class Words:
    """A closed interval [low, high]; `above` or `below` make that end strict."""

    def __init__(self, low, high, why, above=False, below=False):
        self.low, self.high, self.why, self.above, self.below = low, high, why, above, below

    def holds(self, value):
        over_low = value > self.low if self.above else value >= self.low
        under_high = value < self.high if self.below else value <= self.high
        return over_low and under_high

    def all(self, values):
        values = list(values)
        return bool(values) and all(self.holds(value) for value in values)


# Ratios (a figure over the one it is compared with) unless the phrase names a count.
WORDS = {
    "two to two and a half times": Words(2.0, 2.5, "the two numbers the words name"),
    "two and a half times or more": Words(2.5, INF, "at least the number named"),
    "a tenth to two thirds more": Words(1.1, 5 / 3, "the two numbers the words name"),
    "a tenth or so fewer": Words(0.85, 0.95, "a tenth fewer, give or take half a tenth"),
    "a few times": Words(2.0, 10.0, "a few: from two, below ten", below=True),
    "over ten times": Words(10.0, INF, "more than the number named", above=True),
    "tens of times": Words(10.0, 100.0, "from ten, below a hundred", below=True),
    "several times": Words(3.0, 10.0, "several: from three, below ten", below=True),
    "about one and a half to five times": Words(1.35, 5.5, "the two numbers, a tenth either way"),
    "no more": Words(-INF, 0, "a difference in instructions of none at all"),
    "seventy to a hundred and twenty": Words(70, 120, "the two numbers the words name"),
    "within a few per cent": Words(0.95, 1.05, "a few per cent: up to five"),
    "nearly three to three and a half times": Words(2.85, 3.5, "'nearly': a twentieth below three at most"),
    "about a third more": Words(1.3, 1.37, "a third more, a tenth of the third either way"),
    "within an eighth": Words(0.875, 1.125, "an eighth either way"),
    "about as many": Words(0.9, 1.1, "the same, a tenth either way"),
    "native speed or up to an eighth slower": Words(0.95, 1.125, "the same, within the loops' noise, to an eighth over"),
    "by far": Words(2.0, INF, "the next is at least twice as slow"),
    "thousands": Words(1000, 10000, "from a thousand, below ten thousand", below=True),
    "a few hundred": Words(200, 1000, "from two hundred, below a thousand", below=True),
    "some thousands": Words(1000, 10000, "from a thousand, below ten thousand", below=True),
    "well under half a second": Words(0, 0.4, "under half a second by a fifth at least"),
    "under a hundred": Words(0, 100, "less than the number named", below=True),
    "over three times": Words(3.0, 4.0, "more than three, not yet four", above=True, below=True),
    "more than twice": Words(2.0, INF, "more than the number named", above=True),
    "well over ten times": Words(12.0, INF, "more than ten by a fifth at least"),
    "to within a few instructions": Words(0, 9, "a few: fewer than ten"),
    "about thirteen minutes": Words(11.7, 14.3, "thirteen, a tenth either way"),
    "far more": Words(3.0, INF, "three times as much at least"),
    "stops gaining": Words(0, 1.2, "past a few threads less than a fifth more, whatever the threads added"),
    "from a little under half of linear to all of it": Words(0.4, 1.1, "from two fifths, to linear within a tenth"),
    "a third": Words(0.3, 0.37, "a third, a tenth either way"),
    "about a third": Words(0.3, 0.37, "a third, a tenth either way"),
    "less than half again": Words(0, 1.5, "a rate's growth short of one and a half times", below=True),
    "about two and a half times": Words(2.25, 2.75, "two and a half, a tenth either way"),
    "no slower": Words(0, 1.0, "a ratio of time of one at most"),
    "over five times": Words(5.0, INF, "more than the number named", above=True),
    "from one and a half to five times": Words(1.5, 5.0, "the two numbers the words name"),
    "from about a tenth fewer to under half as many again": Words(0.85, 1.5, "a tenth fewer, give or take half a tenth, to below one and a half", below=True),
    "well under half": Words(0, 0.4, "under half by a fifth at least"),
    "about a quarter to a third more": Words(1.225, 1.367, "a quarter to a third more, a tenth of each either way"),
    "three times or more": Words(3.0, INF, "at least the number named"),
    "within a fifth": Words(0.8, 1.2, "a fifth either way"),
    "half a second or less": Words(0, 0.5, "the number named at most"),
    "one and a half to two and a half times": Words(1.5, 2.5, "the two numbers the words name"),
    "under a fifth": Words(0, 0.2, "less than the share named", below=True),
    "below twice": Words(0, 2.0, "less than twice the figure it is compared with", below=True),
    "a small part": Words(0, 0.25, "a quarter at most"),
    "most": Words(0.5, 1, "more than half", above=True),
    "closely": Words(0, 0.02, "a difference of two per cent at most"),
    "close to linear": Words(0.8, INF, "efficiency: four fifths of linear at least"),
    "a little more often": Words(1.0, 2.0, "more, not twice as often", above=True, below=True),
    "few": Words(0, 0.5, "a share: fewer than half", below=True),
    "between two and three and a half times": Words(2.0, 3.5, "the two numbers the words name"),
    "within about a third": Words(0, 1 / 3 * 1.1, "a third, and a tenth of it"),
}


def words(phrase):
    return WORDS[phrase]


def within(phrase, values):
    return WORDS[phrase].all(values)


def no_slower(ratio, noise=0.0):
    """"No slower": a time over the one compared no more than 1, or 1 plus the measurement's own
    noise (its coefficient of variation) when one is recorded."""
    return ratio <= 1.0 + (noise or 0.0)
