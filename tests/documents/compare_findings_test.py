"""What a compare-parser run reads from its logs (tools/compare/findings.py): who stopped the fuzzer
and with what, the text a row crashed on, whether the ThreadSanitizer run reached the row."""

import json
import os
import tempfile
import unittest

from tools.compare import findings

SOURCE = "/home/user/mine.cpp"
FRAME = "    #1 0x55d0c0ffee in mine(char const*, char const*, long&) /home/user/mine.cpp:7:12\n"
UBSAN = "/home/user/mine.cpp:9:3: runtime error: signed integer overflow\n"


class FuzzOutcomeTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.run_folder = os.path.join(scratch.name, "fuzz")
        os.mkdir(self.run_folder)

    def outcome(self, log, status, crashed=False, artifact=None, summary=None):
        with open(os.path.join(self.run_folder, "fuzz.log"), "w", encoding="utf-8") as file:
            file.write(log)
        if artifact is not None:
            with open(os.path.join(self.run_folder, artifact[0]), "wb") as file:
                file.write(artifact[1])
        if summary is not None:
            with open(os.path.join(self.run_folder, "summary.json"), "w", encoding="utf-8") as file:
                json.dump(summary, file)
        return findings.fuzz_outcome(self.run_folder, status, "10", SOURCE, "mine", crashed)

    def test_what_stopped_the_fuzzer(self):
        log_path = os.path.join(self.run_folder, "fuzz.log")
        cases = [
            ("a whole run", "Done 1000 runs\n", 0, False, None, None, None),
            ("a frame in the user's file", "==1==ERROR: AddressSanitizer: heap-buffer-overflow\n" + FRAME, 1, False,
             ("crash-ab12", b"4\x002\\"), "mine crashed on an input (crash)", FRAME.split(" in ", 1)[1].rstrip("\n")),
            ("undefined behaviour in the user's file", "noise\n" + UBSAN, 1, False, ("crash-cd", b"9"),
             "mine crashed on an input (crash)", UBSAN.rstrip("\n")),
            ("the user's row differs", "field_fuzzer: mine differs from the reference on \"1\"\n", 1, False,
             ("crash-ef", b"1"), "mine crashed on an input (crash)", ""),
            ("another row differs", "field_fuzzer: x3 differs from the reference on \"1\"\n", 1, False,
             ("crash-01", b"1"),
             "another row, x3, differs from the reference (a fault of the project: see %s)" % log_path, None),
            ("a timeout elsewhere", "ALARM: working on the last Unit for 11 seconds\n", 70, False,
             ("timeout-02", b"1"), "timeout, not in mine (see %s)" % log_path, None),
            ("no artifact", "==1== ERROR: libFuzzer: out-of-memory\n", 1, False, None,
             "an error, not in mine (see %s)" % log_path, None),
            # The agreement run's crash stands unless the fuzzer finds the user's frame.
            ("the agreement run crashed first", "field_fuzzer: mine threw on \"\"\n", 1, True, ("crash-03", b""),
             "mine crashed on an input (crash)", None),
        ]
        for name, log, status, crashed, artifact, stopped, frame in cases:
            with self.subTest(name):
                for leftover in os.listdir(self.run_folder):
                    os.remove(os.path.join(self.run_folder, leftover))
                summary, crash = self.outcome(log, status, crashed, artifact, {"rows": {"mine": 3}})
                self.assertEqual(summary["rows"], {"mine": 3})
                self.assertEqual((summary["planned_seconds"], summary["status"]), (10, status))
                self.assertEqual(summary.get("stopped"), stopped)
                if frame is None:
                    self.assertIsNone(crash)
                else:
                    self.assertEqual(crash["frame"], frame)
                    self.assertEqual(crash["bytes"], len(artifact[1]))
                    self.assertEqual(crash["text"], findings.escaped(artifact[1]))

    def test_a_crash_shows_its_text_escaped_from_the_sanitizer_on(self):
        log = "INFO: seed\n==1==ERROR: AddressSanitizer: stack-overflow\n" + FRAME
        _, crash = self.outcome(log, 1, artifact=("crash-aa", b"4 \x002\\\x7f"))
        self.assertEqual(crash["text"], "4 \\x002\\x5c\\x7f")
        self.assertEqual(crash["stage"], "the field fuzzer (crash)")
        self.assertTrue(crash["summary"].startswith("ERROR: AddressSanitizer"))

    def test_no_summary_file_leaves_the_figures_out(self):
        summary, _ = self.outcome("Done\n", 0)
        self.assertEqual(summary, {"planned_seconds": 10, "status": 0})


class LogReadingTest(unittest.TestCase):
    def test_agreement_crash(self):
        cases = [
            ("price_row_agreement: the row crashed on the text \"4\\x002\"\n", 139, "4\\x002", 3, 11),
            ("Segmentation fault\n", 134, "?", "?", 6),
        ]
        for log, status, text, size, signal in cases:
            with self.subTest(log=log):
                crash = findings.agreement_crash(log, status)
                self.assertEqual((crash["text"], crash["bytes"]), (text, size))
                self.assertEqual(crash["stage"], "the agreement run, signal %d" % signal)

    def test_tsan_outcome(self):
        race = ("mine/tape/threads:2  12 ns\nWARNING: ThreadSanitizer: data race (pid=1)\n  Write of size 8\n"
                "==================\nmore\n")
        cases = [
            ("a race", race, 66, True, "WARNING: ThreadSanitizer: data race (pid=1)\n  Write of size 8\n"),
            ("the row ran clean", "mine/tape/threads:4  10 ns\n", 0, True, ""),
            ("the row left out", "hand_written/tape/threads:4  10 ns\n", 0, False, ""),
            ("a failure without a report", "mine2/tape/threads:4\nerror\n", 1, False, "mine2/tape/threads:4\nerror\n"),
        ]
        for name, log, status, ran, report in cases:
            with self.subTest(name):
                self.assertEqual(findings.tsan_outcome(status, 3000, log, "mine"),
                                 {"status": status, "texts": 3000, "ran": ran, "first_report": report})


if __name__ == "__main__":
    unittest.main()
