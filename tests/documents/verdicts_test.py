"""The verdicts written from the results: each pick follows the figure that decides, so a run in
which another row wins rewrites the table and the sentences; nothing names a winner of its own."""

import copy
import json
import os
import unittest

from tools.render import companion_tables, decision_table, floor_rows, verdicts

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def committed():
    return verdicts.load(ROOT, companion_tables.load(ROOT))


def picks(data):
    """{who: (pick, runner-up)} from the decision table's Markdown: the rows' names, a runner-up of
    "none" where no other library's row is left."""
    found = {}
    for line in verdicts.decision_table(data).split("\n")[2:]:
        cells = [cell.strip() for cell in line.strip("|").split("|")]
        found[cells[0].split(":")[0]] = tuple(cell.split("`")[1] if cell.startswith("`") else "none"
                                              for cell in cells[3:5])
    return found


def how_sure(data, who):
    line = next(line for line in verdicts.decision_table(data).split("\n") if line.startswith("| " + who))
    return line.strip("|").split("|")[-1].strip()


class DecisionTable(unittest.TestCase):
    def setUp(self):
        self.data = committed()

    def set_tape(self, row, ns, spread=0.1):
        cell = self.data.companion.rows[(row, "tape")]
        cell.update(median=ns, min=ns - spread, max=ns + spread)
        self.data = verdicts.load(ROOT, self.data.companion)

    def library(self, row):
        return self.data.picks.standing[row].library

    def test_each_pick_is_the_first_by_its_figure_and_the_runner_up_of_another_library(self):
        data = self.data
        table = picks(data)
        tape = sorted(data.rows, key=data.tape)
        regex = [row for row in tape if data.families[row] == verdicts.REGEX_FAMILY]
        self.assertEqual(table["It must be a regular expression"][0], regex[0])
        for who, (pick, second) in table.items():
            with self.subTest(who):
                if second != "none":
                    self.assertNotEqual(self.library(pick), self.library(second))
        grammar = [row for row in tape if data.families[row] in verdicts.GRAMMAR_FAMILIES]
        self.assertEqual(table["A grammar a reader can follow"],
                         (grammar[0], next(r for r in grammar if self.library(r) != self.library(grammar[0]))))

    def test_needs_come_before_the_figure(self):
        # A row fastest on the tape that allocates, is not reentrant or is not exact is no feed
        # handler's pick; the tail's and the many cores' picks are reentrant.
        for change in ("allocations", "not_reentrant", "exact_below"):
            with self.subTest(change):
                self.data = committed()
                self.set_tape("fast_float", 1.0)
                standing = self.data.picks.standing["hand_written"]
                if change == "allocations":
                    self.data.companion.rows[("hand_written", "tape")]["allocations"] = 1
                    self.data = verdicts.load(ROOT, self.data.companion)
                    standing = self.data.picks.standing["hand_written"]
                elif change == "not_reentrant":
                    standing.not_reentrant = "a static"
                else:
                    standing.exact_below = 1e10
                self.assertNotEqual(picks(self.data)["A feed handler"][0], "hand_written")
        data = committed()
        for who in ("Tail latency", "Many cores"):
            self.assertFalse(data.picks.standing[picks(data)[who][0]].not_reentrant)
        self.assertNotIn("parse_spirit_quick", picks(data)["Tail latency"])

    def test_a_new_winner_rewrites_the_table(self):
        for who in ("A grammar a reader can follow", "It must be a regular expression"):
            with self.subTest(who):
                self.data = committed()
                before = picks(self.data)[who]
                self.set_tape(before[1], 0.5)
                self.assertEqual(picks(self.data)[who][0], before[1])
        self.data = committed()
        converter = "fast_float" if picks(self.data)["A feed handler"][0] != "fast_float" else "from_chars"
        self.set_tape(converter, 0.5)
        said = verdicts.feed_handler(self.data)
        self.assertIn("the first row on the tape is `%s`" % converter, said)
        self.assertRegex(said, r"\(([\d.]+ and )?0\.5( and [\d.]+)? ns against")

    def test_overlapping_ranges_are_a_tie_and_ranges_apart_are_not(self):
        who = "It must be a regular expression"
        pick, second = picks(self.data)[who]
        low = self.data.companion.rows[(pick, "tape")]["median"]
        cases = [(low + 1.0, 0.6, 0.6, "a tie"), (low + 1.0, 0.4, 0.4, "apart"), (low + 3.0, 0.1, 2.95, "a tie")]
        for ns, pick_spread, second_spread, words in cases:
            with self.subTest(ns=ns, spread=(pick_spread, second_spread)):
                self.data = committed()
                self.set_tape(pick, low, pick_spread)
                self.set_tape(second, ns, second_spread)
                self.assertTrue(how_sure(self.data, who).startswith(words), how_sure(self.data, who))

    def test_build_time_counts_every_unit_a_row_needs(self):
        data = self.data
        own = decision_table.compile_figure(data.build_cost, data.picks.manifest["pcre2_jit"]["units"])
        self.assertGreater(data.picks.standing["pcre2_jit"].build.value, own.value)
        self.assertEqual(data.picks.standing["hand_written"].build.value,
                         decision_table.compile_figure(data.build_cost,
                                                       data.picks.manifest["hand_written"]["units"]).value)

    def test_rows_and_families_come_from_the_list_of_rows(self):
        data = committed()
        data.families = dict(data.families, pcre2_jit="number converters")
        data.picks.manifest["pcre2_jit"] = dict(data.picks.manifest["pcre2_jit"], family="number converters")
        self.assertNotIn("pcre2_jit", picks(data)["It must be a regular expression"])


class TheFloor(unittest.TestCase):
    """The committed results with a floor beside the reference, a hundred times as fast on every
    input, thread count and percentile and allocating nothing: it is no parser, so no pick, runner-up,
    standing, verdict or count of rows names it."""

    def setUp(self):
        data = committed()
        floor, scale = floor_rows.FLOOR, 100.0
        companion = copy.deepcopy(data.companion)
        companion.techniques.append(floor)
        for (row, name), cell in list(companion.rows.items()):
            if row == companion_tables.REFERENCE:
                companion.rows[(floor, name)] = dict(cell, **{key: cell[key] / scale for key in (
                    "median", "min", "max", "instructions") if key in cell}, allocations=0)
        threads = copy.deepcopy(data.threads)
        for entry in list(threads["benchmarks"]):
            if entry["name"].startswith(companion_tables.REFERENCE + "/"):
                entry = dict(entry, name=floor + entry["name"][len(companion_tables.REFERENCE):],
                             run_name=floor + entry["run_name"][len(companion_tables.REFERENCE):])
                for key in ("items_per_second", "cpu_ns_per_price"):
                    if key in entry:
                        entry[key] = entry[key] * scale if key == "items_per_second" else entry[key] / scale
                threads["benchmarks"].append(entry)
        latency = copy.deepcopy(data.latency)
        reference = next(row for row in latency["rows"] if row["name"] == companion_tables.REFERENCE)
        latency["rows"].append(dict(reference, name=floor, ns={k: v / scale for k, v in reference["ns"].items()}))
        with open(os.path.join(ROOT, verdicts.EXACTNESS), encoding="utf-8") as file:
            exactness = json.load(file)
        picks = decision_table.picks(os.path.join(ROOT, verdicts.ROW_LIST), companion, data.build_cost, threads,
                                     latency, data.tally, exactness)
        self.data = verdicts.Data(companion, data.build_cost, threads, latency, data.tally, data.families, picks)
        self.without = data

    def test_no_pick_standing_or_verdict_names_the_floor(self):
        self.assertIn((floor_rows.FLOOR, "tape"), self.data.companion.rows)
        self.assertIn(floor_rows.FLOOR, verdicts.threads_table.medians(self.data.threads))
        blocks = {"decision table": verdicts.decision_table, "standing": verdicts.standing_table,
                  "first screen": verdicts.first_screen}
        for name in ("feed_handler", "grammar", "regex", "build", "threads", "latency", "boost_regex_threads",
                     "engine_rates"):
            blocks[name] = getattr(verdicts, name)
        for name, block in blocks.items():
            with self.subTest(name):
                self.assertNotIn(floor_rows.FLOOR, block(self.data))
                self.assertEqual(block(self.data), block(self.without))


class Threads(unittest.TestCase):
    def test_a_gain_or_a_fall_needs_ranges_apart_and_every_count_of_the_table(self):
        data = committed()
        counts = data.thread_counts()
        self.assertIn("From 1 to %d threads" % counts[-1], verdicts.threads(data))
        rates = data.picks.rates["hand_written"]
        before, last = rates[counts[-2]], rates[counts[-1]]
        cases = [(before.value * 1.01, before.high * 1.001, "Neither gain nor loss"),
                 (before.value * 0.5, before.low * 0.6, "The rate falls")]
        for value, high, words in cases:
            with self.subTest(words):
                rates[counts[-1]] = decision_table.Figure(value, value * 0.99, high, key=-value)
                said = verdicts.threads(data)
                self.assertIn(words, said)
                self.assertIn("`hand_written` from %d to %d threads" % (counts[-2], counts[-1]), said)
        rates[counts[-1]] = last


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
    def test_negative_mixed_numbers_read_from_the_recorded_prices(self):
        data = committed()
        data.tally = copy.deepcopy(data.tally)
        finding = {"line": 3, "technique": "parse_xpressive", "kind": "differs", "text": "-2 1/32",
                   "price": -325000, "reference_price": -315000}
        data.tally["findings"] = [finding]
        said = verdicts.feed_handler(data)
        self.assertIn("reads `-2 1/32` as -1.96875", said)
        self.assertIn("`parse_xpressive` read it as -2.03125", said)
        # A changed recorded price changes the sentence: the text alone decides nothing.
        finding["price"] = -330000
        self.assertIn("`parse_xpressive` read it as -2.0625", verdicts.feed_handler(data))
        finding["price"] = -325000
        # Two texts that the same rows read otherwise are said in one sentence.
        data.tally["findings"].append({"line": 5, "technique": "parse_xpressive", "kind": "differs", "text": "-1 1/2",
                                       "price": -240000, "reference_price": -80000})
        said = verdicts.feed_handler(data)
        self.assertEqual(said.count("do not agree"), 1)
        self.assertIn("`parse_xpressive` read them as -2.03125 and -1.5", said)
        data.tally["findings"] = []
        self.assertNotIn("negative mixed", verdicts.feed_handler(data))
        data.tally["negative_mixed"] = {"lines": [3], "read_otherwise": []}
        self.assertIn("Every row reads the negative mixed numbers", verdicts.feed_handler(data))

    def test_the_standing_reads_the_recorded_price(self):
        data = committed()
        tally = copy.deepcopy(data.tally)
        for finding in tally["findings"]:
            if finding["text"] == "-2 1/32" and finding["technique"] == "parse_xpressive":
                finding["price"] = -330000
        picked = decision_table.picks(os.path.join(ROOT, verdicts.ROW_LIST), data.companion, data.build_cost,
                                      data.threads, data.latency, tally, None)
        self.assertEqual(picked.standing["parse_xpressive"].mixed, -330000)
        self.assertIn("-2.0625", decision_table.standing_table(picked))


if __name__ == "__main__":
    unittest.main()
