"""The check for figures typed by hand, on small documents: what it must find, and the code,
blocks, links and allowed numbers it must leave alone."""

import textwrap
import unittest

from tests.documents import prose_figures


def numerals(text, document=None):
    return [numeral for _, numeral, _ in prose_figures.figures(textwrap.dedent(text), document)]


class TypedFigures(unittest.TestCase):
    def test_finds_a_measurement_in_prose_lists_and_tables(self):
        self.assertEqual(numerals("""\
            The regex parser takes 4.68 s, about 29 times the Qi parsers.
            - a list item with 1,234 instructions
            | `row` | 0.4 s |
            """), ["4.68", "29", "1,234", "0.4"])

    def test_leaves_code_blocks_comments_and_links_alone(self):
        self.assertEqual(numerals("""\
            Run `taskset -c 3 program --benchmark_min_time=0.2` or see [the run](results/run-2.json#L12).
            <!-- a comment with 12 in it -->
            ```sh
            program --repetitions=10
            ```
            <!-- generated: table begins -->
            | `hand_written` | 4.33 |
            <!-- generated: table ends -->

                an indented block: 5.0

            Inline code may wrap: `a
            b 42` and then nothing.
            """), [])

    def test_numbers_that_are_no_measurement(self):
        self.assertEqual(numerals("""\
            C++17 on Debian 12 with g++ 12, Boost 1.81 and CMake 3.25 or newer, at -O3.
            A price counts units of 1/160000: 2^8 × 5^4, exact below 2^34 (about 1.7 × 10^10).
            Each loop makes 10,000,000 calls; loop 1 builds a string; 8 threads; bonds in 32nds.
            It exits 0 when it agrees, 1 when it differs; a 64-bit count; the 17th digit.
            The fault below-half-threshold-3200 and the stage 40-tsan.sh.
            """), [])

    def test_an_entry_for_one_document_applies_to_it_alone(self):
        line = "| 32% | decimal, 2 places |\n"
        self.assertEqual(numerals(line, "docs/methods.md"), [])
        self.assertEqual(numerals(line, "README.md"), ["32", "2"])

    def test_every_entry_has_its_reason(self):
        for entry in prose_figures.ALLOWED:
            self.assertTrue(entry[-1].strip(), entry)


class HandComparisons(unittest.TestCase):
    """What the guide's pages may not say by hand: each planted sentence is one that passed the
    claims check before."""

    def test_finds_a_comparison_however_it_is_written(self):
        cases = [
            ("a new comparative sentence", "PEGTL is faster than X3 on every input.", ["faster"]),
            ("turned round in a gap", "Wrong, as the table shows: the hand-written parser is the limit.", ["the limit"]),
            ("a figure in words", "X3 is three times the speed of Qi.", ["three"]),
            ("a ratio in words", "PCRE2 runs twice as fast.", ["twice"]),
            ("a figure in inline code", "PCRE2 takes `60 ns` a parse.", ["60 ns"]),
            ("a figure the numerals check allows", "a parse of 1 ns", ["1 ns"]),
            ("a threshold turned into a verdict", "PCRE2 holds up on 8 threads", ["holds up"]),
            ("a share", "the grammar takes a quarter of the time", ["quarter"]),
            ("a cv read as a figure", "a cv above 30% on the mix", ["30%"]),
            ("in a comment", "<!-- PCRE2 is faster than RE2 -->", ["faster"]),
            ("in a link's title", 'the [tables](tables.md "the fastest row")', ["fastest"]),
            ("an indented list paragraph", "- A row.\n\n    It is faster than the rest.", ["faster"]),
        ]
        for case, sentence, words in cases:
            with self.subTest(case):
                found = [word for _, word, _ in prose_figures.comparisons(sentence + "\n")]
                self.assertEqual(sorted(found), sorted(words))

    def test_leaves_generated_blocks_code_and_the_phrases_alone(self):
        page = textwrap.dedent("""\
            <!-- generated: verdicts begins -->
            `pcre2_jit` takes 9.5× the time of `hand_written`, twice as much as more.
            <!-- generated: verdicts ends -->

            ```
            fastest 3 times
            ```
            The program's four parsers and the six-line report; the first three lines of each kind.
            """)
        self.assertEqual(prose_figures.comparisons(page), [])

    def test_every_phrase_has_its_reason(self):
        for pattern, reason in prose_figures.PHRASES:
            self.assertTrue(reason.strip(), pattern)


class CountsAndMultiples(unittest.TestCase):
    """On every page: a count of a whole set of rows or inputs against the manifests, and a
    comparison by a multiple only as a claim's words."""

    SETS = [(r"techniques|rows", 25), (r"Xpressive rows", 4), (r"regex engines", 6)]

    def found(self, text):
        return [phrase for _, phrase, _ in prose_figures.counts(textwrap.dedent(text), self.SETS)]

    def test_a_count_the_manifests_contradict_is_named_wherever_it_is(self):
        cases = [
            ("a number word", "An input of seventeen techniques stays fast.", ["of seventeen techniques"]),
            ("a noun of a set", "All but the three Xpressive rows read it.", ["the three Xpressive rows"]),
            ("wrapped across lines", "It serves the four\nregex engines alone.", ["the four regex engines"]),
            ("in a comment", "<!-- the 24 rows -->", ["the 24 rows"]),
            ("in a link's title", 'See [the page](x.md "all 17 techniques").', ["all 17 techniques"]),
            ("a heading", "## The two Xpressive rows", ["The two Xpressive rows"]),
            ("the right count", "Of the 25 rows, the four Xpressive rows.", []),
            ("a pair, no whole set", "Two rows whose ranges overlap tie; three techniques spread over threads.", []),
            ("in code", "Run `--rows=the 3 rows` to see.", []),
        ]
        for case, text, expected in cases:
            with self.subTest(case):
                self.assertEqual(self.found(text + "\n"), expected)

    def test_the_committed_counts_come_from_the_manifests(self):
        sets = dict(prose_figures.counted_sets())
        self.assertEqual(sets["Xpressive rows"], 4)
        self.assertGreater(sets["techniques|rows|companion rows"], sets["regex rows"])

    def test_a_multiple_stands_only_as_a_claims_words(self):
        text = "PCRE2 runs twice as fast, ten times cheaper, 3× faster, an order of magnitude apart.\n"
        self.assertEqual([phrase for _, phrase in prose_figures.multiples(text, "docs/x.md", [])],
                         ["twice as fast", "ten times cheaper", "3× faster", "an order of magnitude"])
        claimed = ["PCRE2 runs twice as fast", "ten times cheaper"]
        self.assertEqual([phrase for _, phrase in prose_figures.multiples(text, "docs/x.md", claimed)],
                         ["3× faster", "an order of magnitude"])
        self.assertEqual(prose_figures.multiples("It runs many times slower.\n", "README.md", []), [])


if __name__ == "__main__":
    unittest.main()
