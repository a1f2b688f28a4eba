"""The results check's decisions on a fixture: a scratch repository with two rows, a program, a
measuring script, the manifests, a results file stamped from a build written by hand, and the
shared record."""

import json
import os
import subprocess
import tempfile
import unittest

from tools.measure import results_provenance as provenance

READ_BUILD = provenance.build_record.read_build
GCC = {"compiler": "g++ 12.2.0", "libraries": {"boost": "1.81.0", "fancy": "2.0"}}
CLANG = {"compiler": "clang++ 14.0.6", "libraries": {"boost": "1.81.0", "fancy": "2.0"}}

ROWS = {"about": "the rows", "rows": [
    {"name": "fast", "units": ["rows/fast.cpp"], "notations": "plain", "what": "the fast one"},
    {"name": "slow", "units": ["rows/slow.cpp"], "notations": "plain", "what": "the slow one"},
    {"name": "fancy", "units": ["rows/fancy.cpp"], "library": "fancy", "what": "needs a library"}]}
INPUTS = {"about": "the inputs", "inputs": [{"name": "a", "text": "1"}, {"name": "b", "text": "2"}]}


def manifest(listed, key, *entries):
    """`listed` as JSON with `entries` appended to its list `key`."""
    listed = json.loads(json.dumps(listed))
    listed[key] += list(entries)
    return json.dumps(listed)


def changed_entry(listed, key, index, **fields):
    listed = json.loads(json.dumps(listed))
    listed[key][index].update(fields)
    return json.dumps(listed)


class Fixture(unittest.TestCase):
    FILES = {
        "rows/fast.cpp": "#include \"rows/common.hpp\"\nint fast();\n",
        "rows/slow.cpp": "#include \"rows/common.hpp\"\nint slow();\n",
        "rows/fancy.cpp": "int fancy();\n",
        "rows/common.hpp": "int common();\n",
        "program/main.cpp": "int main();\n",
        "program/latency.cpp": "int latency();\n",
        "program/main_test.cpp": "int test();\n",
        "measure.sh": "run --rows\n",
        "CMakeLists.txt": "add_executable(program)\n",
        "CMakePresets.json": "{}\n",
        "rows.json": json.dumps(ROWS),
        "inputs.json": json.dumps(INPUTS),
    }
    READS = {"rows/fast.cpp": ["rows/common.hpp"], "rows/slow.cpp": ["rows/common.hpp"], "rows/fancy.cpp": [],
             "program/main.cpp": [], "program/latency.cpp": []}
    RESULTS = {"rows": [{"name": row, "input": name, "ns": 1} for row in ("fast", "slow", "fancy") for name in "ab"]}

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = os.path.realpath(self.folder.name)
        for path, text in self.FILES.items():
            self.write(path, text)
        self.results_file = provenance.ResultsFile(
            ["program"], ["measure.sh"], "measure.sh", provenance._named("rows", "name"), mend="python3 -m remeasure",
            leaves_out=r"^program/latency\.cpp$", every_row=True, inputs=provenance._named("rows", "input"))
        provenance.RESULTS_FILES["results.json"] = self.results_file
        self.saved = provenance.ROW_UNITS, provenance.INPUTS, provenance.SHARED
        provenance.ROW_UNITS, provenance.INPUTS, provenance.SHARED = "rows.json", "inputs.json", "provenance.json"
        self.write("results.json", json.dumps(self.RESULTS, indent=1) + "\n")
        self.use_build(self.build())
        self.stamp()

    def tearDown(self):
        del provenance.RESULTS_FILES["results.json"]
        provenance.ROW_UNITS, provenance.INPUTS, provenance.SHARED = self.saved
        provenance.build_record.read_build = READ_BUILD
        self.folder.cleanup()

    def stamp(self, commit="a" * 40):
        provenance.stamp(self.path("results.json"), commit, provenance.record(self.root, "results.json"), root=self.root)

    def path(self, path):
        return os.path.join(self.root, path)

    def write(self, path, text):
        os.makedirs(os.path.dirname(self.path(path)) or self.root, exist_ok=True)
        with open(self.path(path), "w", encoding="utf-8") as file:
            file.write(text)

    def read(self, path):
        with open(self.path(path), encoding="utf-8") as file:
            return file.read()

    def build(self, objects=None, flags=None, link="link", toolchain=GCC, without=(), extra=None):
        """What read_build gives: every unit's object and compile command as named, "same" unless
        told; the units `without` left out (a library not found), those of `extra` added."""
        objects, flags = objects or {}, flags or {}
        reads = dict(self.READS, **(extra or {}))
        units = {unit: {"object": objects.get(unit, "same"), "flags": flags.get(unit, "O3"), "reads": unit_reads}
                 for unit, unit_reads in reads.items() if unit not in without}
        return {"units": units, "link": {"program": link}, "whole_link": {"program": "whole " + link},
                "toolchain": toolchain, "compiled": sorted(units)}

    def use_build(self, build):
        provenance.build_record.read_build = lambda *arguments, **keywords: build

    def void(self, build=None):
        return provenance.voided(self.root, "results.json", provenance.load(self.root, "results.json"), build)


class WhatAChangeVoids(Fixture):
    def test_each_change(self):
        other_object = self.build(objects={"rows/fast.cpp": "other"})
        cases = [
            # (case, {file: new text}, the build after it or None, whole void, rows void, inputs void)
            ("a comment", {"rows/fast.cpp": "// why\n#include \"rows/common.hpp\"\nint fast();\n"}, None,
             False, set(), set()),
            ("a test beside the code", {"program/main_test.cpp": "int other_test();\n"}, None, False, set(), set()),
            ("one row's own unit, no build", {"rows/fast.cpp": "long fast();\n"}, None, False, {"fast"}, set()),
            ("that unit, built to the same object by the measuring toolchain", {"rows/fast.cpp": "long fast();\n"},
             self.build(), False, set(), set()),
            ("that unit, built to the same object by another toolchain", {"rows/fast.cpp": "long fast();\n"},
             self.build(toolchain=CLANG), False, {"fast"}, set()),
            ("that unit, built to another object", {"rows/fast.cpp": "long fast();\n"}, other_object,
             False, {"fast"}, set()),
            ("no text changed, other objects (another compiler)", {}, self.build(
                objects={unit: "clang" for unit in self.READS}, toolchain=CLANG), False, set(), set()),
            ("a header both rows read", {"rows/common.hpp": "long common();\n"}, None, False, {"fast", "slow"}, set()),
            ("the program's own unit", {"program/main.cpp": "long main();\n"}, None, True, set(), set()),
            ("a unit of the program that moves none of its figures", {"program/latency.cpp": "long latency();\n"},
             None, False, set(), set()),
            ("the measuring script", {"measure.sh": "run --other\n"}, self.build(), True, set(), set()),
            ("the configuration, no build", {"CMakeLists.txt": "add_executable(program x)\n"}, None, True, set(), set()),
            ("the configuration, the same commands", {"CMakeLists.txt": "add_executable(program x)\n"}, self.build(),
             False, set(), set()),
            ("the configuration, one row's flags", {"CMakeLists.txt": "add_executable(program x)\n"},
             self.build(flags={"rows/slow.cpp": "O2"}), False, {"slow"}, set()),
            ("the configuration, the link", {"CMakeLists.txt": "add_executable(program x)\n"}, self.build(link="other"),
             True, set(), set()),
            ("the configuration, built by another toolchain", {"CMakeLists.txt": "add_executable(program x)\n"},
             self.build(toolchain=CLANG), True, set(), set()),
            ("a row's entry", {"rows.json": changed_entry(ROWS, "rows", 0, notations="other")}, None,
             False, {"fast"}, set()),
            ("a row's words", {"rows.json": changed_entry(ROWS, "rows", 1, what="slower")}, None, False, set(), set()),
            ("the manifest's about", {"rows.json": json.dumps(dict(ROWS, about="new words"))}, None,
             False, set(), set()),
            ("a new row and its unit", {"rows.json": manifest(ROWS, "rows", {"name": "new", "units": ["rows/new.cpp"]}),
                                        "rows/new.cpp": "int new_row();\n"},
             self.build(extra={"rows/new.cpp": []}), False, set(), set()),
            ("an input's entry", {"inputs.json": changed_entry(INPUTS, "inputs", 1, text="3")}, None,
             False, set(), {"b"}),
            ("a new input", {"inputs.json": manifest(INPUTS, "inputs", {"name": "c", "text": "4"})}, None,
             False, set(), set()),
        ]
        for case, edits, build, whole, rows, inputs in cases:
            with self.subTest(case):
                before = {path: self.read(path) if os.path.exists(self.path(path)) else None for path in edits}
                for path, text in edits.items():
                    self.write(path, text)
                void = self.void(build)
                for path, text in before.items():
                    if text is None:
                        os.remove(self.path(path))
                    else:
                        self.write(path, text)
                self.assertEqual((bool(void.whole), void.rows, void.inputs), (whole, rows, inputs), void.whole)

    def test_a_row_the_file_leaves_out_voids_nothing_in_it(self):
        self.write("results.json", json.dumps({"rows": [{"name": "fast", "input": "a"}]}))
        self.stamp()
        self.write("rows/slow.cpp", "long slow();\n")
        self.write("rows.json", changed_entry(ROWS, "rows", 1, notations="other"))
        self.assertFalse(self.void())
        self.write("rows/common.hpp", "long common();\n")
        self.assertEqual(self.void().rows, {"fast"})

    def test_other_compilers_are_not_vouched_for_by_this_ones_objects(self):
        self.write("rows/fast.cpp", "long fast();\n")
        self.results_file.same_object_suffices = False
        self.assertEqual(self.void(self.build()).rows, {"fast"})


class EachFileDependsOnItsOwnFigures(unittest.TestCase):
    """The companion program's units that each results file declares move none of its figures."""

    def test_the_units_each_file_leaves_out(self):
        results = "bench/companion/results/"
        everything = {path for path in provenance.RESULTS_FILES if path.startswith(results)} - {results + "ablation.json"}
        cases = [
            ("bench/companion/programs/latency_rows.cpp", {results + "latency.json"}),
            ("bench/companion/programs/latency_run.cpp", {results + "latency.json"}),
            ("bench/companion/workloads/text_agreement.cpp", {results + "prices_file.json"}),
            ("bench/companion/workloads/tally_json.cpp", {results + "prices_file.json"}),
            ("bench/companion/programs/file_rows.cpp", {results + "prices_file.json"}),
            ("bench/companion/programs/companion_benchmark.cpp", everything - {results + "build_cost.json"}),
            ("bench/companion/workloads/benchmark_inputs.cpp", everything - {results + "build_cost.json"}),
        ]
        for unit, voided in cases:
            with self.subTest(unit):
                self.assertEqual({path for path in everything
                                  if not (provenance.RESULTS_FILES[path].leaves_out
                                          and provenance.RESULTS_FILES[path].leaves_out.match(unit))}, voided)

    def test_the_ablation_rows_are_its_steps(self):
        rows = provenance.RESULTS_FILES["bench/companion/results/ablation.json"].rows
        self.assertEqual(rows({"steps": [{"row": None}, {"row": "pegtl"}, {"row": "pegtl"}, {"row": "re2"}]}),
                         ["pegtl", "re2"])


class Membership(Fixture):
    def test_rows_and_inputs_the_file_lacks(self):
        new_row = {"name": "new", "units": ["rows/new.cpp"]}
        new_fancy = {"name": "new_fancy", "units": ["rows/new_fancy.cpp"], "library": "fancy"}
        self.write("rows.json", manifest(ROWS, "rows", new_row, new_fancy))
        self.write("inputs.json", manifest(INPUTS, "inputs", {"name": "c", "text": "4"}))
        cases = [
            ("no build", None, ["new", "new_fancy"]),
            ("a build with the library", self.build(extra={"rows/new.cpp": [], "rows/new_fancy.cpp": []}),
             ["new", "new_fancy"]),
            ("a build without it", self.build(without={"rows/fancy.cpp"}, extra={"rows/new.cpp": []}), ["new"]),
        ]
        for case, build, missing in cases:
            with self.subTest(case):
                void = self.void(build)
                self.assertFalse(void)
                self.assertEqual((void.missing_rows, void.missing_inputs), (missing, ["c"]))

    def test_a_floor_is_missing_only_from_a_file_that_takes_the_floors(self):
        floor = {"name": "floor", "units": ["rows/floor.cpp"], "floor": True}
        self.write("rows.json", manifest(ROWS, "rows", floor))
        for floors, missing in ((True, ["floor"]), (False, [])):
            with self.subTest(floors=floors):
                self.results_file.floors = floors
                self.assertEqual(self.void().missing_rows, missing)

    def test_the_check_names_what_is_missing_and_the_one_command(self):
        self.write("rows.json", manifest(ROWS, "rows", {"name": "new", "units": ["rows/new.cpp"]}))
        self.write("inputs.json", manifest(INPUTS, "inputs", {"name": "c", "text": "4"}))
        state, message = provenance.check(self.root, "results.json")
        self.assertEqual(state, "failed")
        self.assertIn("it lacks the row(s) new and the input(s) c of the manifests", message)
        self.assertIn("python3 -m tools.measure.remeasure --missing", message)
        self.assertNotIn("since then", message)


class TheCheckSaysWhatItCompared(Fixture):
    def check(self):
        notes = []
        state, message = provenance.check(self.root, "results.json", notes=notes)
        return state, message, notes

    def test_another_toolchain_is_said_in_one_line(self):
        self.use_build(self.build(objects={unit: "clang" for unit in self.READS}, toolchain=CLANG))
        state, _, notes = self.check()
        self.assertEqual(state, "ok")
        self.assertEqual(notes, ["measured with g++ 12.2.0 and Boost 1.81.0; this build: clang++ 14.0.6: "
                                 "objects not compared"])

    def test_a_row_this_build_leaves_out_is_said_not_failed(self):
        self.use_build(self.build(without={"rows/fancy.cpp"}, toolchain=dict(GCC, libraries={"boost": "1.81.0"})))
        state, _, notes = self.check()
        self.assertEqual(state, "ok")
        self.assertIn("measured with g++ 12.2.0 and Boost 1.81.0; this build: no fancy, without the rows "
                      "fancy: objects not compared", notes)
        self.assertIn("this build leaves out the rows fancy: their figures stand as measured, not compared", notes)

    def test_void_rows_name_what_mends_them(self):
        self.write("rows/slow.cpp", "long slow();\n")
        self.use_build(self.build(objects={"rows/slow.cpp": "other"}))
        state, message, _ = self.check()
        self.assertEqual(state, "failed")
        self.assertIn("the code of 1 row(s) changed (slow) (rows/slow.cpp)", message)
        self.assertIn("python3 -m remeasure results.json", message)

    def test_results_that_cannot_name_their_code(self):
        cases = [
            ('{"figure": 1}', "names no code_commit"),
            ('{"code_commit": "%s%s"}' % ("a" * 40, provenance.UNCOMMITTED), "uncommitted changes"),
            ('{"code_commit": "%s"}' % ("a" * 40), "has no provenance record"),
            ('{"code_commit": "%s", "provenance": "provenance.json"}' % ("b" * 40), "has no record of its own"),
            ('{"code_commit": "%s", "provenance": {"code": {}}}' % ("a" * 40), "keeps its record inside"),
        ]
        for text, expected in cases:
            with self.subTest(expected):
                self.write("results.json", text)
                state, message, _ = self.check()
                self.assertEqual(state, "failed")
                self.assertIn(expected, message)


class OneSharedRecord(Fixture):
    def test_files_measured_at_one_commit_share_one_snapshot_one_entry_a_line(self):
        provenance.RESULTS_FILES["more.json"] = self.results_file
        try:
            self.write("more.json", json.dumps(self.RESULTS))
            provenance.stamp(self.path("more.json"), "a" * 40, provenance.record(self.root, "more.json"), root=self.root)
            shared = self.read("provenance.json")
            record = json.loads(shared)
            self.assertEqual(sorted(record["results"]), ["more.json", "results.json"])
            self.assertEqual(list(record["snapshots"]), ["a" * 40])
            self.assertEqual(shared.count('"rows/common.hpp": '), 1)  # its text hash, once
            self.assertEqual(provenance.load(self.root, "more.json")["provenance"], "provenance.json")
            for line in shared.splitlines()[1:-1]:
                if line.strip() not in ("}", "},") and not line.endswith("{"):
                    json.loads("{" + line.rstrip(",") + "}")
        finally:
            del provenance.RESULTS_FILES["more.json"]

    def test_stamp_sets_two_fields_and_leaves_the_rest(self):
        self.write("figures.json", '{\n  "figure": 1,\n  "more": {"a": [1, 2]}\n}\n')
        provenance.RESULTS_FILES["figures.json"] = self.results_file
        try:
            for commit in ("a" * 40, "b" * 40):
                provenance.stamp(self.path("figures.json"), commit, provenance.record(self.root, "results.json"),
                                 root=self.root)
        finally:
            del provenance.RESULTS_FILES["figures.json"]
        self.assertEqual(self.read("figures.json"), '{\n  "code_commit": "%s",\n  "figure": 1,\n  "more": {"a": [1, 2]},\n'
                                                    '  "provenance": "provenance.json"\n}\n' % ("b" * 40))
        self.assertEqual(sorted(json.loads(self.read("provenance.json"))["snapshots"]), ["a" * 40, "b" * 40])

    def test_migrate_moves_a_record_kept_inside_once(self):
        measured_by, snapshot = provenance.record(self.root, "results.json")
        units = snapshot["units"]
        old = {"build": "build/release", "targets": ["program"], "units": units, "link": {"program": "whole link"},
               "code": {path: value for path, value in snapshot["text"].items()
                        if "#" not in path and path not in ("measure.sh", "CMakeLists.txt", "CMakePresets.json")},
               "scripts": {"measure.sh": snapshot["text"]["measure.sh"]},
               "configuration": {path: snapshot["text"][path] for path in ("CMakeLists.txt", "CMakePresets.json")},
               "rows": snapshot["rows"], "measured_rows": measured_by["measured_rows"]}
        os.remove(self.path("provenance.json"))
        self.write("results.json", json.dumps(dict(self.RESULTS, code_commit="a" * 40, provenance=old), indent=1))
        self.assertIn("moved into provenance.json", provenance.migrate(self.root)[0])
        after = self.read("results.json"), self.read("provenance.json")
        self.assertEqual(provenance.migrate(self.root), ["every results file refers to provenance.json already"])
        self.assertEqual((self.read("results.json"), self.read("provenance.json")), after)
        self.assertEqual(json.loads(after[1])["snapshots"]["a" * 40]["toolchain"]["compiler"], "g++ 12.2.0")
        self.assertEqual(provenance.check(self.root, "results.json")[0], "ok")
        self.write("rows/fast.cpp", "long fast();\n")
        self.assertEqual(self.void().rows, {"fast"})


class SameObjectRecord(Fixture):
    def setUp(self):
        super().setUp()

        def git(*arguments):
            subprocess.run(["git", "-C", self.root] + list(arguments), check=True, stdout=subprocess.PIPE)
        self.git = git
        git("init", "-q")
        git("config", "user.email", "test@example.invalid")
        git("config", "user.name", "test")
        git("add", "-A")
        git("commit", "-q", "-m", "measured")
        self.write("rows/fast.cpp", "long fast();\n")
        git("commit", "-q", "-am", "the same code, written otherwise")

    def test_the_same_objects_stand_without_a_build(self):
        self.assertEqual(self.void().rows, {"fast"})
        lines = provenance.accept_same_objects(self.root, ["results.json"])
        self.assertIn("results.json: the same objects at", lines[0])
        self.assertFalse(self.void())
        self.assertEqual(provenance.load(self.root, "results.json")["code_commit"], "a" * 40)
        self.write("rows/fast.cpp", "long long fast();\n")
        self.assertEqual(self.void().rows, {"fast"})

    def test_refused_when_an_object_differs_or_on_another_toolchain(self):
        cases = [("another object", self.build(objects={"rows/fast.cpp": "other"}), "compiles to other objects"),
                 ("another toolchain", self.build(toolchain=CLANG), "objects not compared")]
        for case, build, expected in cases:
            with self.subTest(case):
                self.use_build(build)
                before = self.read("provenance.json")
                with self.assertRaises(SystemExit) as refused:
                    provenance.accept_same_objects(self.root, ["results.json"])
                self.assertIn(expected, str(refused.exception))
                self.assertEqual(self.read("provenance.json"), before)

    def commit(self, path, text):
        self.write(path, text)
        self.git("commit", "-q", "-am", "changed " + path)

    def test_a_build_file_that_leaves_every_command_as_measured(self):
        self.commit("CMakeLists.txt", "add_executable(program)\nset(unused 1)\n")
        self.assertTrue(self.void().whole)  # without a build, the text decides
        provenance.accept_same_objects(self.root, ["results.json"])
        self.assertFalse(self.void())
        self.commit("CMakeLists.txt", "add_executable(program)\nset(unused 2)\n")
        self.use_build(self.build(flags={"rows/slow.cpp": "O2"}))
        with self.assertRaises(SystemExit) as refused:
            provenance.accept_same_objects(self.root, ["results.json"])
        self.assertIn("the build's configuration changed", str(refused.exception))

    def test_a_harness_unit_of_another_run_is_not_compared(self):
        self.commit("program/latency.cpp", "long latency();\n")
        self.use_build(self.build(objects={"program/latency.cpp": "other"}))
        provenance.accept_same_objects(self.root, ["results.json"])
        self.assertFalse(self.void())

    def test_a_header_read_since_is_followed_from_then_on(self):
        self.write("rows/renamed.hpp", "int common();\n")
        self.git("add", "-A")
        self.commit("rows/fast.cpp", "#include \"rows/renamed.hpp\"\nint fast();\n")
        self.use_build(self.build(extra={"rows/fast.cpp": ["rows/renamed.hpp"]}))
        provenance.accept_same_objects(self.root, ["results.json"])
        self.assertFalse(self.void())
        self.write("rows/renamed.hpp", "long common();\n")
        self.assertEqual(self.void().rows, {"fast"})


if __name__ == "__main__":
    unittest.main()
