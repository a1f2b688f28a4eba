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


if __name__ == "__main__":
    unittest.main()
