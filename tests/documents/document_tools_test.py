"""The documents' blocks and the results' provenance, on small fixtures: a page with markers, and a
scratch git repository whose commits stand for measured code and later changes to it."""

import json
import os
import subprocess
import tempfile
import unittest

from tools.documents import document_blocks, write_documents
from tools.measure import code_text, results_provenance, toolchain_results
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


class Provenance(unittest.TestCase):
    """A scratch repository: code/parser.cpp is measured, code/parser_test.cpp and notes.md are not."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = os.path.realpath(self.folder.name)
        self.git("init", "-q")
        self.git("config", "user.email", "test@example.invalid")
        self.git("config", "user.name", "test")
        self.write("code/parser.cpp", "int parse();\n")
        self.write("results.json", '{\n  "figure": 1\n}\n')
        self.measured = self.commit("measured code")
        self.saved = dict(results_provenance.DEPENDS_ON)
        results_provenance.DEPENDS_ON.clear()
        results_provenance.DEPENDS_ON["results.json"] = ["code"]
        results_provenance.MEASURED_BY.setdefault("results.json", "measure.sh")

    def tearDown(self):
        results_provenance.DEPENDS_ON.clear()
        results_provenance.DEPENDS_ON.update(self.saved)
        self.folder.cleanup()

    def git(self, *arguments):
        return subprocess.run(["git", "-C", self.root] + list(arguments), check=True,
                              stdout=subprocess.PIPE, text=True).stdout.strip()

    def write(self, path, text):
        os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
        with open(os.path.join(self.root, path), "w", encoding="utf-8") as file:
            file.write(text)

    def commit(self, message):
        self.git("add", "-A")
        self.git("commit", "-q", "-m", message)
        return self.git("rev-parse", "HEAD")

    def stamp(self, commit):
        results_provenance.stamp(os.path.join(self.root, "results.json"), commit)
        self.commit("results")

    def state(self):
        return results_provenance.check(self.root, "results.json")

    def test_changes_after_the_measurement(self):
        cases = [
            ("a change to measured code", "code/parser.cpp", "failed"),
            ("a change to a test beside it", "code/parser_test.cpp", "ok"),
            ("a change elsewhere", "notes.md", "ok"),
        ]
        for case, path, expected in cases:
            with self.subTest(case):
                self.git("reset", "-q", "--hard", self.measured)
                self.stamp(self.measured)
                self.write(path, "changed\n")
                self.commit(case)
                state, message = self.state()
                self.assertEqual(state, expected, message)
                if expected == "failed":
                    self.assertIn("code/parser.cpp", message)
                    self.assertIn("measure.sh", message)

    def test_changes_that_cannot_move_a_figure(self):
        cases = [
            ("a comment", "// why it parses\nint parse();\n", "ok"),
            ("blank lines and indentation", "\n\n  int parse();  \n\n", "ok"),
            ("a comment's marker inside a string", 'int parse(); char const* s = "// no comment";\n', "failed"),
            ("the code", "long parse();\n", "failed"),
        ]
        for case, text, expected in cases:
            with self.subTest(case):
                self.git("reset", "-q", "--hard", self.measured)
                self.stamp(self.measured)
                self.write("code/parser.cpp", text)
                self.commit(case)
                self.assertEqual(self.state()[0], expected, self.state()[1])

    def test_uncommitted_changes_are_seen(self):
        self.stamp(self.measured)
        cases = [
            ("a change to a committed file", "code/parser.cpp", "long parse();\n", "failed"),
            ("a new file not yet committed", "code/fast_path.cpp", "int fast();\n", "failed"),
            ("a comment not yet committed", "code/parser.cpp", "int parse(); // the entry\n", "ok"),
        ]
        for case, path, text, expected in cases:
            with self.subTest(case):
                self.git("reset", "-q", "--hard")
                self.git("clean", "-q", "-fd")
                self.write(path, text)
                state, message = self.state()
                self.assertEqual(state, expected, message)
                if expected == "failed":
                    self.assertIn(path + " (uncommitted)", message)

    def test_results_that_cannot_name_their_code(self):
        state, message = self.state()
        self.assertEqual(state, "failed")
        self.assertIn("names no code_commit", message)
        self.stamp(self.measured + results_provenance.UNCOMMITTED)
        self.assertEqual(self.state()[0], "failed")

    def test_without_the_history_the_check_is_skipped(self):
        self.stamp("0" * 40)  # not in this clone, as in a shallow one
        self.assertEqual(self.state()[0], "skipped")
        self.stamp(self.measured)
        os.rename(os.path.join(self.root, ".git"), os.path.join(self.root, "git-was-here"))
        self.assertEqual(self.state()[0], "skipped")

    def test_measuring_refuses_uncommitted_code(self):
        self.assertEqual(results_provenance.head_if_clean(self.root, ["results.json"]), self.measured)
        self.write("code/parser.cpp", "int parse(int);\n")
        with self.assertRaises(SystemExit):
            results_provenance.head_if_clean(self.root, ["results.json"])

    def test_stamp_sets_one_field_and_leaves_the_rest(self):
        path = os.path.join(self.root, "results.json")
        for commit in ("a" * 40, "b" * 40):
            results_provenance.stamp(path, commit)
        with open(path, encoding="utf-8") as file:
            text = file.read()
        self.assertEqual(text, '{\n  "code_commit": "%s",\n  "figure": 1\n}\n' % ("b" * 40))
        self.write("null.json", '{\n  "code_commit": null,\n  "figure": 2\n}\n')
        results_provenance.stamp(os.path.join(self.root, "null.json"), "c" * 40)
        with open(os.path.join(self.root, "null.json"), encoding="utf-8") as file:
            self.assertEqual(json.load(file), {"code_commit": "c" * 40, "figure": 2})


class WhatMovesAFigure(unittest.TestCase):
    def test_every_results_file_depends_on_the_build_configuration_and_its_measuring_script(self):
        for results, paths in results_provenance.DEPENDS_ON.items():
            with self.subTest(results):
                for path in results_provenance.BUILD_CONFIGURATION:
                    self.assertIn(path, paths)
                script = results_provenance.MEASURED_BY[results]
                if script.startswith("scripts/"):
                    self.assertIn(script, paths)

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
