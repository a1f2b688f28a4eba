"""The rows' manifest (bench/companion/techniques/rows.json, read by tools/measure/companion_rows.py):
the committed one whole, the faults it is to catch caught on manifests written here, what the build
cost and the README's table of rows make of it."""

import copy
import json
import os
import shutil
import tempfile
import unittest

from tools.measure import companion_rows, row_libraries
from tools.render import rows_table

HAND_WRITTEN = "src/hand_written/hand_written.cpp"
ROW = {"name": "hand_written", "family": "hand-written", "library_name": "this project", "call": "function_call<parse_hand_written>()",
       "header": "techniques/hand_written/hand_written.hpp", "units": [HAND_WRITTEN], "notations": "inline_qi",
       "what": "by hand"}


class Fixture(unittest.TestCase):
    """A tree of one parser source and a manifest of its row, in a folder of its own."""

    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        self.write(HAND_WRITTEN, "")
        self.manifest = {"reference": "hand_written", "shared": [], "rows": [dict(ROW)],
                         "libraries": [{"name": "this project", "maintained": "yes"}]}

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as file:
            file.write(text)
        return full

    def path(self):
        return self.write("bench/companion/techniques/rows.json", json.dumps(self.manifest))

    def problems(self):
        path = self.path()
        return companion_rows.problems(path, self.root) + row_libraries.problems(path)


class ManifestTest(Fixture):
    def test_the_committed_manifest_is_whole(self):
        self.assertEqual(companion_rows.problems() + row_libraries.problems(), [])

    def test_each_fault_is_named(self):
        def without(member):
            return lambda m: m["rows"][0].pop(member)

        def set_to(member, value):
            return lambda m: m["rows"][0].__setitem__(member, value)

        cases = [
            # A row the build cost would leave out: no units, or units not in the tree.
            (without("units"), "hand_written has no units"),
            (set_to("units", ["bench/companion/techniques/gone.cpp"]), "which is not in the tree"),
            (without("family"), "hand_written has no family"),
            (without("call"), "neither a function nor a call"),
            (set_to("notations", "plain"), "notations of no known kind"),
            # A floor reads no price, and a parser some notations.
            (set_to("floor", True), "a floor row, and it alone, reads the notations none"),
            (set_to("notations", "none"), "a floor row, and it alone, reads the notations none"),
            (set_to("arithmetic", "decimal"), "arithmetic of no known kind"),
            (set_to("shared", ["regex_notation"]), "which the manifest does not list"),
            (lambda m: m["rows"].append(copy.deepcopy(m["rows"][0])), "named twice"),
            # The decision table's runner-up is a row of another library: each row names a known one.
            (without("library_name"), "hand_written has no library_name"),
            (set_to("library_name", "Boost.Nothing"), "which the manifest's libraries do not list"),
            (lambda m: m["libraries"][0].__setitem__("maintained", "maybe"), "yes, no or not said"),
            (lambda m: m.__setitem__("reference", "from_chars"), "the reference from_chars is no row"),
        ]
        for change, expected in cases:
            with self.subTest(expected):
                self.setUp()
                change(self.manifest)
                found = self.problems()
                self.assertTrue(found, expected)
                self.assertIn(expected, found[0])

    def test_a_function_row_needs_no_header(self):
        self.manifest["rows"][0] = {key: value for key, value in ROW.items() if key not in ("call", "header")}
        self.manifest["rows"][0]["function"] = "parse_hand_written"
        self.assertEqual(self.problems(), [])

    def test_a_parser_source_of_no_row_is_named(self):
        self.write("bench/companion/techniques/regex/new_engine.cpp", "")
        self.write("bench/companion/techniques/techniques_test.cpp", "")  # the tests are no row's
        self.assertEqual(self.problems(), ["bench/companion/techniques/regex/new_engine.cpp is the unit of no row: "
                                           "its row is missing from bench/companion/techniques/rows.json"])

    def test_rows_of_one_set_of_units_are_one_technique_of_the_build_cost(self):
        second = dict(ROW, name="hand_written_again")
        # A floor is no parser anyone builds in place of another: it has no build cost.
        floor = dict(ROW, name="read_bytes", units=["read_bytes.cpp"], notations="none", floor=True)
        regex = dict(ROW, name="std_regex", family="regular expressions", units=["std_regex.cpp"],
                     shared=["regex_notation"])
        self.manifest["rows"] += [second, floor, regex]
        self.manifest["shared"] = [{"name": "regex_notation", "units": ["regex_notation.cpp"]}]
        cost = companion_rows.build_cost_manifest(self.path())
        self.assertEqual(cost["baseline"], "hand_written")
        self.assertEqual(cost["shared"], self.manifest["shared"])
        self.assertEqual(cost["techniques"], [
            {"name": "hand_written", "family": "hand-written", "rows": ["hand_written", "hand_written_again"],
             "units": [HAND_WRITTEN]},
            {"name": "std_regex", "family": "regular expressions", "rows": ["std_regex"], "units": ["std_regex.cpp"],
             "shared": ["regex_notation"]}])

    def test_the_readme_table_joins_rows_of_the_same_words_that_follow_each_other(self):
        self.manifest["rows"] += [dict(ROW, name="b", what="entries"), dict(ROW, name="c", what="entries"),
                                  dict(ROW, name="d", what="by hand")]
        self.assertEqual(rows_table.table(self.path()), "| Technique | What it is |\n|---|---|\n"
                         "| `hand_written` | by hand |\n| `b`, `c` | entries |\n| `d` | by hand |\n")


if __name__ == "__main__":
    unittest.main()
