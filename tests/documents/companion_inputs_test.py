"""The inputs' manifest (bench/companion/workloads/inputs.json, read by tools/measure/companion_inputs.py):
the committed one whole, the faults it is to catch caught on manifests written here, the guide's
table made of it; and the figures over inputs on the committed results with an input that a
results file lacks: said, never a crash, and an average naming the inputs it takes."""

import json
import os
import re
import shutil
import tempfile
import unittest
from unittest import mock

from tools.measure import companion_inputs
from tools.render import companion_tables, inputs_table, verdicts

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
TAPE_UNIT = "bench/companion/workloads/price_tape.cpp"


class Fixture(unittest.TestCase):
    """A tree of the tape's unit and a manifest of a single input and the tape, in a folder of its own."""

    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        self.write(TAPE_UNIT, "")
        self.manifest = {
            "sets": {"single": "the single texts"},
            "inputs": [{"name": "sample", "text": "42.5", "what": "the report's text", "sets": ["single"]},
                       {"name": "tape", "generated": "a tape", "by": TAPE_UNIT, "what": "a tape of prices"}],
            "instead": {"name": "file", "what": "your own file"}}

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as file:
            file.write(text)
        return full

    def path(self):
        return self.write("bench/companion/workloads/inputs.json", json.dumps(self.manifest))


class ManifestTest(Fixture):
    def test_the_committed_manifest_is_whole(self):
        self.assertEqual(companion_inputs.problems(), [])

    def test_each_fault_is_named(self):
        def single(change):
            return lambda m: change(m["inputs"][0])

        cases = [
            (single(lambda i: i.pop("name")), "input 0 has no name"),
            (single(lambda i: i.__setitem__("name", "Whole-Fraction")), "cannot name a row"),
            (lambda m: m["inputs"].append(dict(m["inputs"][0])), "sample is named twice"),
            (single(lambda i: i.pop("text")), "sample has neither a text nor a generated"),
            (single(lambda i: i.__setitem__("generated", "by hand")), "sample has both"),
            (single(lambda i: i.__setitem__("text", "42\n")), "a character that does not print"),
            (single(lambda i: i.__setitem__("sets", ["single", "decimal"])), "the set decimal, which the manifest"),
            (lambda m: m["sets"].__setitem__("whole", "whole numbers"), "the set whole holds no input"),
            (lambda m: m["inputs"][1].pop("what"), "tape is generated and has no what"),
            (lambda m: m["inputs"][1].__setitem__("by", "bench/companion/workloads/gone.cpp"), "not in the tree"),
            (lambda m: m["instead"].__setitem__("name", "tape"), "tape is an input and what replaces them"),
        ]
        for change, expected in cases:
            with self.subTest(expected):
                self.setUp()
                change(self.manifest)
                found = companion_inputs.problems(self.path(), self.root)
                self.assertEqual(len(found), 1, found)
                self.assertIn(expected, found[0])

    def test_a_set_it_does_not_declare_is_refused(self):
        with self.assertRaisesRegex(KeyError, "no set 'decimal'"):
            companion_inputs.in_set("decimal", self.path())

    def test_the_guide_s_table(self):
        self.manifest["inputs"].insert(1, {"name": "whole", "text": "42", "sets": ["single"]})
        self.assertEqual(inputs_table.table(self.path()), "\n".join([
            "| Input | Text(s) |", "|---|---|",
            "| `sample` | `42.5`, the report's text |",
            "| `whole` | `42` |",
            "| `tape` | a tape of prices |",
            "| `file` | your own file |"]))


def exponent_in_the_run(results):
    """The committed results with one more input, `exponent`, timed for every row but counted for
    none: a run.json measured after the input was added beside an instructions.json before it."""
    for technique in results.techniques:
        results.rows[(technique, "exponent")] = dict(results.rows[(technique, "sample")])
        for key in ("instructions", "allocations"):
            results.rows[(technique, "exponent")].pop(key)
    results.inputs.append("exponent")
    return results


def committed():
    return companion_tables.load(ROOT)


def figures(results):
    lines = companion_tables.key_figures(results).split("\n")[2:]
    return dict(line.strip("| ").split(" | ", 1) for line in lines)


class InputsAResultsFileLacks(unittest.TestCase):
    UNCOUNTED = ("instructions.json has no figure of `exponent` for any row: a figure over inputs that "
                 "needs it leaves it out.")
    UNTIMED = "run.json has no figure of `exponent` for any row: a figure over inputs that needs it leaves it out."

    def test_the_committed_results_lack_none(self):
        results = committed()
        self.assertNotIn("Inputs left out", figures(results))
        data = verdicts.load(ROOT, results)
        for said in (verdicts.grammar(data), verdicts.regex(data), verdicts.engine_rates(data)):
            self.assertNotIn("leaves it out", said)

    def test_an_input_timed_but_not_counted_is_said(self):
        results = exponent_in_the_run(committed())
        shown = figures(results)
        self.assertEqual(shown["Inputs left out"], self.UNCOUNTED)
        # Taken where only times are compared, left out where instructions are.
        self.assertIn("exponent", shown["`spirit_x3` over `parse_spirit_quick_new`, ns"])
        self.assertNotIn("exponent", shown["`spirit_x3` over `parse_spirit_quick_new`, instructions"])
        data = verdicts.load(ROOT, results)
        grammar = verdicts.grammar(data)
        # `exponent` holds a copy of `sample`'s times: its ratio is said as `sample`'s is.
        sample = re.search(r"`sample` ([0-9.]+×)", grammar).group(1)
        self.assertIn("`exponent` %s" % sample, grammar)
        self.assertTrue(grammar.endswith(self.UNCOUNTED), grammar)
        self.assertIn(self.UNCOUNTED, verdicts.regex(data))
        table = companion_tables.markdown_table(results.techniques, results.inputs, results.rows)
        self.assertIn(" · not counted |", table.split("\n")[2])

    def test_an_input_of_the_manifest_the_run_lacks_is_said(self):
        results = committed()
        with mock.patch.object(companion_tables, "SINGLE_INPUTS", companion_tables.SINGLE_INPUTS + ["exponent"]), \
                mock.patch.object(companion_inputs, "names", lambda: list(results.inputs) + ["exponent"]):
            shown = figures(results)
            data = verdicts.load(ROOT, results)
            rates = verdicts.engine_rates(data)
            table = companion_tables.markdown_table(results.techniques, companion_tables.every_input(results),
                                                    results.rows)
        # Neither file has it.
        self.assertEqual(shown["Inputs left out"], self.UNTIMED + " " + self.UNCOUNTED)
        self.assertIn("The mix over the mean of the single texts (`sample`, `whole`, `whole_fraction`, "
                      "`negative_decimal` and `long_decimal`), ns:", rates)
        self.assertTrue(rates.endswith(self.UNTIMED + " " + self.UNCOUNTED), rates)
        self.assertTrue(table.split("\n")[0].endswith("| tape | exponent | × floor, by input |"))
        # The input's cell says so; the floor's column after it stands on the inputs measured.
        self.assertRegex(table.split("\n")[2], r"\| not measured \| [^|]+ \|$")

    def test_an_average_names_the_inputs_it_takes(self):
        results = committed()
        label = next(name for name in figures(results) if name.startswith("The mix over the mean"))
        self.assertEqual(label, "The mix over the mean of `sample`, `whole`, `whole_fraction`, `negative_decimal` "
                                "and `long_decimal`, ns: `hand_written`, `parse_spirit_quick_new`")
        # A row of the average skipped on one input: the mean is over the rest, and says so.
        del results.rows[("parse_spirit_quick_new", "whole")]
        shown = figures(results)
        label = next(name for name in shown if name.startswith("The mix over the mean"))
        self.assertIn("of `sample`, `whole_fraction`, `negative_decimal` and `long_decimal`, ns", label)
        self.assertIn("run.json has no figure of `whole` for `parse_spirit_quick_new`", shown["Inputs left out"])
        # The mean is worked out on the inputs it names.
        reference = [results.rows[("hand_written", n)]["median"]
                     for n in ("sample", "whole_fraction", "negative_decimal", "long_decimal")]
        over = results.rows[("hand_written", "mix")]["median"] / (sum(reference) / len(reference))
        self.assertTrue(shown[label].startswith(companion_tables.times(over) + ","), shown[label])


if __name__ == "__main__":
    unittest.main()
