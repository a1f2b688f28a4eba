"""The verdicts written from the results: each pick follows the figure that decides, so a run in
which another row wins rewrites the table and the sentences; nothing names a winner of its own."""

import copy
import os
import unittest

from tools.render import companion_tables, verdicts

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def committed():
    return verdicts.load(ROOT, companion_tables.load(ROOT))


def picks(data):
    """{who: (pick, runner-up)} from the decision table's Markdown."""
    found = {}
    for line in verdicts.decision_table(data).split("\n")[2:]:
        cells = [cell.strip() for cell in line.strip("|").split("|")]
        found[cells[0].split(":")[0]] = (cells[1].strip("`"), cells[2].strip("`"))
    return found


class DecisionTable(unittest.TestCase):
    def setUp(self):
        self.data = committed()

    def set_tape(self, row, ns):
        self.data.companion.rows[(row, "tape")]["median"] = ns

    def test_each_pick_is_the_first_by_its_figure(self):
        data = self.data
        table = picks(data)
        tape = sorted(data.rows, key=data.tape)
        self.assertEqual(table["A feed handler"], tuple(tape[:2]))
        regex = [row for row in tape if data.families[row] == verdicts.REGEX_FAMILY]
        self.assertEqual(table["It must be a regular expression"], tuple(regex[:2]))
        build = sorted(data.rows, key=data.seconds)
        self.assertEqual(table["Build time"], tuple(build[:2]))

    def test_a_new_winner_rewrites_the_table_and_the_sentences(self):
        cases = [
            # (what changes, row, tape ns, who, expected pick)
            ("a converter beats the hand-written parser", "fast_float", 1.0, "A feed handler", "fast_float"),
            ("PEGTL beats X3", "pegtl", 1.0, "A grammar a reader can follow", "pegtl"),
            ("CTRE beats PCRE2", "ctre", 1.0, "It must be a regular expression", "ctre"),
        ]
        for case, row, ns, who, pick in cases:
            with self.subTest(case):
                self.data = committed()
                before = picks(self.data)[who]
                self.set_tape(row, ns)
                after = picks(self.data)[who]
                self.assertEqual(after[0], pick)
                self.assertEqual(after[1], before[0])
        self.data = committed()
        self.set_tape("fast_float", 1.0)
        said = verdicts.feed_handler(self.data)
        self.assertIn("takes 2.2× and 0.056× the time a price of `hand_written`", said)
        self.assertIn("the first row on the tape is `fast_float`", said)

    def test_regex_sentences_follow_the_fastest_engine(self):
        data = committed()
        for name in data.companion.inputs:
            data.companion.rows[("ctre", name)]["median"] = 1.0
        said = verdicts.regex(data)
        self.assertIn("`ctre` 1", said)
        self.assertNotIn("the time of `pcre2_jit`", said)  # the sentence on CTRE against the fastest falls away
        self.assertTrue(said.startswith("The regex rows on the mix, by ns a parse: `ctre`"))

    def test_rows_and_families_come_from_the_list_of_rows(self):
        data = committed()
        data.families = dict(data.families, pcre2_jit="number converters")
        self.assertNotEqual(picks(data)["It must be a regular expression"][0], "pcre2_jit")


class Words(unittest.TestCase):
    def test_a_difference_is_worded_by_its_sign(self):
        cases = [([-11, -3], "3 to 11 fewer instructions"), ([74, 115], "74 to 115 more instructions"),
                 ([-2, 5], "from 2 fewer to 5 more instructions"), ([0, 0], "as many instructions"),
                 ([7, 7], "7 more instructions")]
        for values, words in cases:
            with self.subTest(values=values):
                self.assertEqual(verdicts.difference(values, "instructions"), words)


class Readings(unittest.TestCase):
    def test_negative_mixed_numbers_named_from_the_tally(self):
        data = committed()
        data.tally = copy.deepcopy(data.tally)
        data.tally["findings"] = [{"line": 3, "technique": "parse_xpressive", "kind": "differs", "text": "-2 1/32"}]
        said = verdicts.feed_handler(data)
        self.assertIn("reads `-2 1/32` as -1.96875", said)
        self.assertIn("`parse_xpressive` read it as -2.03125", said)
        data.tally["findings"] = []
        self.assertNotIn("negative mixed", verdicts.feed_handler(data))
        data.tally["negative_mixed"] = {"lines": [3], "read_otherwise": []}
        self.assertIn("Every row reads the negative mixed numbers", verdicts.feed_handler(data))


if __name__ == "__main__":
    unittest.main()
