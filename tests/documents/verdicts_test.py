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
        # Whatever the committed run says, the runner-up made fastest on the tape becomes the pick,
        # and the pick before it the runner-up.
        for who in ("A feed handler", "A grammar a reader can follow", "It must be a regular expression"):
            with self.subTest(who):
                self.data = committed()
                before = picks(self.data)[who]
                self.set_tape(before[1], 0.5)
                self.assertEqual(picks(self.data)[who], (before[1], before[0]))
        self.data = committed()
        converter = "fast_float" if picks(self.data)["A feed handler"][0] != "fast_float" else "from_chars"
        self.set_tape(converter, 0.5)
        said = verdicts.feed_handler(self.data)
        self.assertIn("the first row on the tape is `%s`" % converter, said)
        self.assertRegex(said, r"\(([\d.]+ and )?0\.5( and [\d.]+)? ns against")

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

    def test_a_place_past_the_tenth_takes_its_ordinal_suffix(self):
        cases = [(0, "first"), (9, "tenth"), (10, "11th"), (11, "12th"), (12, "13th"), (20, "21st"),
                 (21, "22nd"), (22, "23rd"), (110, "111th")]
        for index, words in cases:
            with self.subTest(index=index):
                self.assertEqual(verdicts.place(index), words)


class Readings(unittest.TestCase):
    def test_negative_mixed_numbers_named_from_the_tally(self):
        data = committed()
        data.tally = copy.deepcopy(data.tally)
        data.tally["findings"] = [{"line": 3, "technique": "parse_xpressive", "kind": "differs", "text": "-2 1/32"}]
        said = verdicts.feed_handler(data)
        self.assertIn("reads `-2 1/32` as -1.96875", said)
        self.assertIn("`parse_xpressive` read it as -2.03125", said)
        # Two texts that the same rows read otherwise are said in one sentence.
        data.tally["findings"].append({"line": 5, "technique": "parse_xpressive", "kind": "differs", "text": "-1 1/2"})
        said = verdicts.feed_handler(data)
        self.assertEqual(said.count("do not agree"), 1)
        self.assertIn("`parse_xpressive` read them as -2.03125 and -1.5", said)
        data.tally["findings"] = []
        self.assertNotIn("negative mixed", verdicts.feed_handler(data))
        data.tally["negative_mixed"] = {"lines": [3], "read_otherwise": []}
        self.assertIn("Every row reads the negative mixed numbers", verdicts.feed_handler(data))


if __name__ == "__main__":
    unittest.main()
