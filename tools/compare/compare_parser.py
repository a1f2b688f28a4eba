"""A user's parser beside the companion's rows, run by scripts/compare-parser.sh (its header says what
the run does, its options and its exit statuses).

    python3 -m tools.compare.compare_parser PATH.cpp FUNCTION [OPTION...]   # the root on PYTHONPATH

The stages run in order, each a line on standard error; every figure goes through a JSON file of
build/compare-FUNCTION, which tools/render/parser_report.py turns into the report and the verdict.
The counting and the build cost run as programs of their own: their compilers and valgrind write
to the logs of the folder, which a redirection inside this process would not reach.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import threading
import time
import traceback

from tools.compare import exactness_border, findings
from tools.compare.options import UsageError, check_claim, full_run_command, parse, working_directory
from tools.measure import companion_rows
from tools.render import parser_report

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# The wrapper names itself here, so that every message starts with the command the user typed.
PROGRAM_VARIABLE = "PRICE_COMPARE_PROGRAM"
MEASURES = ("timings", "latency", "counts", "exactness", "threads", "tsan", "build_cost")
EXACTNESS_SAMPLES = "2000"
TSAN_TEXTS = 3000
SIGNATURE = "bool {0}(char const*, char const*, std::int64_t&)"
# A rough plan of the run, for the time left: the seconds of each stage, from its key to the end.
STAGE_ORDER = ("release", "agreement", "fuzz", "counts", "timings", "latency", "threads", "build_cost")
MEASURE_SECONDS = {"counts": 60, "timings": 25, "latency": 10, "threads": 10, "build_cost": 5}
LATENCY_PARSES = "300000"


class Finished(Exception):
    """The report is written and its path printed: the run ends with this exit status."""

    def __init__(self, status):
        super().__init__(status)
        self.status = status


def shell_status(returncode):
    """A child's exit status as a shell gives it: 128 + N for a child killed by signal N."""
    return 128 - returncode if returncode < 0 else returncode


def run(arguments, stdout=None, stderr=None, cwd=None, env=None):
    """The command's exit status; stdout and stderr are open files, subprocess.STDOUT or the console.
    A command that cannot be started is 127 (126 when not executable), said where its errors go."""
    sys.stdout.flush()
    sys.stderr.flush()
    try:
        return shell_status(subprocess.run(arguments, stdout=stdout, stderr=stderr, cwd=cwd, env=env).returncode)
    except OSError as error:
        errors = stdout if stderr == subprocess.STDOUT else stderr
        message = "%s: %s\n" % (arguments[0], "command not found" if isinstance(error, FileNotFoundError)
                                else error.strerror)
        if errors is None:
            sys.stderr.write(message)
        else:
            errors.write(message.encode())
            errors.flush()
        return 127 if isinstance(error, FileNotFoundError) else 126


def run_logged(arguments, log, cwd=None, env=None):
    """The command with both its outputs in the file log."""
    with open(log, "wb") as file:
        return run(arguments, stdout=file, stderr=subprocess.STDOUT, cwd=cwd, env=env)


def run_in_turn(commands, log, cwd=None):
    """The commands one after the other into one log, stopping at the first that fails."""
    with open(log, "wb") as file:
        for arguments in commands:
            status = run(arguments, stdout=file, stderr=subprocess.STDOUT, cwd=cwd)
            if status:
                return status
    return 0


def tail(data, lines):
    """The last lines of data, as tail -n gives them."""
    parts = data.split(b"\n")
    ended = data.endswith(b"\n")
    if ended:
        parts.pop()
    return b"\n".join(parts[-lines:]) + (b"\n" if ended else b"")


def first_line(data, word=None):
    """The first line holding word (the first line at all without it), without its newline."""
    lines = data.split(b"\n")
    if word is not None:
        return next((line for line in lines if word in line), None)
    return lines[0]


class Background(threading.Thread):
    """Work that runs while callgrind counts; wait() gives its status."""

    def __init__(self, work):
        super().__init__(daemon=True)
        self.work = work
        self.status = None

    def run(self):
        self.status = self.work()

    def wait(self):
        self.join()
        return self.status


class Comparison:
    def __init__(self, options, program):
        self.options = options
        self.program = program
        self.function = options.function
        self.source = options.source_file
        self.source_name = os.path.basename(options.source_file)
        self.started = int(time.time())
        builds = os.environ.get("PRICE_COMPARE_BUILD_ROOT") or os.path.join(ROOT, "build")
        os.makedirs(builds, exist_ok=True)
        builds = os.path.normpath(os.path.join(working_directory(), builds))
        self.out = builds + "/compare-" + self.function
        self.release = builds + "/compare-release"
        self.fuzz_build = builds + "/compare-fuzz"
        self.tsan_build = builds + "/compare-tsan"
        self.report = self.out + "/report.md"
        self.companion = self.release + "/bench/companion"
        self.hook = ["-DPRICE_EXTRA_PARSER_SOURCE=" + self.source, "-DPRICE_EXTRA_PARSER_FUNCTION=" + self.function,
                     "-DPRICE_EXTRA_PARSER_NOT_REENTRANT=" + ("ON" if options.not_reentrant else "OFF")]
        self.parallel = "-j" + options.jobs
        # The Python tools that run as programs: modules of the package, from any folder.
        inherited = os.environ.get("PYTHONPATH", "")
        self.tool_environment = dict(os.environ, PYTHONPATH=ROOT + (":" + inherited if inherited else ""))

    def path(self, name):
        return self.out + "/" + name

    def elapsed(self):
        return int(time.time()) - self.started

    def planned(self, key):
        left = 0
        for step in STAGE_ORDER[STAGE_ORDER.index(key):]:
            if step == "release":
                left += 15 if os.access(self.companion + "/price_row_agreement", os.X_OK) else 120
            elif step == "agreement":
                left += 5
            elif step == "fuzz":
                left += 15 if os.access(self.fuzz_build + "/fuzz/field_fuzzer", os.X_OK) else 150
                left += int(self.options.seconds)
            elif not self.options.quick:
                left += MEASURE_SECONDS[step]
        return left

    def stage(self, key, title):
        """The stage's title, the seconds so far and those left, on standard error."""
        self.say("== %s (at %d s, about %d s left)" % (title, self.elapsed(), self.planned(key)))

    def say(self, text):
        print(text, file=sys.stderr, flush=True)

    def say_bytes(self, data):
        sys.stderr.flush()
        sys.stderr.buffer.write(data)
        sys.stderr.buffer.flush()

    def record(self, stage, status, why, log=None):
        """One line of the report's list of stages; a fatal one carries the end of its log."""
        entry = {"stage": stage, "status": status, "why": why}
        if log is not None:
            entry.update(fatal=True, message=findings.read_text(log)[-6000:])
        with open(self.path("stages.json"), "a", encoding="utf-8") as file:
            file.write(json.dumps(entry) + "\n")

    def skip(self, name, why):
        """A measurement not made, for the report."""
        self.write(name, json.dumps({"skipped": why}) + "\n")

    def write(self, name, text):
        with open(self.path(name), "w", encoding="utf-8") as file:
            file.write(text)

    def finish(self):
        verdict = 0
        try:
            verdict = parser_report.main(["parser_report", self.out, self.report])
        except Exception:  # a results file of another shape: not a verdict of 1
            traceback.print_exc()
            verdict = 2
        # A renderer that fails writes no report: that is no verdict on the parser.
        if not os.path.isfile(self.report) or verdict > 2:
            self.say("%s: the report could not be written (status %d)" % (self.program, verdict))
            verdict = 2
        else:
            # What the exit status stands for: the verdict on what was checked, and what was not.
            try:
                self.say(parser_report.console_verdict(self.out, verdict))
            except Exception:
                traceback.print_exc()
        print(self.report, flush=True)
        raise Finished(verdict)

    def fail(self, stage, log):
        """A stage without which the parser cannot be compared."""
        with open(log, "rb") as file:
            self.say_bytes(tail(file.read(), 40))
        self.record(stage, "failed", "see " + log, log)
        self.finish()

    def wanted(self, measure):
        """False when --skip names the measure, its file then saying so."""
        if measure not in self.options.skipped:
            return True
        self.skip(measure + ".json", "--skip=" + measure)
        if measure == "threads":
            self.skip("tsan.json", "--skip=threads")
        return False

    def timed(self, label, arguments, log, env=None):
        """The command into its log, its wall time on standard error."""
        start = self.elapsed()
        status = run_logged(arguments, log, env=env)
        self.say("   %s: %d s" % (label, self.elapsed() - start))
        return status

    def tool(self, module, *arguments):
        return [sys.executable, "-m", module, *arguments]

    def compare(self):
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out, exist_ok=True)
        self.write("run.json", json.dumps({"quick": self.options.quick, "mixed_sign": self.options.mixed_sign,
                                           "full_run": full_run_command(self.options, self.program)}) + "\n")
        self.check_signature()
        self.build_release()
        crashed = self.agreement()
        crashed = self.fuzz(crashed)
        if self.options.quick or crashed:
            why = ("--quick: the agreement and 10 s of fuzzing only" if self.options.quick
                   else "%s crashes: its rows cannot be run" % self.function)
            for measure in MEASURES:
                self.skip(measure + ".json", why)
            self.record("measurements", "skipped", why)
            self.finish()
        self.measure()
        self.record("measurements", "done", "at %d s" % self.elapsed())
        self.finish()

    def check_signature(self):
        """The name and the signature, from the file alone: a one-line answer before the long build."""
        function, name = self.function, self.source_name
        self.stage("release", "checking %s in %s" % (function, name))
        probe = self.path("probe")
        os.makedirs(probe, exist_ok=True)
        cxx = os.environ.get("CXX") or "c++"
        compile_log = probe + "/compile.log"
        if run_logged([cxx, "-std=c++17", "-c", self.source, "-o", probe + "/user.o"], compile_log):
            with open(compile_log, "rb") as file:
                log = file.read()
            line = first_line(log, b"error")
            self.say_bytes(("%s: %s does not compile on its own: " % (self.program, name)).encode()
                           + (line if line is not None else first_line(log)) + b"\n")
            self.fail("compiling %s alone" % name, compile_log)
        with open(probe + "/probe.cpp", "w", encoding="utf-8", errors="surrogateescape") as file:
            file.write('#include <cstdint>\n#include "%s"\n'
                       "bool (*const price_probe)(char const*, char const*, std::int64_t&) = &%s;\n"
                       % (self.source, function))
        signature_log = probe + "/signature.log"
        if run_logged([cxx, "-std=c++17", "-fsyntax-only", probe + "/probe.cpp"], signature_log):
            with open(self.source, "rb") as file:
                named = re.search(rb"\b" + function.encode() + rb"\b", file.read())
            if not named:
                self.say("%s: %s defines no function named %s" % (self.program, name, function))
                with open(signature_log, "a", encoding="utf-8") as file:
                    file.write("%s defines no function named %s\n" % (name, function))
            else:
                with open(signature_log, "rb") as file:
                    line = first_line(file.read(), b"error")
                self.say_bytes(("%s: %s is not bool %s(char const* first, char const* last, std::int64_t& units): "
                                % (self.program, function, function)).encode() + (line or b"") + b"\n")
            self.fail("checking the name and signature of %s" % function, signature_log)
        # The mangled name of bool FUNCTION(char const*, char const*, std::int64_t&) at namespace scope.
        symbols = subprocess.run(["nm", "-C", probe + "/user.o"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) \
            if shutil.which("nm") else None
        defined = re.compile(rb" T " + function.encode() + rb"\(char const\*, char const\*, (long|long long)&\)$",
                             re.M)
        if symbols is None or symbols.returncode != 0 or not defined.search(symbols.stdout):
            self.say("%s: %s is not defined with external linkage in %s (static, inline, in a namespace or only "
                     "declared?)" % (self.program, function, name))
            symbols_log = probe + "/symbols.log"
            run_logged(["nm", "-C", probe + "/user.o"], symbols_log)
            with open(symbols_log, "a", encoding="utf-8") as file:
                file.write("%s: no external definition of %s among the symbols above\n"
                           % (function, SIGNATURE.format(function)))
            self.fail("finding the definition of %s" % function, symbols_log)
        self.record("name and signature", "done", "%s, defined in %s" % (SIGNATURE.format(function), name))

    def build_release(self):
        self.stage("release", "building %s into the companion (Release, %s, %s jobs)"
                   % (self.function, self.release, self.options.jobs))
        log = self.path("build.log")
        if run_in_turn([["cmake", "--preset", "release", "-B", self.release, *self.hook, "-DPRICE_BUILD_TESTS=OFF"],
                        ["cmake", "--build", self.release, self.parallel, "--target", "price_row_agreement",
                         "price_companion_benchmark", "price_exactness", "make_price_tape"]], log, cwd=ROOT):
            self.fail("Release build", log)
        self.record("Release build", "done", self.release)

    def agreement(self):
        """True when the row crashed on a text, which crash.json then names."""
        prices = self.options.prices
        self.stage("agreement", "agreement with parse_spirit_quick_new: built-in inputs, notation texts, tape"
                   + (", " + prices if prices else ""))
        arguments = [self.companion + "/price_row_agreement", "--row=" + self.function,
                     "--notations=" + self.options.notations, "--mixed-sign=" + self.options.mixed_sign] + \
            (["--prices=" + prices] if prices else [])
        results, log = self.path("agreement.json"), self.path("agreement.log")
        with open(results, "wb") as answers, open(log, "wb") as errors:
            status = run(arguments, stdout=answers, stderr=errors)
        if status > 128:
            os.remove(results)
            self.write("crash.json", json.dumps(findings.agreement_crash(findings.read_text(log), status)) + "\n")
            self.record("agreement", "done", "%s crashed (status %d); the fuzzer below names the frame"
                        % (self.function, status))
            return True
        if status > 1:
            os.remove(results)
            self.fail("agreement run", log)
        self.record("agreement", "done", "exit %d" % status)
        return False

    def fuzz(self, crashed):
        """True when the row crashed, in the agreement run or under the fuzzer."""
        seconds, jobs = self.options.seconds, self.options.jobs
        self.stage("fuzz", "field fuzzer, %s s (clang++-14, sanitizers, %s, %s jobs)"
                   % (seconds, self.fuzz_build, jobs))
        log = self.path("fuzz_build.log")
        if run_in_turn([["cmake", "--preset", "fuzz", "-B", self.fuzz_build, *self.hook],
                        ["cmake", "--build", self.fuzz_build, self.parallel, "--target", "field_fuzzer"]],
                       log, cwd=ROOT):
            self.record("field fuzzer", "skipped", "its build failed (clang-14 and libFuzzer missing? see %s)" % log)
            self.skip("fuzz.json", "its build failed (see %s)" % log)
            return crashed
        folder = self.path("fuzz")
        os.makedirs(folder + "/corpus", exist_ok=True)
        run([self.companion + "/price_row_agreement", "--write-seeds=" + folder + "/corpus"])
        environment = dict(os.environ, PRICE_FIELD_FUZZER_NOTATIONS=self.options.notations,
                           PRICE_FIELD_FUZZER_MIXED_SIGN=self.options.mixed_sign,
                           PRICE_FIELD_FUZZER_SUMMARY=folder + "/summary.json")
        status = run_logged([self.fuzz_build + "/fuzz/field_fuzzer", "-max_total_time=" + seconds, "-max_len=1024",
                             "-timeout=10", "-rss_limit_mb=2048", "-print_final_stats=1",
                             "-artifact_prefix=" + folder + "/", "-dict=" + ROOT + "/fuzz/price.dict",
                             folder + "/corpus", ROOT + "/fuzz/corpus", ROOT + "/fuzz/field_corpus"],
                            folder + "/fuzz.log", env=environment)
        summary, crash = findings.fuzz_outcome(folder, status, seconds, self.source, self.function, crashed)
        if crash is not None:
            self.write("crash.json", json.dumps(crash))
        self.write("fuzz.json", json.dumps(summary, indent=1))
        self.record("field fuzzer", "done", "exit %d, %s s planned" % (status, seconds))
        return crashed or os.path.isfile(self.path("crash.json"))

    def measure(self):
        function, out = self.function, self.out
        try:
            field = companion_rows.field()
        except Exception:  # the rows' manifest unread: the user's row is measured alone
            traceback.print_exc()
            field = []
        pattern = "^(%s|%s)/" % (function, "|".join(field))
        try:
            floors = companion_rows.floors()
        except Exception:  # the rows' manifest unread: no floor to set the rows beside
            floors = []
        # The timings set the rows beside the floor too: a parse's cost over that of reading its bytes.
        timed_pattern = "^(%s)/" % "|".join([function] + field + floors)
        benchmark = self.companion + "/price_companion_benchmark"

        # The exactness program and the ThreadSanitizer build take a core and the jobs while callgrind
        # counts, which no load moves; the timings wait for both.
        self.stage("counts", "exactness border, instructions and allocations under callgrind")
        exactness = None
        if self.wanted("exactness"):
            exactness = Background(lambda: run_logged(
                [self.release + "/bench/exactness/price_exactness", "--samples", EXACTNESS_SAMPLES,
                 "--results", self.path("exactness_run.json")], self.path("exactness.log")))
            exactness.start()
        tsan = None
        if not self.options.not_reentrant and self.wanted("threads"):
            tsan = Background(lambda: run_in_turn(
                [["cmake", "--preset", "tsan", "-B", self.tsan_build, *self.hook, "-DPRICE_BUILD_TESTS=OFF"],
                 ["cmake", "--build", self.tsan_build, self.parallel, "--target", "price_companion_benchmark",
                  "make_price_tape"]], self.path("tsan_build.log"), cwd=ROOT))
            tsan.start()
        if not self.wanted("counts"):
            pass
        elif run_in_turn([["cmake", "--build", self.release, self.parallel, "--target", "price_companion_counts"]],
                         self.path("counts_build.log")) == 0:
            if self.timed("callgrind", self.tool("tools.measure.count_instructions", self.companion
                                                 + "/price_companion_counts", self.path("counts.json"),
                                                 "--benchmark_filter=" + pattern),
                          self.path("counts.log"), env=self.tool_environment):
                self.skip("counts.json", "count_instructions failed; price_companion_counts counts no row that reads"
                          " a built-in text otherwise than the reference (see %s/counts.log)" % out)
        else:
            self.skip("counts.json", "price_companion_counts was not built (valgrind/callgrind.h missing? see "
                      "%s/counts_build.log)" % out)
        if exactness is None:
            pass
        elif exactness.wait() == 0:
            if not self.read_exactness_border([self.path("exactness_run.json"), self.path("exactness.json"),
                                          EXACTNESS_SAMPLES, function, *field]):
                self.skip("exactness.json", "the exactness results could not be read (see %s/exactness_run.json)" % out)
        else:
            self.skip("exactness.json", "price_exactness failed (see %s/exactness.log)" % out)
        tsan_built = tsan is not None and tsan.wait() == 0

        self.stage("timings", "median ns per parse beside the field")
        if self.wanted("timings"):
            if self.timed("timings", [benchmark, "--benchmark_filter=" + timed_pattern, "--benchmark_repetitions=5",
                                      "--benchmark_min_time=0.05", "--benchmark_out=%s/timings.json" % out,
                                      "--benchmark_out_format=json"], self.path("timings.log")):
                self.skip("timings.json", "price_companion_benchmark failed (see %s/timings.log)" % out)

        if self.wanted("latency"):
            self.stage("latency", "latency of one parse, p50 to p99.9, beside hand_written")
            self.latency(benchmark)

        if tsan is not None:
            self.stage("threads", "threaded rows, then ThreadSanitizer on them")
            if self.timed("threads", [benchmark, "--threads", "--benchmark_filter=^(%s|hand_written)/" % function,
                                      "--benchmark_repetitions=3", "--benchmark_min_time=0.05",
                                      "--benchmark_out=%s/threads.json" % out, "--benchmark_out_format=json"],
                          self.path("threads.log")):
                self.skip("threads.json", "price_companion_benchmark --threads failed (see %s/threads.log)" % out)
            if tsan_built:
                self.thread_sanitizer()
            else:
                self.skip("tsan.json", "its build failed (see %s/tsan_build.log)" % out)
        elif self.options.not_reentrant:
            self.skip("threads.json", "--not-reentrant: the row runs on one thread only")
            self.skip("tsan.json", "--not-reentrant")

        if self.wanted("build_cost"):
            self.stage("build_cost", "build cost of %s" % self.source_name)
            if self.timed("build cost", self.tool("tools.compare.build_cost", self.release, self.source,
                                                  self.path("build_cost.json")),
                          self.path("build_cost.log"), env=self.tool_environment):
                self.skip("build_cost.json", "build_cost failed (see %s/build_cost.log)" % out)

    def latency(self, benchmark):
        """Every parse of a short tape timed on its own, every row (a few seconds in all); the report
        keeps the user's row and hand_written."""
        tape, results = self.path("latency_tape.txt"), self.path("latency_run.json")
        with open(tape, "wb") as file:
            status = run([self.companion + "/make_price_tape", str(TSAN_TEXTS)], stdout=file)
        if status == 0:
            status = self.timed("latency", [benchmark, "--prices=" + tape, "--latency",
                                            "--latency_parses=" + LATENCY_PARSES, "--latency_out=" + results],
                                self.path("latency.log"))
        if status or not os.path.isfile(results):
            self.skip("latency.json", "price_companion_benchmark --latency failed (see %s/latency.log)" % self.out)
            return
        with open(results, encoding="utf-8") as file:
            latency = json.load(file)
        kept = {"texts": TSAN_TEXTS, "rows": [r for r in latency.get("rows", [])
                                              if r.get("name") in (self.function, "hand_written")]}
        self.write("latency.json", json.dumps(kept, indent=1) + "\n")

    def read_exactness_border(self, arguments):
        """tools.compare.exactness_border on the exactness program's results; False when it fails."""
        try:
            exactness_border.main(["exactness_border", *arguments])
        except SystemExit as stop:
            if stop.code in (None, 0):
                return True
            if isinstance(stop.code, str):
                self.say(stop.code)
            return False
        except Exception:
            traceback.print_exc()
            return False
        return True

    def thread_sanitizer(self):
        tape = self.path("tsan_tape.txt")
        with open(tape, "wb") as file:
            status = run([self.companion + "/make_price_tape", str(TSAN_TEXTS)], stdout=file)
        if status:
            # No tape, no run: the run stops here, without a report, as on any failure nobody foresaw.
            raise SystemExit(status)
        log = self.path("tsan.log")
        status = self.timed("ThreadSanitizer", [self.tsan_build + "/bench/companion/price_companion_benchmark",
                                                "--prices=" + tape, "--threads",
                                                "--benchmark_filter=^%s/" % self.function,
                                                "--benchmark_min_time=0.01", "--benchmark_repetitions=1"], log)
        self.write("tsan.json", json.dumps(findings.tsan_outcome(status, TSAN_TEXTS, findings.read_text(log),
                                                                 self.function)) + "\n")


def main(arguments):
    program = os.environ.pop(PROGRAM_VARIABLE, "python3 -m tools.compare.compare_parser")
    try:
        options = parse(arguments, program)
        # The claim before the long build: a name it does not know, or a class it would excuse.
        check_claim(options, program)
    except UsageError as error:
        print(error, file=sys.stderr)
        return 2
    try:
        Comparison(options, program).compare()
    except Finished as finished:
        return finished.status
    except KeyboardInterrupt:
        return 130
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
