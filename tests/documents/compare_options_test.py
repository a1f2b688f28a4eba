"""The command line of scripts/compare-parser.sh (tools/compare/options.py): what each option sets,
and the one line, word for word, that refuses a line not to be run."""

import os
import tempfile
import unittest

from tools.compare.options import UsageError, parse

PROGRAM = "scripts/compare-parser.sh"
USAGE = ("usage: scripts/compare-parser.sh PATH.cpp FUNCTION [--seconds=N] [--prices=FILE] [--notations=CLASS,...] "
         "[--not-reentrant] [--jobs=N] [--quick] [--skip=MEASURE,...]")


class CompareOptionsTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.cwd = scratch.name
        os.mkdir(os.path.join(self.cwd, "src"))
        for name in ("src/mine.cpp", "prices.txt"):
            with open(os.path.join(self.cwd, name), "w", encoding="utf-8") as file:
                file.write("\n")

    def parse(self, *arguments):
        return parse(list(arguments), PROGRAM, cwd=self.cwd, jobs="6")

    def test_refused_lines_say_why(self):
        cases = [
            ((), USAGE),
            (("src/mine.cpp",), USAGE),
            (("src/mine.cpp", "mine", "--bogus"), USAGE),
            (("src/mine.cpp", "mine", "--quick=yes"), USAGE),
            (("src/mine.cpp", "mine", "--not-reentrant=1"), USAGE),
            (("src/mine.cpp", "mine", "--seconds"), USAGE),
            # An unknown option is told before any bad value.
            (("src/mine.cpp", "mine", "--seconds=x", "--bogus"), USAGE),
            (("src/mine.cpp", "mine", "--seconds=x"), PROGRAM + ": --seconds takes a whole number of seconds"),
            (("src/mine.cpp", "mine", "--seconds="), PROGRAM + ": --seconds takes a whole number of seconds"),
            (("src/mine.cpp", "mine", "--seconds=-5"), PROGRAM + ": --seconds takes a whole number of seconds"),
            (("src/mine.cpp", "mine", "--seconds=5\n"), PROGRAM + ": --seconds takes a whole number of seconds"),
            (("src/mine.cpp", "mine", "--jobs=0"), PROGRAM + ": --jobs takes a whole number above 0"),
            (("src/mine.cpp", "mine", "--jobs=04"), PROGRAM + ": --jobs takes a whole number above 0"),
            (("src/mine.cpp", "mine", "--jobs=2.5"), PROGRAM + ": --jobs takes a whole number above 0"),
            (("src/mine.cpp", "mine", "--notations="),
             PROGRAM + ": --notations takes a list of notation classes (docs/notations.md)"),
            (("src/mine.cpp", "mine", "--notations=plain,,decimal"),
             PROGRAM + ": --notations takes a list of notation classes (docs/notations.md)"),
            (("src/mine.cpp", "mine", "--notations=Plain"),
             PROGRAM + ": --notations takes a list of notation classes (docs/notations.md)"),
            (("src/mine.cpp", "2mine"), PROGRAM + ": FUNCTION must be a C++ identifier"),
            (("src/mine.cpp", "ns::mine"), PROGRAM + ": FUNCTION must be a C++ identifier"),
            (("src/none.cpp", "mine"), PROGRAM + ": no such file: src/none.cpp"),
            (("src", "mine"), PROGRAM + ": no such file: src"),
            (("", "mine"), PROGRAM + ": no such file: "),
            (("src/mine.cpp", "mine", "--prices=none.txt"), PROGRAM + ": no such file: none.txt"),
            # The values are checked in this order, the first wrong one told.
            (("src/none.cpp", "2mine", "--seconds=x", "--jobs=0"),
             PROGRAM + ": --seconds takes a whole number of seconds"),
            (("src/none.cpp", "2mine", "--jobs=0", "--notations=X"), PROGRAM + ": --jobs takes a whole number above 0"),
            (("src/none.cpp", "2mine", "--notations=X"),
             PROGRAM + ": --notations takes a list of notation classes (docs/notations.md)"),
            (("src/none.cpp", "2mine"), PROGRAM + ": FUNCTION must be a C++ identifier"),
            (("src/none.cpp", "mine", "--prices=none.txt"), PROGRAM + ": no such file: src/none.cpp"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                with self.assertRaises(UsageError) as refused:
                    self.parse(*arguments)
                self.assertEqual(str(refused.exception), message)

    def test_accepted_lines_set_the_run(self):
        source = os.path.join(self.cwd, "src", "mine.cpp")
        cases = [
            ((), dict(seconds="60", prices="", notations="plain", not_reentrant=False, jobs="6", quick=False,
                      skipped=())),
            (("--seconds=5", "--seconds=007"), dict(seconds="007")),
            # --quick fuzzes 10 s whatever --seconds says, a wrong value too.
            (("--seconds=300", "--quick"), dict(seconds="10", quick=True)),
            (("--seconds=x", "--quick"), dict(seconds="10")),
            (("--jobs=12",), dict(jobs="12")),
            (("--notations=plain,-negative_denominator",), dict(notations="plain,-negative_denominator")),
            (("--not-reentrant",), dict(not_reentrant=True)),
            (("--skip=counts,threads",), dict(skipped=("counts", "threads"))),
            (("--skip=counts", "--skip=timings"), dict(skipped=("timings",))),
            (("--prices=prices.txt",), dict(prices=os.path.join(self.cwd, "prices.txt"))),
            (("--prices=src/../prices.txt",), dict(prices=os.path.join(self.cwd, "prices.txt"))),
        ]
        for arguments, expected in cases:
            with self.subTest(arguments=arguments):
                options = self.parse("src/mine.cpp", "mine", *arguments)
                self.assertEqual(options.source_file, source)
                self.assertEqual(options.function, "mine")
                for name, value in expected.items():
                    self.assertEqual(getattr(options, name), value, name)

    def test_the_source_is_named_from_the_root(self):
        cases = [("src/mine.cpp", "src/mine.cpp"), ("./src/../src/mine.cpp", "src/mine.cpp"),
                 (os.path.join(self.cwd, "prices.txt"), "prices.txt")]
        for given, under_cwd in cases:
            with self.subTest(given=given):
                self.assertEqual(self.parse(given, "mine").source_file, os.path.join(self.cwd, under_cwd))

    def test_jobs_default_to_the_processors_at_hand(self):
        options = parse(["src/mine.cpp", "mine"], PROGRAM, cwd=self.cwd)
        self.assertRegex(options.jobs, r"^[1-9][0-9]*$")


if __name__ == "__main__":
    unittest.main()
