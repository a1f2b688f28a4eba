"""The exit status of scripts/compare-parser.sh from what a run left in its folder, through the
module's own end (Comparison.finish and main), without a build: 0 for a row that agrees, 1 for one
that differs or reads nothing, 2 for one not compared; and the console's last words."""

import contextlib
import io
import json
import os
import tempfile
import unittest
from unittest import mock

from tools.compare import compare_parser
from tools.compare.options import Options

AGREES = {"row": "mine", "reference": "qi", "notations": "plain",
          "sources": [{"name": "tape", "texts": 3, "agreeing": 3, "prices_alike": 2, "documented": 0,
                       "outside_claim": 0, "differing": 0}],
          "differences_distinct": 0, "differences": [], "outside_claim_distinct": 0, "outside_claim": [],
          "documented_distinct": 0, "documented": []}
DIFFERS = dict(AGREES, differences_distinct=1, differences=[
    {"source": "tape", "text": "42 1/2", "bytes": 6, "row": {"accepted": False},
     "reference": {"accepted": True, "units": 6800000}}])
NOTHING = dict(AGREES, sources=[dict(AGREES["sources"][0], prices_alike=0)])
FUZZ = {"row": "mine", "inputs": 9, "seconds": 10.0, "planned_seconds": 10, "differences": 0, "classes": {}}


class CompareVerdicts(unittest.TestCase):
    def run_main(self, files, stages=(), quick=True):
        """main() on a run whose stages left `files`: its exit status and standard error."""
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        source = os.path.join(scratch.name, "mine.cpp")
        open(source, "w").close()

        def compare(comparison):
            comparison.out = os.path.join(scratch.name, "compare-mine")
            comparison.report = comparison.out + "/report.md"
            os.makedirs(comparison.out)
            comparison.write("run.json", json.dumps({"quick": quick, "full_run": "compare-parser.sh mine.cpp mine"}))
            for name, value in files.items():
                comparison.write(name + ".json", json.dumps(value))
            for stage in stages:
                comparison.record(*stage)
            comparison.finish()

        options = Options(source, "mine", quick=quick, jobs="1")
        errors, out = io.StringIO(), io.StringIO()
        with mock.patch.object(compare_parser, "parse", return_value=options), \
                mock.patch.object(compare_parser, "check_claim", return_value="plain"), \
                mock.patch.object(compare_parser.Comparison, "compare", compare), \
                contextlib.redirect_stderr(errors), contextlib.redirect_stdout(out):
            status = compare_parser.main(["mine.cpp", "mine"])
        self.assertTrue(out.getvalue().strip().endswith("compare-mine/report.md"))
        return status, errors.getvalue()

    def test_exit_statuses(self):
        quick = {"timings": {"skipped": "--quick"}, "exactness": {"skipped": "--quick"}}
        cases = [
            ("agrees", dict(quick, agreement=AGREES, fuzz=FUZZ), 0,
             "Exit status 0: it agrees on what was checked (threads, timings and exactness not checked)."),
            ("differs", dict(quick, agreement=DIFFERS, fuzz=FUZZ), 1,
             "Exit status 1: it differs, crashes, races or reads nothing of its claim."),
            ("differs in the fuzzer", dict(quick, agreement=AGREES, fuzz=dict(FUZZ, differences=3)), 1,
             "Exit status 1: it differs, crashes, races or reads nothing of its claim."),
            ("reads nothing", dict(quick, agreement=NOTHING, fuzz=FUZZ), 1,
             "Exit status 1: it differs, crashes, races or reads nothing of its claim."),
            ("races", dict(agreement=AGREES, fuzz=FUZZ, tsan={"status": 66, "texts": 3, "ran": True,
                                                              "first_report": "WARNING: ThreadSanitizer"}), 1,
             "Exit status 1: it differs, crashes, races or reads nothing of its claim."),
        ]
        for name, files, want, last in cases:
            with self.subTest(name):
                status, errors = self.run_main(files)
                self.assertEqual(status, want)
                self.assertEqual(errors.strip().splitlines()[-1], last)
        status, errors = self.run_main({"agreement": AGREES, "fuzz": FUZZ})
        self.assertIn("Verdict: agrees on the agreement and the fuzzer; threads, timings and exactness not "
                      "checked.\nThe full run checks threads, timings and exactness too: compare-parser.sh mine.cpp "
                      "mine\n", errors)

    def test_not_compared(self):
        status, errors = self.run_main({}, stages=[])
        self.assertEqual(status, 2)
        with tempfile.NamedTemporaryFile("w", suffix=".log", delete=False) as log:
            log.write("error: no such thing\n")
        self.addCleanup(os.remove, log.name)
        status, errors = self.run_main({}, stages=[("Release build", "failed", "see log", log.name)])
        self.assertEqual(status, 2)
        self.assertEqual(errors.strip().splitlines()[-1], "Verdict: not compared. Exit status 2: it could not be "
                                                          "compared.")


if __name__ == "__main__":
    unittest.main()
