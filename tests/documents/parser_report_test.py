"""The report of scripts/compare-parser.sh on agreement results written by hand: the verdict and
its exit status, the texts escaped into Markdown, the prices written exactly, the rest counted."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

from render import parser_report  # noqa: E402


def entry(text, row, reference, source="tape"):
    return {"source": source, "text": text, "bytes": len(text), "row": row, "reference": reference}


NO = {"accepted": False}


def agreement(differences=(), distinct=None, outside=(), notations="plain"):
    return {"row": "mine", "reference": "qi", "notations": notations,
            "sources": [{"name": "tape", "texts": 10, "agreeing": 7, "documented": 0,
                         "outside_claim": len(outside), "differing": len(differences)}],
            "differences_distinct": len(differences) if distinct is None else distinct,
            "differences": list(differences), "outside_claim_distinct": len(outside), "outside_claim": list(outside),
            "documented_distinct": 0, "documented": []}


class ParserReport(unittest.TestCase):
    def test_verdict_and_exit_status(self):
        stopped = {"seconds": 5, "runs": 12, "stopped_on_row": True}
        quiet = {"seconds": 5, "runs": 12, "stopped_on_row": False}
        one = [entry("1.5", {"accepted": True, "units": 1}, {"accepted": True, "units": 240000})]
        cases = [(agreement(), quiet, 0, "**Verdict: agrees.** mine reads 10 texts as qi does; it claims the plain "
                  "notations, and 0 texts outside them are listed apart."),
                 (agreement(one), quiet, 1, "**Verdict: differs.** mine differs from qi on 1 distinct texts of 10"),
                 # The fuzzer's input is a source of the agreement, but its stop alone is a difference.
                 (agreement(), stopped, 1, "**Verdict: differs.**")]
        for results, fuzz, status, head in cases:
            self.assertEqual(parser_report.verdict(results, fuzz), status)
            self.assertIn(head, parser_report.report(results, fuzz).splitlines()[2])

    def test_differences_and_outside_the_claim(self):
        text = parser_report.report(agreement(
            [entry("4`2|\\x00", {"accepted": True, "units": -6800001}, NO),
             entry(" 0.000009375", {"accepted": True, "units": 2}, {"accepted": True, "units": 1}, source="f.txt")],
            distinct=25, outside=[entry(".5", NO, {"accepted": True, "units": 80000})]),
            {"seconds": 5, "runs": None, "stopped_on_row": False})
        self.assertIn("\n".join([
            "| source | text | bytes | mine | qi |",
            "|---|---|---:|---|---|",
            "| tape | `4\\x602\\x7c\\x00` | 8 | -6800001 units (-42.50000625) | no price |",
            "| f.txt | ` 0.000009375` | 12 | 2 units (0.0000125) | 1 units (0.00000625) |",
            "",
            "and 23 more.",
            "",
            "## Outside the claim",
            "",
            "Texts the reference reads and mine refuses, outside the plain notations: not differences.",
            "",
            "| source | text | bytes | mine | qi |",
            "|---|---|---:|---|---|",
            "| tape | `.5` | 2 | no price | 80000 units (0.5) |"]), text)
        self.assertIn("The field fuzzer ran 5 s (inputs uncounted)", text)

    def test_failure(self):
        self.assertEqual(parser_report.failure_report("Release build", "error: x\n"),
                         "# The parser could not be compared\n\n**Verdict: not compared.** The Release build "
                         "failed:\n\n```\nerror: x\n```\n")


if __name__ == "__main__":
    unittest.main()
