#!/usr/bin/env python3
"""Plants each fault of fuzz/planted_faults/ (a one-line patch) in a scratch copy of the tree, and
tells which checks catch it: the tests of a release build (CTest, as scripts/run-tests.sh runs
them), each libFuzzer target run as .ci/stages/30-fuzz.sh runs it (its seeds, its dictionary, its
time), and the field fuzzer's pass over its seeds at full length. A patch that no longer applies
is reported as such (patch(1) must apply it exactly, without fuzz), so that it can be written again against the code as it is now.

The scratch tree and its two builds live in build/planted-faults/ and are kept from run to run: a
fault costs the rebuild of what it touches. Run by scripts/plant-faults.sh."""
import argparse
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
FAULTS = ROOT / "fuzz" / "planted_faults"

# Each fuzzer as CI runs it: seconds, -max_len, further arguments, seed folders.
FUZZERS = {
    "price_fuzzer": (60, 512, ["-dict=fuzz/price.dict"], ["fuzz/corpus"]),
    "field_fuzzer": (60, 1024, ["-dict=fuzz/price.dict"], ["fuzz/corpus", "fuzz/field_corpus"]),
    "price_file_fuzzer": (30, 135000, [], ["fuzz/file_corpus"]),
    "prefix_fuzzer": (60, 512, ["-dict=fuzz/price.dict"], ["fuzz/corpus"]),
}
# Long enough for every committed seed: the 32 KiB text that std::regex once overflowed on.
SEED_PASS_MAX_LEN = 40000
# A measured result is older than any planted fault: it tells nothing about one.
SKIPPED_TESTS = "^results_match_code$"
INITED = re.compile(r"\sINITED\s")
# A fault whose first line names the tsan stage is a data race: it is run as that stage runs,
# in a ThreadSanitizer build of its own (configured the first time such a fault is planted).
TSAN_TARGETS = ["concurrency_test", "make_price_tape", "price_companion_benchmark", "price_threaded_rows_test",
                "price_workloads_test"]
TSAN_TESTS = "^Concurrency\\.|^companion_threaded_run$|^ThreadedRows\\.|^TextAgreementTest\\."
PATCH = ["patch", "-p1", "-s", "-f", "-F0", "--no-backup-if-mismatch"]


def run(command, cwd, log=None, check=True):
    with open(log, "w") if log else open(os.devnull, "w") as out:
        done = subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT)
    if check and done.returncode != 0:
        sys.exit(f"plant-faults: {' '.join(map(str, command))} failed" + (f", see {log}" if log else ""))
    return done.returncode


def copy_tree(scratch):
    """The worktree's files, committed or not, into `scratch`; files that did not change keep their
    times, so the builds there stay up to date."""
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=ROOT,
                            capture_output=True, check=True).stdout.split(b"\0")
    wanted = set()
    for entry in listed:
        if not entry:
            continue
        relative = entry.decode()
        source = ROOT / relative
        if not source.is_file():
            continue
        wanted.add(relative)
        target = scratch / relative
        if target.exists() and target.read_bytes() == source.read_bytes():
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(source, target)
    for path in scratch.rglob("*"):
        if path.is_file() and path.relative_to(scratch).as_posix() not in wanted:
            path.unlink()


def header(patch):
    return patch.read_text().splitlines()[0]


def fuzz_in_parallel(scratch, build, fuzzers, scale, logs):
    """Runs the fuzzers at once, each as CI does (its time times `scale`); the first to stop on a
    fault stops the others. Returns (fuzzer, seconds, during the seeds) or None."""
    running = {}
    start = time.monotonic()
    for name in fuzzers:
        seconds, max_len, extra, seeds = FUZZERS[name]
        corpus = build / f"corpus-{name}"
        shutil.rmtree(corpus, ignore_errors=True)
        corpus.mkdir(parents=True)
        log = logs / f"{name}.log"
        command = [str(build / "fuzz" / name), f"-max_total_time={max(1, round(seconds * scale))}",
                   f"-max_len={max_len}", "-timeout=10", "-rss_limit_mb=2048",
                   f"-artifact_prefix={logs}/{name}-", str(corpus)] + extra + seeds
        # A fuzzer stopped by a signal ends in the middle of an input: price_file_fuzzer's file
        # for it is then left in TMPDIR, the fault's log folder.
        environment = dict(os.environ, TMPDIR=str(logs))
        running[name] = (subprocess.Popen(command, cwd=scratch, stdout=open(log, "w"), stderr=subprocess.STDOUT,
                                          start_new_session=True, env=environment), log)
    caught = None
    while running:
        for name, (process, log) in list(running.items()):
            code = process.poll()
            if code is None:
                continue
            del running[name]
            if code != 0 and caught is None:
                text = log.read_text(errors="replace")
                # libFuzzer writes "#N<TAB>INITED cov: ..." once the seeds are loaded: a stop
                # before that line was on the seeds, after it while fuzzing.
                caught = (name, time.monotonic() - start, INITED.search(text) is None)
                for other, _ in running.values():
                    os.killpg(other.pid, signal.SIGTERM)
        time.sleep(0.2)
    return caught


def first_report_line(log):
    for line in log.read_text(errors="replace").splitlines():
        if line.startswith(("field_fuzzer:", "price_file_fuzzer:", "price_fuzzer:")) or "runtime error:" in line \
                or line.startswith("==") and "ERROR" in line:
            return line.strip()[:110]
    return ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("faults", nargs="*", help="names of fuzz/planted_faults/*.patch (default: all)")
    parser.add_argument("--scale", type=float, default=1.0,
                        help="the fuzzers' CI times multiplied by this (0.2: 12 s for the field fuzzer)")
    parser.add_argument("--no-tests", action="store_true", help="build and run only the fuzzers")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)),
                        help="compiles at once (default: the CPUs this process may use)")
    parser.add_argument("--list", action="store_true", help="list the faults and what should catch them")
    parser.add_argument("--check", action="store_true",
                        help="only tell whether each patch still applies to the tree as it is (seconds, no build)")
    args = parser.parse_args()

    patches = sorted(FAULTS.glob("*.patch"))
    if args.faults:
        by_name = {p.stem: p for p in patches}
        unknown = [name for name in args.faults if name not in by_name]
        if unknown:
            sys.exit(f"plant-faults: no such fault: {', '.join(unknown)}")
        patches = [by_name[name] for name in args.faults]
    if args.list:
        for patch in patches:
            print(f"{patch.stem}\n    {header(patch)}")
        return 0
    if args.check:
        stale = [patch.stem for patch in patches
                 if run(PATCH + ["--dry-run", "-i", str(patch)], ROOT, check=False) != 0]
        for name in stale:
            print(f"plant-faults: {name} no longer applies to the code: write it anew", file=sys.stderr)
        return 1 if stale else 0

    base = ROOT / "build" / "planted-faults"
    scratch = base / "tree"
    fuzz_build = base / "fuzz"
    test_build = base / "tests"
    logs = base / "logs"
    scratch.mkdir(parents=True, exist_ok=True)
    logs.mkdir(parents=True, exist_ok=True)
    copy_tree(scratch)
    jobs = str(args.jobs)

    # The headers that scripts/fetch-newer-headers.sh unpacked into the worktree's build serve the
    # scratch tree too, which has no build/third_party of its own.
    newer_headers = f"-DPRICE_NEWER_HEADERS_DIR={ROOT / 'build' / 'third_party'}"
    configure_fuzz = ["cmake", "-S", str(scratch), "-B", str(fuzz_build), "-G", "Ninja",
                      "-DCMAKE_CXX_COMPILER=clang++-14", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                      "-DPRICE_BUILD_FUZZERS=ON", "-DPRICE_BUILD_TESTS=OFF", "-DPRICE_BUILD_COMPANION=ON",
                      newer_headers]
    configure_tests = ["cmake", "-S", str(scratch), "-B", str(test_build), "-G", "Ninja",
                       "-DCMAKE_BUILD_TYPE=Release", newer_headers]
    fuzz_targets = ["--target"] + list(FUZZERS)

    def build_all(log_folder):
        if run(["cmake", "--build", str(fuzz_build), "-j", jobs] + fuzz_targets, scratch,
               log_folder / "fuzz-build.log", check=False) != 0:
            return "the fuzzers"
        if not args.no_tests and run(["cmake", "--build", str(test_build), "-j", jobs], scratch,
                                     log_folder / "test-build.log", check=False) != 0:
            return "the tests"
        return None

    print("== building the scratch tree in build/planted-faults (the first time takes minutes)", flush=True)
    run(configure_fuzz, scratch, logs / "configure-fuzz.log")
    if not args.no_tests:
        run(configure_tests, scratch, logs / "configure-tests.log")
    if build_all(logs):
        sys.exit(f"plant-faults: the tree does not build without a fault, see {logs}")

    rows = []
    for patch in patches:
        name = patch.stem
        print(f"== {name}: {header(patch)}", flush=True)
        fault_logs = logs / name
        shutil.rmtree(fault_logs, ignore_errors=True)
        fault_logs.mkdir()
        # patch(1) rather than git apply, which inside the worktree would patch the worktree.
        if run(PATCH + ["--dry-run", "-i", str(patch)], scratch, check=False) != 0:
            rows.append((name, "does not apply", "its patch no longer matches the code: write it anew", ""))
            continue
        run(PATCH + ["-i", str(patch)], scratch)
        try:
            started = time.monotonic()
            broken = build_all(fault_logs)
            if broken:
                rows.append((name, "does not build", f"{broken} fail to build with it", ""))
                continue
            build_seconds = time.monotonic() - started
            catchers = []
            if "tsan stage" in header(patch):
                started = time.monotonic()
                tsan_build = base / "tsan"
                if not (tsan_build / "build.ninja").exists():
                    run(["cmake", "-S", str(scratch), "-B", str(tsan_build), "-G", "Ninja",
                         "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DPRICE_SANITIZE_THREAD=ON", newer_headers],
                        scratch, fault_logs / "configure-tsan.log")
                if run(["cmake", "--build", str(tsan_build), "-j", jobs, "--target"] + TSAN_TARGETS, scratch,
                       fault_logs / "tsan-build.log", check=False) != 0:
                    rows.append((name, "does not build", "the tsan build fails with it", ""))
                    continue
                started = time.monotonic()
                environment = dict(os.environ, TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1")
                with open(fault_logs / "tsan.log", "w") as out:
                    code = subprocess.run(["ctest", "--test-dir", str(tsan_build), "-R", TSAN_TESTS,
                                           "--output-on-failure"], cwd=scratch, stdout=out,
                                          stderr=subprocess.STDOUT, env=environment).returncode
                if code != 0:
                    report = next((line.strip()[:110] for line in (fault_logs / "tsan.log").read_text(
                        errors="replace").splitlines() if "ThreadSanitizer" in line), "")
                    catchers.append(f"the tsan stage in {time.monotonic() - started:.0f} s")
                    rows.append((name, "caught", "; ".join(catchers), report))
                    continue
            if not args.no_tests:
                started = time.monotonic()
                code = run(["ctest", "--test-dir", str(test_build), "-j", jobs, "-E", SKIPPED_TESTS,
                            "--output-on-failure"], scratch, fault_logs / "ctest.log", check=False)
                if code != 0:
                    failed = [line.split(" - ", 1)[1].split(" (")[0].strip()
                              for line in (fault_logs / "ctest.log").read_text(errors="replace").splitlines()
                              if " - " in line and line.strip()[:1].isdigit()]
                    shown = ", ".join(failed[:3]) + (f" and {len(failed) - 3} more" if len(failed) > 3 else "")
                    catchers.append(f"tests ({shown}) in {time.monotonic() - started:.0f} s")
            seed_log = fault_logs / "field_fuzzer-seeds.log"
            started = time.monotonic()
            code = run([str(fuzz_build / "fuzz" / "field_fuzzer"), "-runs=0", f"-max_len={SEED_PASS_MAX_LEN}",
                        f"-artifact_prefix={fault_logs}/seeds-", "fuzz/corpus", "fuzz/field_corpus"], scratch,
                       seed_log, check=False)
            if code != 0:
                catchers.append(f"field_fuzzer's seed pass in {time.monotonic() - started:.1f} s")
            caught = fuzz_in_parallel(scratch, fuzz_build, list(FUZZERS), args.scale, fault_logs)
            detail = ""
            if caught:
                fuzzer, seconds, on_seeds = caught
                catchers.append(f"{fuzzer} {'on its seeds' if on_seeds else 'while fuzzing'}, {seconds:.1f} s")
                detail = first_report_line(fault_logs / f"{fuzzer}.log")
            elif code != 0:
                detail = first_report_line(seed_log)
            rows.append((name, "caught" if catchers else "MISSED", "; ".join(catchers) or "nothing",
                         detail or f"rebuilt in {build_seconds:.0f} s"))
        finally:
            run(PATCH + ["-R", "-i", str(patch)], scratch)

    print("\n| fault | verdict | caught by, after | first report |\n|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(cell.replace("|", "\\|") for cell in row) + " |")
    print(f"\nLogs: {logs}")
    return 0 if all(row[1] == "caught" for row in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
