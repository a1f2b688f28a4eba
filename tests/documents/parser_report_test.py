"""The report of scripts/compare-parser.sh on agreement results written by hand: the verdict and
its exit status, the texts escaped into Markdown, the prices written exactly, the rest counted;
then the measurements beside the field, from hand-written results of the measuring programs."""

import json
import os
import tempfile
import unittest

from tools.compare import exactness_border
from tools.render import parser_report


def entry(text, row, reference, source="tape"):
    return {"source": source, "text": text, "bytes": len(text), "row": row, "reference": reference}


NO = {"accepted": False}


def agreement(differences=(), distinct=None, outside=(), notations="plain", prices=5):
    return {"row": "mine", "reference": "qi", "notations": notations,
            "sources": [{"name": "tape", "texts": 10, "agreeing": 7, "prices_alike": prices, "documented": 0,
                         "outside_claim": len(outside), "differing": len(differences)}],
            "differences_distinct": len(differences) if distinct is None else distinct,
            "differences": list(differences), "outside_claim_distinct": len(outside), "outside_claim": list(outside),
            "documented_distinct": 0, "documented": []}


class ParserReport(unittest.TestCase):
    def test_verdict_and_exit_status(self):
        stopped = {"seconds": 5, "runs": 12, "stopped_on_row": True}
        quiet = {"seconds": 5, "runs": 12, "stopped_on_row": False}
        one = [entry("1.5", {"accepted": True, "units": 1}, {"accepted": True, "units": 240000})]
        quick = "on the agreement and the fuzzer; threads, timings and exactness not checked.**"
        cases = [(agreement(), quiet, 0, "**Verdict: agrees %s mine reads 7 of the 10 texts as qi does (5 of them "
                  "prices); it claims the plain notations, and 0 texts outside them are listed apart." % quick),
                 (agreement(one), quiet, 1,
                  "**Verdict: differs %s mine differs from qi on 1 distinct texts of 10" % quick),
                 # The fuzzer's input is a source of the agreement, but its stop alone is a difference.
                 (agreement(), stopped, 1, "**Verdict: differs %s" % quick),
                 # Both refusing every text of the claim is no agreement.
                 (agreement(prices=0), quiet, 1, "**Verdict: reads nothing of its claim %s mine gives no price on "
                  "any text of its claim that the reference reads, so nothing it was held to was read alike; mine "
                  "reads 7 of the 10 texts as qi does (0 of them prices)" % quick),
                 (agreement(one, prices=0), quiet, 1, "**Verdict: differs and reads nothing of its claim %s" % quick)]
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

    def test_measurements(self):
        def aggregate(name, cpu_ns, kind="median"):
            return {"name": name + "_" + kind, "run_name": name, "run_type": "aggregate", "aggregate_name": kind,
                    "cpu_time": cpu_ns, "real_time": cpu_ns, "time_unit": "ns"}

        def threaded(technique, threads, rate, cpu_ns):
            return {"name": "%s/tape/threads:%d/manual_time" % (technique, threads), "run_type": "iteration",
                    "items_per_second": rate, "cpu_ns_per_price": cpu_ns}

        timings = {"benchmarks": [
            {"name": "hand_written/sample", "run_name": "hand_written/sample", "run_type": "iteration",
             "repetitions": 5, "cpu_time": 1.0, "time_unit": "ns"},
            # The field's rows come after the user's, in a fixed order, whatever the run's.
            aggregate("pcre2_jit/sample", 0.05, "mean"), aggregate("pcre2_jit/sample", 50.5),
            aggregate("hand_written/sample", 3.625), aggregate("hand_written/tape", 0.0197, "mean"),
            aggregate("hand_written/tape", 19700.4), aggregate("mine/sample", 13.5),
            # The floor, which each row is set beside on each input where both were timed.
            aggregate("read_bytes/sample", 1.25), aggregate("read_bytes/tape", 4925.1),
            # Each cell's spread from its repetitions, whatever their order.
            {"name": "mine/sample", "run_name": "mine/sample", "run_type": "iteration", "repetitions": 5,
             "cpu_time": 14.125, "time_unit": "ns"},
            {"name": "mine/sample", "run_name": "mine/sample", "run_type": "iteration", "repetitions": 5,
             "cpu_time": 0.0129, "time_unit": "us"},
            {"name": "mine/tape", "run_name": "mine/tape", "run_type": "aggregate", "aggregate_name": "median",
             "error_occurred": True}]}
        counts = {"valgrind": "valgrind-3.19.0", "runs": 2, "largest_difference_between_runs": 0.0001,
                  "rows": [{"technique": "hand_written", "input": "mix", "instructions": 1234.4, "allocator_calls": 0},
                           {"technique": "mine", "input": "mix", "instructions": 99.96, "allocator_calls": 0.5},
                           {"technique": "mine", "input": "sample", "instructions": 355.2, "allocator_calls": 0}]}
        latency = {"texts": 3000, "rows": [
            {"name": "pcre2_jit", "ns": {"p50": 60, "p99": 90, "p99.9": 100}},
            {"name": "hand_written", "ns": {"p50": 10, "p99": 30, "p99.9": 40}},
            {"name": "mine", "ns": {"p50": 20, "p99": 51.5, "p99.9": 1200}}]}
        exactness = {"samples": 2000, "rows": ["mine", "from_chars"], "notations": [
            {"notation": "Four places", "exact_below": {"from_chars": "17,393.9191", "mine": "all exact"}},
            {"notation": "Mixed", "exact_below": {"mine": "3.5"}}]}
        threads = {"benchmarks": [threaded("mine", 1, 29.2e6, 34.3), threaded("mine", 1, 31e6, 30.0),
                                  threaded("mine", 1, 27e6, 40.0), threaded("hand_written", 2, 85.5e6, 21.25)]}
        tsan = {"status": 66, "texts": 3000, "first_report": "WARNING: ThreadSanitizer: data race\n"}
        cost = {"compiler": "g++ 12.2.0", "runs": 3, "flags": ["-O3", "-std=c++17"],
                "user": {"unit": "/home/u/mine.cpp", "seconds": [0.2, 0.081, 0.09], "cpu_seconds": [0.07] * 3,
                         "peak_kib": [35840, 36000, 30000], "text_bytes": 1534},
                "hand_written": {"unit": "/x/hand_written.cpp", "seconds": [0.101], "cpu_seconds": [0.09],
                                 "peak_kib": [36864], "text_bytes": 15750}}
        text = parser_report.report(agreement(), {"seconds": 5, "runs": 1, "stopped_on_row": False}, {
            "timings": timings, "latency": latency, "counts": counts, "exactness": exactness, "threads": threads,
            "tsan": tsan,
            "build_cost": cost})
        self.assertIn("\n".join([
            "## Nanoseconds per parse",
            "",
            "Median CPU ns per parse over 5 repetitions, the fastest to the slowest repetition in brackets, and "
            "beside it the instructions per parse under callgrind where they were counted on the input "
            "(price_companion_benchmark, this build, this machine as it was): lower is faster; the last column, "
            "each row's median over the floor's (read_bytes, every byte read and nothing parsed) on the same input, "
            "from the lowest to the highest over the inputs.",
            "",
            "| technique | sample | tape | × floor, by input |",
            "|---|---:|---:|---:|",
            "| **mine** | 13.5 (12.9–14.1), 355 instr. | – | 11× |",
            "| hand_written | 3.62 (1–1) | 19,700 | 2.9× to 4.0× |",
            "| pcre2_jit | 50.5 | – | 40× |",
            "| read_bytes (the floor, no parser) | 1.25 | 4,925 | 1.0× |",
            "",
            "Not timed (–), the benchmark's check refusing the row on the input:",
            "",
            "- mine on tape: error",
            "",
            "## Latency",
            "",
            "Every parse of 3000 texts of the tape timed on its own (price_companion_benchmark --latency, one "
            "thread, this machine as it was), the timer's own median taken off: ns per parse.",
            "",
            "| technique | p50 | p99 | p99.9 |",
            "|---|---:|---:|---:|",
            "| **mine** | 20 | 51.5 | 1,200 |",
            "| hand_written | 10 | 30 | 40 |",
            "",
            "## Instructions and allocations per parse",
            "",
            "Instructions per parse under callgrind (valgrind-3.19.0, 2 runs agreeing to within 0.01%):",
            "",
            "| technique | mix | sample |",
            "|---|---:|---:|",
            "| **mine** | 100 | 355 |",
            "| hand_written | 1,234 | – |",
            "",
            "Heap allocations per parse (calls of the allocation functions, engines' own malloc included):",
            "",
            "| technique | mix | sample |",
            "|---|---:|---:|",
            "| **mine** | 0.5 | 0 |",
            "| hand_written | 0 | – |",
            "",
            "## Exactness border",
            "",
            "The magnitude of the smallest price that came out wrong or refused (price_exactness, 2000 amounts "
            "drawn per decade from 10^3 up, decimals of either sign; every amount below 10^3 tried, the decimals in "
            "both signs); every text below it came out exact:",
            "",
            "| technique | Four places | Mixed |",
            "|---|---:|---:|",
            "| **mine** | all exact | 3.5 |",
            "| from_chars | 17,393.9191 | – |",
            "",
            "Its mixed numbers are positive, so the border is the same under either sign convention (--mixed-sign).",
            "",
            "## Threaded rows",
            "",
            "The tape parsed by several threads at once, each its own share: median prices per second over all "
            "threads (and CPU ns per price).",
            "",
            "| technique | 1 thread | 2 threads |",
            "|---|---:|---:|",
            "| **mine** | 29.2 M/s (34.3 ns) | – |",
            "| hand_written | – | 85.5 M/s (21.2 ns) |",
            "",
            "ThreadSanitizer: the threaded rows of mine on 3000 texts of the tape ended with status 66; its first "
            "report:",
            "",
            "```",
            "WARNING: ThreadSanitizer: data race",
            "```",
            "",
            "mine is not safe to call from several threads at once: the verdict says so (or pass --not-reentrant).",
            "",
            "## Build cost",
            "",
            "Each unit compiled alone 3 times with the companion's flags (g++ 12.2.0: `-O3 -std=c++17`):",
            "",
            "| unit | wall s | CPU s | peak MiB | code bytes |",
            "|---|---:|---:|---:|---:|",
            "| **mine** (`mine.cpp`) | 0.09 | 0.07 | 35 | 1,534 |",
            "| hand_written (`hand_written.cpp`) | 0.101 | 0.09 | 36 | 15,750 |"]), text)

    def test_timings_without_the_floor(self):
        # A run that timed no floor: no multiple of it, and no figure put in its place.
        timings = {"benchmarks": [
            {"name": "mine/tape_median", "run_name": "mine/tape", "run_type": "aggregate", "aggregate_name": "median",
             "cpu_time": 12.0, "real_time": 12.0, "time_unit": "ns"}]}
        self.assertEqual(parser_report.timings_lines("mine", timings)[2:], [
            "| technique | tape | × floor, by input |", "|---|---:|---:|", "| **mine** | 12 | — |"])

    def test_measurements_not_made(self):
        text = parser_report.report(agreement(), {"seconds": 5, "runs": 1, "stopped_on_row": False}, {
            "threads": {"skipped": "--not-reentrant: the row runs on one thread only"},
            "tsan": {"skipped": "--not-reentrant"}, "counts": {"skipped": "no valgrind"}})
        self.assertIn("## Instructions and allocations per parse\n\nNot measured: no valgrind.\n", text)
        self.assertTrue(text.endswith("## Threaded rows\n\nNot measured: --not-reentrant: the row runs on one "
                                      "thread only.\n"))
        # A measurement not asked for has no section at all.
        self.assertNotIn("## Build cost", text)

    def test_exactness_border_from_the_report(self):
        report = "\n".join([
            "Intro naming `mine` in prose.", "", "### Four places", "",
            "| Technique | <1 | Exact below |", "|---|---:|---:|",
            "| `mine` | 100% | all exact |", "| `other` | 90% | 1,234.5 |", "| `from_chars` | 13% | 17.25 |",
            "", "### Mixed", "", "| Technique | <1 | Exact below |", "|---|---:|---:|", "| `mine` | 99% | 0.5 |",
            "", "### First wrong texts", "", "| Decade | Techniques | Text |", "|---:|---|---|",
            "| 10^3 | `mine` | `1.5` |"])
        self.assertEqual(exactness_border.borders(report, ["mine", "from_chars"]), [
            {"notation": "Four places", "exact_below": {"mine": "all exact", "from_chars": "17.25"}},
            {"notation": "Mixed", "exact_below": {"mine": "0.5"}}])
        with self.assertRaisesRegex(ValueError, "no exactness figures for absent"):
            exactness_border.borders(report, ["mine", "absent"])

    def test_failure(self):
        self.assertEqual(parser_report.failure_report("Release build", "error: x\n"),
                         "# The parser could not be compared\n\n**Verdict: not compared.** The Release build "
                         "failed:\n\n```\nerror: x\n```\n")


def class_cells(**kinds):
    """{"kind": {"count": n, "examples": [...]}} from kind=(count, [texts])."""
    return {kind: {"count": count, "examples": [{"text": t, "bytes": len(t), "row": NO,
                                                  "reference": {"accepted": True, "units": 1}} for t in texts]}
            for kind, (count, texts) in kinds.items()}


CLASSES = [{"name": "whole", "example": "42", "what": "a whole number", "odd": False},
           {"name": "fraction", "example": "42 1/2", "what": "a fraction", "odd": False},
           {"name": "decimal", "example": "42.5", "what": "a decimal", "odd": False},
           {"name": "negative_denominator", "example": "42 1/-2", "what": "a negative denominator", "odd": True}]


class FourRows(unittest.TestCase):
    """The report of a run's folder for four faulty rows, and for one that was never built."""

    def run_folder(self, files, stages=()):
        with tempfile.TemporaryDirectory() as folder:
            for name, value in files.items():
                with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as file:
                    json.dump(value, file)
            with open(os.path.join(folder, "stages.json"), "w", encoding="utf-8") as file:
                file.writelines(json.dumps(s) + "\n" for s in stages)
            return parser_report.folder_report(folder)

    def agreement_with(self, differences, classes, notations="whole,fraction,decimal"):
        results = agreement(differences, notations=notations)
        results.update(notation_classes=CLASSES, classes=classes, claimed_as=notations)
        return results

    def test_every_verdict(self):
        fuzz = {"row": "mine", "inputs": 900, "seconds": 10.2, "planned_seconds": 10, "differences": 0,
                "classes": {}}
        refused = entry("42 1/2", NO, {"accepted": True, "units": 6800000})
        misread = entry("0.00001", {"accepted": True, "units": 1}, {"accepted": True, "units": 2})
        cases = {
            "refuses the tape's mixed numbers": (
                {"agreement": self.agreement_with([refused], {"fraction": class_cells(refused=(3, ["42 1/2"]))}),
                 "fuzz": fuzz}, 1, ["**Verdict: differs on the agreement and the fuzzer; threads, timings and "
                                    "exactness not checked.**", "| fraction | `42 1/2` | yes | 0 | 0 | 3 |",
                                    "| fraction | refused | texts | `42 1/2` | 6 | no price | 1 units (0.00000625) |"]),
            "misreads a tenth of the tape": (
                {"agreement": self.agreement_with([misread], {"decimal": class_cells(
                    alike=(9, []), misread_by_one_unit=(1, ["0.00001"]))}),
                 "fuzz": dict(fuzz, differences=7, classes={"decimal": class_cells(misread_by_more=(7, ["9.99999"]))})},
                1, ["and on 7 of the fuzzer's inputs", "| decimal | `42.5` | yes | 9 | 0 | 1 | 0 | 0 | 7 |",
                    "| decimal | misread by more | fuzzer | `9.99999` |"]),
            "crashes on the empty text": (
                {"fuzz": dict(fuzz, seconds=0.1, stopped="mine crashed on an input (crash)"),
                 "crash": {"stage": "the field fuzzer (crash)", "text": "", "bytes": 0,
                           "frame": "mine(char const*, char const*, long&) /u/mine.cpp:9:7",
                           "summary": "ERROR: AddressSanitizer: SEGV"}},
                1, ["**Verdict: crashes.**", "on the text `` (0 bytes, escaped)", "`mine(char const*, char const*, "
                    "long&) /u/mine.cpp:9:7`", "The field fuzzer ran 0.1 s of the 10 s planned (900 inputs): mine "
                    "crashed on an input (crash)."]),
            "is not reentrant": (
                {"agreement": self.agreement_with([], {}), "fuzz": fuzz,
                 "threads": {"benchmarks": []},
                 "tsan": {"status": 66, "texts": 3000, "ran": True, "first_report": "WARNING: ThreadSanitizer: data "
                          "race"}},
                1, ["**Verdict: races on the agreement, the fuzzer and threads; timings and exactness not checked.** "
                    "mine reads 7 of the 10 texts as qi does (5 of them prices), but ThreadSanitizer reports a race "
                    "(below)", "mine has no threaded row", "WARNING: ThreadSanitizer: data race"]),
        }
        # A threaded run that failed, as a row with a shared buffer may make it: ThreadSanitizer's word stands.
        cases["races, its threaded run failed"] = (
            dict(cases["is not reentrant"][0], threads={"skipped": "price_companion_benchmark --threads failed"}), 1,
            ["**Verdict: races on the agreement, the fuzzer and threads; timings and exactness not checked.**",
             "Not measured: price_companion_benchmark --threads failed.\n\nThreadSanitizer: the threaded rows of mine "
             "on 3000 texts of the tape ended with status 66"])
        for name, (files, status, lines) in cases.items():
            with self.subTest(name):
                text, got = self.run_folder(files)
                self.assertEqual(got, status)
                for line in lines:
                    self.assertIn(line, text)

    def folder_console(self, files):
        with tempfile.TemporaryDirectory() as folder:
            for name, value in files.items():
                with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as file:
                    json.dump(value, file)
            text, status = parser_report.folder_report(folder)
            return text, status, parser_report.console_verdict(folder, status)

    def test_each_verdict_says_what_it_did_not_check(self):
        fuzz = {"row": "mine", "inputs": 900, "seconds": 10.2, "planned_seconds": 10, "differences": 0, "classes": {}}
        quick = {key: {"skipped": "--quick"} for key in parser_report.MEASURES}
        run = {"quick": True, "mixed_sign": "whole", "full_run": "scripts/compare-parser.sh m.cpp mine"}
        text, status, console = self.folder_console(dict(quick, agreement=self.agreement_with([], {}), fuzz=fuzz,
                                                         run=run))
        self.assertEqual(status, 0)
        self.assertIn("**Verdict: agrees on the agreement and the fuzzer; threads, timings and exactness not "
                      "checked.**", text)
        self.assertIn("The full run checks threads, timings and exactness too: `scripts/compare-parser.sh m.cpp "
                      "mine`.", text)
        self.assertEqual(console.splitlines(), [
            "Verdict: agrees on the agreement and the fuzzer; threads, timings and exactness not checked.",
            "The full run checks threads, timings and exactness too: scripts/compare-parser.sh m.cpp mine",
            "Exit status 0: it agrees on what was checked (threads, timings and exactness not checked)."])
        # A full run that made every check leaves nothing out; one whose fuzzer did not build says so.
        full = {"timings": {"benchmarks": []}, "exactness": {"samples": 1, "rows": ["mine"], "notations": []},
                "threads": {"benchmarks": []}, "tsan": {"status": 0, "texts": 3000, "ran": True, "first_report": ""}}
        text, status, console = self.folder_console(dict(full, agreement=self.agreement_with([], {}), fuzz=fuzz,
                                                         run=dict(run, quick=False)))
        self.assertEqual((status, console.splitlines()[0]),
                         (0, "Verdict: agrees on the agreement, the fuzzer, threads, timings and exactness."))
        self.assertEqual(console.splitlines()[1], "Exit status 0: it agrees on what was checked.")
        text, status, console = self.folder_console(dict(full, agreement=self.agreement_with([], {}),
                                                         fuzz={"skipped": "its build failed"}))
        self.assertIn("**Verdict: agrees on the agreement, threads, timings and exactness; the fuzzer not checked.**",
                      text)
        text, status, console = self.folder_console(dict(agreement=self.agreement_with(
            [entry("42 1/2", NO, {"accepted": True, "units": 6800000})], {}), fuzz=fuzz))
        self.assertEqual((status, console.splitlines()[-1]),
                         (1, "Exit status 1: it differs, crashes, races or reads nothing of its claim."))

    def test_the_sign_convention_and_the_references_limits(self):
        results = self.agreement_with([], {})
        results.update(
            mixed_sign="price",
            mixed_sign_wordings={
                "whole": "the sign belongs to the whole number, as the reference reads it (-42 1/2 is -41.5, -0 3/4 "
                         "is +0.75)",
                "price": "a minus before a mixed number with an unsigned numerator and denominator negates the "
                         "whole price (-42 1/2 is -42.5, -0 3/4 is -0.75)"},
            conventions_differ_distinct=21,
            conventions_differ=[{"source": "notation texts", "text": "-0 3/4", "bytes": 6,
                                 "whole": {"accepted": True, "units": 120000},
                                 "price": {"accepted": True, "units": -120000}}],
            reference_limits_distinct=1,
            reference_limits=[{"source": "notation texts", "text": "0 9223372036854775807/9223372036854775807",
                               "bytes": 41, "row": {"accepted": True, "units": 160000},
                               "exact": {"accepted": True, "units": 160000}}])
        results["sources"][0]["reference_limits"] = 1
        text, status = self.run_folder({"agreement": results, "fuzz": {"conventions_differ": 4, "reference_limits": 2}})
        self.assertEqual(status, 0)
        self.assertIn("\n".join([
            "## The reference's limits", "",
            "Texts that qi refuses only because a step of its 64-bit arithmetic overflows, though the exact price "
            "fits: limits of the reference, not of mine, which may read the exact price or refuse. The fuzzer met 2 "
            "inputs that mine read exactly where the reference's arithmetic overflows.", "",
            "| source | text | bytes | mine | exact |", "|---|---|---:|---|---|",
            "| notation texts | `0 9223372036854775807/9223372036854775807` | 41 | 160000 units (1) | 160000 units "
            "(1) |", "",
            "## Sign convention", "",
            "mine was held to the price convention for a minus before a mixed number (--mixed-sign=price): a minus "
            "before a mixed number with an unsigned numerator and denominator negates the whole price (-42 1/2 is "
            "-42.5, -0 3/4 is -0.75). The other: the sign belongs to the whole number, as the reference reads it "
            "(-42 1/2 is -41.5, -0 3/4 is +0.75).", "",
            "The texts of this run on which the two conventions differ (21 distinct):", "",
            "| source | text | bytes | whole | price |", "|---|---|---:|---|---|",
            "| notation texts | `-0 3/4` | 6 | 120000 units (0.75) | -120000 units (-0.75) |", "",
            "and 20 more.", "", "The fuzzer met 4 inputs on which they differ."]), text)
        self.assertIn("| tape | 10 | 7 | 0 | 1 | 0 | 0 |", text)

    def test_a_row_that_never_ran_on_threads_gives_no_verdict_of_its_own(self):
        text, status = self.run_folder({"agreement": self.agreement_with([], {}), "threads": {"benchmarks": []},
                                        "tsan": {"status": 0, "texts": 3000, "ran": False, "first_report": ""}})
        self.assertEqual(status, 0)
        self.assertIn("ThreadSanitizer: mine was not run by it", text)

    def test_not_built(self):
        text, status = self.run_folder({}, [{"stage": "checking the name and signature of f", "status": "failed",
                                             "why": "see log", "fatal": True,
                                             "message": "error: no matching function f\n"}])
        self.assertEqual(status, 2)
        self.assertTrue(text.startswith("# The parser could not be compared\n\n**Verdict: not compared.** The "
                                        "checking the name and signature of f failed:"))
        self.assertIn("| checking the name and signature of f | failed | see log |", text)


if __name__ == "__main__":
    unittest.main()
