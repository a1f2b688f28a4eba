"""The documents' blocks and the results' provenance, on small fixtures: a page with markers, and a
scratch git repository whose commits stand for measured code and later changes to it."""

import json
import os
import re
import subprocess
import tempfile
import unittest

from tools.documents import document_blocks, write_documents
from tools.measure import code_text, remeasure, results_provenance, toolchain_results
from tools.render import toolchain_tables


PAGE = """# Page

<!-- generated: table begins -->
| old |
<!-- generated: table ends -->

```
<!-- generated: NAME begins -->
```
"""


class Blocks(unittest.TestCase):
    def test_replace_keeps_everything_around_the_block(self):
        page = document_blocks.replace(PAGE, "table", "| new |")
        self.assertEqual(document_blocks.body(page, "table"), "| new |\n")
        self.assertEqual(page.replace("| new |", "| old |"), PAGE)

    def test_markers_that_cannot_hold_a_block(self):
        cases = {
            "missing": "no markers here\n",
            "twice": PAGE + "<!-- generated: table begins -->\n",
            "reversed": "<!-- generated: table ends -->\n<!-- generated: table begins -->\n",
        }
        for case, text in cases.items():
            with self.subTest(case), self.assertRaises(document_blocks.MarkerError):
                document_blocks.body(text, "table")

    def test_markers_shown_in_a_code_fence_are_no_block(self):
        self.assertEqual(document_blocks.names(PAGE), ["table"])


class TextCheck(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        with open(os.path.join(self.root, "page.md"), "w", encoding="utf-8") as file:
            file.write(PAGE + "<!-- generated: stray begins -->\n<!-- generated: stray ends -->\n")

    def tearDown(self):
        self.folder.cleanup()

    def blocks(self, body):
        return [write_documents.Block("table", "page.md", ["results.json"], lambda root: body)]

    def test_names_the_block_that_differs_and_the_markers_nothing_writes(self):
        os.makedirs(os.path.join(self.root, "notes"))
        with open(os.path.join(self.root, "notes", "other.md"), "w", encoding="utf-8") as file:
            file.write("<!-- generated: lost begins -->\n<!-- generated: lost ends -->\n"
                       "<!-- hand-typed table begins -->\n| 1 |\n<!-- hand-typed table ends -->\n")
        failures = write_documents.check_text(self.root, self.blocks("| new |"))
        self.assertEqual(len(failures), 5, failures)
        self.assertIn("block 'table' differs from what results.json give", failures[0])
        self.assertIn("committed: | old |", failures[0])
        for expected in ("page.md, block 'stray': no entry", "notes/other.md, block 'lost': no entry",
                         "hand-typed table begins -->' looks like the marker",
                         "hand-typed table ends -->' looks like the marker"):
            self.assertTrue(any(expected in failure for failure in failures[1:]), expected)

    def test_quotes_the_words_the_results_no_longer_bear_out(self):
        with open(os.path.join(self.root, "page.md"), "a", encoding="utf-8") as file:
            file.write("\nThe parser is fast\nand allocates nothing.\n")
        claims = [write_documents.Claims("page.md", ["results.json"],
                                         lambda root: [("is fast", False), ("is fast and allocates nothing", True),
                                                       ("is slow", True)])]
        failures = write_documents.claims_not_borne_out(self.root, claims)
        self.assertEqual(len(failures), 2)
        self.assertIn('page.md says "is fast", which results.json no longer bear out', failures[0])
        self.assertIn('page.md no longer says "is slow"', failures[1])

    def test_written_blocks_pass_the_check(self):
        blocks = self.blocks("| new |")
        write_documents.write(self.root, blocks)
        self.assertEqual(len(write_documents.check_text(self.root, blocks)), 1)  # only the stray block


def repetitions(name, *times):
    return [{"name": name, "run_type": "iteration", "real_time": time} for time in times] + [
        {"name": name, "run_type": "aggregate", "aggregate_name": "median", "real_time": 0}]


class MeasuringVoidRowsAnew(unittest.TestCase):
    """The merge of void rows measured beside the anchors into a committed run."""

    COMMITTED = {"benchmarks": repetitions("hand_written/tape", 3.0, 3.2, 3.4) + repetitions("fast/tape", 9, 9)
                 + repetitions("parse_spirit_quick_new/tape", 5.0, 5.5) + repetitions("slow/tape", 20, 21)}

    def new_run(self, hand_written, spirit):
        return {"context": {"date": "today"}, "benchmarks": repetitions("hand_written/tape", *hand_written)
                + repetitions("fast/tape", 7, 7) + repetitions("parse_spirit_quick_new/tape", *spirit)}

    def test_anchors_within_their_committed_spread(self):
        cases = [
            ("both within", (3.1, 3.3, 3.35), (5.2,), []),
            ("one median above its highest repetition", (3.5, 3.6, 3.0), (5.2,), ["hand_written/tape"]),
            ("one missing from the new run", (3.1,), (), ["parse_spirit_quick_new/tape"]),
        ]
        for case, hand_written, spirit, outside in cases:
            with self.subTest(case):
                messages = remeasure.anchors_outside(self.COMMITTED["benchmarks"],
                                                     self.new_run(hand_written, spirit)["benchmarks"])
                self.assertEqual([message.split(":")[0] for message in messages], outside)

    def test_only_the_void_rows_are_replaced_in_place(self):
        committed = json.loads(json.dumps(self.COMMITTED))
        merged = remeasure.merge_run(committed, self.new_run((3.1,), (5.2,)), {"fast"})
        names = [entry["name"] for entry in merged["benchmarks"] if entry["run_type"] == "iteration"]
        self.assertEqual(names, ["hand_written/tape"] * 3 + ["fast/tape"] * 2 + ["parse_spirit_quick_new/tape"] * 2
                         + ["slow/tape"] * 2)
        self.assertEqual(remeasure.medians(merged["benchmarks"]),
                         {"hand_written/tape": 3.2, "fast/tape": 7, "parse_spirit_quick_new/tape": 5.25,
                          "slow/tape": 20.5})
        self.assertEqual(merged["remeasured"][0]["rows"], ["fast"])

    def test_a_new_input_and_a_new_row_join_each_row_in_place(self):
        committed = {"benchmarks": repetitions("hand_written/tape", 3.0) + repetitions("slow/tape", 20)}
        new = {"context": {"date": "today"}, "benchmarks": repetitions("hand_written/tape", 3.1)
               + repetitions("hand_written/plus", 1.0) + repetitions("slow/plus", 2.0) + repetitions("new/tape", 4.0)}
        merged = remeasure.merge_run(committed, new, {"new"}, {"plus"})
        names = [entry["name"] for entry in merged["benchmarks"] if entry["run_type"] == "iteration"]
        self.assertEqual(names, ["hand_written/tape", "hand_written/plus", "slow/tape", "slow/plus", "new/tape"])
        self.assertEqual(remeasure.medians(merged["benchmarks"])["hand_written/tape"], 3.0)
        self.assertEqual(merged["remeasured"][0]["inputs"], ["plus"])

    def test_the_filter_takes_the_rows_on_every_input_and_every_row_on_the_inputs(self):
        pattern = re.compile(remeasure.row_filter({"new", "hand_written"}, {"plus"}))
        cases = [("new/tape", True), ("hand_written/mix", True), ("slow/plus", True), ("slow/plus/threads:1", True),
                 ("slow/tape", False), ("slow/plus_more", False), ("newer/tape", False)]
        for name, measured in cases:
            with self.subTest(name):
                self.assertEqual(bool(pattern.search(name)), measured)

    def test_counts_of_the_void_rows_and_the_anchors_check(self):
        committed = {"rows": [{"technique": "hand_written", "input": "tape", "instructions": 100.0},
                              {"technique": "fast", "input": "tape", "instructions": 50.0},
                              {"technique": "slow", "input": "tape", "instructions": 500.0}]}
        new = {"rows": [{"technique": "hand_written", "input": "tape", "instructions": 100.5},
                        {"technique": "fast", "input": "tape", "instructions": 40.0}]}
        self.assertEqual(remeasure.counts_outside(committed, new), [])
        merged = remeasure.merge_counts(json.loads(json.dumps(committed)), new, {"fast"})
        self.assertEqual([(row["technique"], row["instructions"]) for row in merged["rows"]],
                         [("hand_written", 100.0), ("fast", 40.0), ("slow", 500.0)])
        new["rows"][0]["instructions"] = 102.0
        self.assertEqual(len(remeasure.counts_outside(committed, new)), 1)

    def test_build_cost_of_a_technique_beside_its_baseline(self):
        def cost(name, median, low, high, unit):
            return {"name": name, "rows": [name], "units": [unit], "shared": [],
                    "figures": {"g++": {"compile_seconds": {"median": median, "min": low, "max": high}}}}
        committed = {"techniques": [cost("hand_written", 0.3, 0.25, 0.35, "h.cpp"), cost("fast", 1.0, 0.9, 1.1, "f.cpp")],
                     "units": [{"compiler": "g++", "unit": "h.cpp", "seconds": 0.3},
                               {"compiler": "g++", "unit": "f.cpp", "seconds": 1.0}], "shared": []}
        new = {"techniques": [cost("hand_written", 0.32, 0.3, 0.33, "h.cpp"), cost("fast", 2.0, 1.9, 2.1, "f.cpp")],
               "units": [{"compiler": "g++", "unit": "h.cpp", "seconds": 0.32},
                         {"compiler": "g++", "unit": "f.cpp", "seconds": 2.0}], "shared": [], "date": "today"}
        self.assertEqual(remeasure.build_cost_outside(committed, new, "hand_written"), [])
        merged = remeasure.merge_build_cost(json.loads(json.dumps(committed)), new, {"fast"})
        self.assertEqual([t["figures"]["g++"]["compile_seconds"]["median"] for t in merged["techniques"]], [0.3, 2.0])
        self.assertEqual([unit["seconds"] for unit in merged["units"]], [0.3, 2.0])
        new["techniques"][0]["figures"]["g++"]["compile_seconds"]["median"] = 0.5
        self.assertEqual(len(remeasure.build_cost_outside(committed, new, "hand_written")), 1)


class MeasuringRefusesUncommittedCode(unittest.TestCase):
    def test_a_change_to_what_is_measured_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            root = os.path.realpath(folder)

            def git(*arguments):
                return subprocess.run(["git", "-C", root] + list(arguments), check=True, stdout=subprocess.PIPE,
                                      text=True).stdout.strip()

            git("init", "-q")
            git("config", "user.email", "test@example.invalid")
            git("config", "user.name", "test")
            for path, text in (("measure.sh", "run\n"), ("CMakeLists.txt", "x()\n"), ("notes.md", "n\n")):
                with open(os.path.join(root, path), "w", encoding="utf-8") as file:
                    file.write(text)
            git("add", "-A")
            git("commit", "-q", "-m", "measured")
            results_provenance.RESULTS_FILES["results.json"] = results_provenance.ResultsFile(["program"], ["measure.sh"], "measure.sh")
            try:
                self.assertEqual(results_provenance.head_if_clean(root, ["results.json"]), git("rev-parse", "HEAD"))
                with open(os.path.join(root, "notes.md"), "w", encoding="utf-8") as file:
                    file.write("a note moves no figure\n")
                results_provenance.head_if_clean(root, ["results.json"])
                with open(os.path.join(root, "measure.sh"), "w", encoding="utf-8") as file:
                    file.write("run --other\n")
                with self.assertRaises(SystemExit):
                    results_provenance.head_if_clean(root, ["results.json"])
            finally:
                del results_provenance.RESULTS_FILES["results.json"]


class WhatMovesAFigure(unittest.TestCase):
    def test_every_results_file_names_its_measuring_script(self):
        for results, results_file in results_provenance.RESULTS_FILES.items():
            with self.subTest(results):
                script = results_file.measured_by.split()[0]
                if script.startswith("scripts/"):
                    self.assertIn(script, results_file.scripts)

    def test_comments_and_blank_lines_are_not_code(self):
        cases = [
            ("bench/row.cpp", "int a; // x\n/* y */ int b;\n\n", "int a;\nint b;"),
            ("bench/row.cpp", 'auto s = "a // b"; char c = \'/\'; auto r = R"(/* c */)";',
             'auto s = "a // b"; char c = \'/\'; auto r = R"(/* c */)";'),
            ("CMakeLists.txt", "# why\nadd_compile_options(-ffp-contract=off) # how\n", "add_compile_options(-ffp-contract=off)"),
            ("CMakeLists.txt", 'set(A "#not a comment")\n', 'set(A "#not a comment")'),
            ("scripts/measure.sh", "#!/usr/bin/env bash\n# why\necho ${#x} # n\n", "#!/usr/bin/env bash\necho ${#x}"),
            ("tools/m.py", "if x:\n    y = 1  # why\n", "if x:\n    y = 1"),
            ("CMakePresets.json", '{\n\n  "a": 1\n}\n', '{\n"a": 1\n}'),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path, text=text):
                self.assertEqual(code_text.code_text(path, text), expected)


class ToolchainRuns(unittest.TestCase):
    """The reports of compare-toolchains.sh, three runs of one toolchain, to the page's figures."""

    SECONDS = [
        ["gcc-O3", "1", "xpressive", "6.5"], ["gcc-O3", "1", "spirit-quick(static)", "0.25"],
        ["gcc-O3", "1", "spirit-quick_new(threadsafe)", "0.30"],
        ["gcc-O3", "2", "xpressive", "6.1"], ["gcc-O3", "2", "spirit-quick(static)", "0.26"],
        ["gcc-O3", "2", "spirit-quick_new(threadsafe)", "0.24"],
        ["gcc-O3", "3", "xpressive", "7.0"], ["gcc-O3", "3", "spirit-quick(static)", "0.50"],
        ["gcc-O3", "3", "spirit-quick_new(threadsafe)", "0.25"],
    ]
    MACHINE = {"toolchains": "gcc-O3", "labels": "g++ -O3", "runs": "3", "loop_count": "10000000",
               "started": "then"}

    def test_medians_ranges_and_times_the_fastest_of_each_run(self):
        results = toolchain_results.summarise(self.SECONDS, [["gcc-O3", "parse_xpressive", "5500"]], self.MACHINE)
        loops = {row["entry"]: row for row in results["toolchains"][0]["loops"]}
        self.assertEqual(sorted(loops), ["parse_spirit_quick", "parse_spirit_quick_new", "parse_xpressive"])
        regex, static = loops["parse_xpressive"], loops["parse_spirit_quick"]
        self.assertEqual((regex["median_s"], regex["min_s"], regex["max_s"]), (6.5, 6.1, 7.0))
        self.assertEqual(regex["seconds"], [6.5, 6.1, 7.0])
        # Run by run over that run's fastest loop: 1, 0.26 / 0.24, 0.50 / 0.25; the median of them.
        self.assertAlmostEqual(static["times_fastest"], 0.26 / 0.24)
        self.assertEqual((regex["instructions"], static["instructions"]), (5500, None))
        table = toolchain_tables.table(results)
        self.assertIn("| g++ -O3 | `xpressive` | 6.500 | 6.100 – 7.000 | 650 | 5,500 |", table)
        self.assertIn("|  | `spirit-quick(static)` | 0.260 | 0.250 – 0.500 | 26.0 | – | 1.08 |", table)
        self.assertIn("Run 1 of the 3", toolchain_tables.sample_report(results))


if __name__ == "__main__":
    unittest.main()
