"""The command line of scripts/compare-parser.sh (tools/compare/options.py): what each option sets,
and the one line, word for word, that refuses a line not to be run."""

import os
import shutil
import tempfile
import unittest

from tools.compare.options import Options, UsageError, check_claim, full_run_command, parse

PROGRAM = "scripts/compare-parser.sh"
USAGE = ("usage: scripts/compare-parser.sh PATH.cpp FUNCTION [--seconds=N] [--prices=FILE] [--notations=CLASS,...] "
         "[--mixed-sign=whole|price] [--not-reentrant] [--jobs=N] [--quick] [--skip=MEASURE,...]")


class CompareOptionsTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.cwd = scratch.name
        os.mkdir(os.path.join(self.cwd, "src"))
        for name, text in (("src/mine.cpp", "\n"), ("prices.txt", "42\n"), ("empty.txt", ""),
                           ("blank_lines.txt", "\ufeff\r\n\n\r\n"), ("one_blank.txt", "\n \n")):
            with open(os.path.join(self.cwd, name), "w", encoding="utf-8", newline="") as file:
                file.write(text)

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
            (("src/mine.cpp", "mine", "--prices=empty.txt"), PROGRAM + ": the prices file " +
             os.path.join(self.cwd, "empty.txt") + " holds no text: it is empty, or every line of it is empty"),
            (("src/mine.cpp", "mine", "--prices=blank_lines.txt"), PROGRAM + ": the prices file " +
             os.path.join(self.cwd, "blank_lines.txt") + " holds no text: it is empty, or every line of it is empty"),
            (("src/mine.cpp", "mine", "--mixed-sign=Price"), PROGRAM + ": --mixed-sign takes whole (the "
             "reference's: -42 1/2 is -41.5) or price (-42 1/2 is -42.5)"),
            (("src/mine.cpp", "mine", "--mixed-sign="), PROGRAM + ": --mixed-sign takes whole (the "
             "reference's: -42 1/2 is -41.5) or price (-42 1/2 is -42.5)"),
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
                      skipped=(), mixed_sign="whole")),
            (("--mixed-sign=price",), dict(mixed_sign="price")),
            (("--prices=one_blank.txt",), dict(prices=os.path.join(self.cwd, "one_blank.txt"))),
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

    def test_a_quick_run_names_the_full_one(self):
        options = self.parse("src/mine.cpp", "mine", "--quick", "--notations=whole,signs", "--mixed-sign=price")
        self.assertEqual(full_run_command(options, PROGRAM),
                         PROGRAM + " src/mine.cpp mine --notations=whole,signs --mixed-sign=price")

    @unittest.skipIf(shutil.which(os.environ.get("CXX") or "c++") is None, "no C++ compiler")
    def test_the_claim_is_checked_by_the_oracle_before_the_build(self):
        def claim(notations):
            return check_claim(Options("mine.cpp", "mine", notations=notations), PROGRAM, folder=self.cwd)

        self.assertEqual(claim("whole,signs,-signs,decimal"), "whole,decimal")
        cases = [
            ("exponent", PROGRAM + ": --notations=exponent: exponent holds no text on its own (each of its texts "
             "has another class too): claim decimal with it, or leave it out"),
            ("bogus", PROGRAM + ": --notations=bogus: no notation class \"bogus\" (the classes: whole,fraction,"
             "signed_fraction,unblanked_fraction,negative_mixed,decimal,leading_point,trailing_point,exponent,signs,"
             "blanks,minus_zero_mixed,negative_denominator,other; plain, all, -NAME)"),
            ("-whole", PROGRAM + ": --notations=-whole: it claims no notation class"),
        ]
        for notations, message in cases:
            with self.subTest(notations=notations):
                with self.assertRaises(UsageError) as refused:
                    claim(notations)
                self.assertEqual(str(refused.exception), message)

    def test_jobs_default_to_the_processors_at_hand(self):
        options = parse(["src/mine.cpp", "mine"], PROGRAM, cwd=self.cwd)
        self.assertRegex(options.jobs, r"^[1-9][0-9]*$")


if __name__ == "__main__":
    unittest.main()
