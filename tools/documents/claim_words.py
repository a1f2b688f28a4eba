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
    "several times": Words(3.0, 10.0, "several: from three, below ten", below=True),
    "native speed or up to an eighth slower": Words(0.95, 1.125, "the same, within the loops' noise, to an eighth over"),
    "well over ten times": Words(12.0, INF, "more than ten by a fifth at least"),
    "several minutes": Words(2, 30, "two to thirty"),
    "far more": Words(3.0, INF, "three times as much at least"),
    "within a fifth": Words(0.8, 1.2, "a fifth either way"),
    "most": Words(0.5, 1, "more than half", above=True),
    "a little more often": Words(1.0, 2.0, "more, not twice as often", above=True, below=True),
    "few": Words(0, 0.5, "a share: fewer than half", below=True),
}


def words(phrase):
    return WORDS[phrase]


def within(phrase, values):
    return WORDS[phrase].all(values)
