"""The guide's decision table for this machine: measures the rows the committed table weighs (the
rows left once each kind of user's needs are applied) on this machine, on the tape or on a file of
one's own prices, and prints this machine's table beside the committed one, where they differ and
how sure each place is. Nothing it measures is written into the committed results.

    python3 -m tools.measure.what_to_pick [--prices=FILE] [--quick] [--build=DIR] [--out=DIR]
                                          [--budget=smoke]

Without --quick the rows are timed as the committed run times them (ten repetitions); --quick
takes three repetitions of less time each, two compiles a unit, fewer latency parses, within five
minutes on a machine like the committed one's. --budget=smoke (the test command's) times only the
picks and runners-up, two repetitions each, in seconds, and compiles nothing: a run to show that
the measuring and the tables work, no figure to rely on. Progress goes to stderr, the tables to
stdout.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

from tools.measure import companion_rows
from tools.render import companion_tables, decision_table, verdicts

SKIPPED = 77  # the test command's "skipped"
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RESULTS = "bench/companion/results/"

# (repetitions, min time a repetition in s, latency parses a row, compiles a unit or 0, every row weighed)
BUDGETS = {
    "full": (10, 0.2, 1000000, 3, True),
    "quick": (3, 0.05, 200000, 2, True),  # two compiles: a range to tie by
    "smoke": (2, 0.01, 20000, 0, False),
}


def say(text):
    print(text, file=sys.stderr, flush=True)


def usable_processors():
    """The processors this process may run on, as nproc counts them."""
    try:
        return sorted(os.sched_getaffinity(0))
    except AttributeError:  # not Linux: every processor the system reports
        return list(range(os.cpu_count() or 1))


def committed(root):
    return verdicts.load(root, companion_tables.load(root))


def weighed_rows(picks, every):
    """The rows the committed table weighs: those left by some kind's needs; with every=False only
    the picks, the runners-up and the rows that tie with them."""
    rows = []
    for decision in picks.decisions():
        chosen = decision["left"] if every else [s for s in [decision["pick"], decision["second"]] + decision["ties"]
                                                 + decision.get("second_ties", []) if s is not None]
        if decision.get("closest"):
            chosen = chosen + [decision["closest"][0]]
        rows += [s.name for s in chosen if s.name not in rows]
    return [name for name in picks.rows if name in rows]


def run(command, label, log):
    """Runs a measuring command, its console output passed on as progress, and fails loudly."""
    say("  $ " + " ".join(command))
    started = time.monotonic()
    done = threading.Event()

    def beat():
        # A step that prints nothing for a while (the compiles) still says it is at work.
        while not done.wait(15):
            say("    ... %s: %.0f s" % (label, time.monotonic() - started))
    threading.Thread(target=beat, daemon=True).start()
    with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, cwd=ROOT) as process:
        for line in process.stdout:
            log.write(line)
            if "_median" in line or line.startswith(("Running", "  ")) or "threads:" in line:
                say("    " + line.rstrip()[:110])
    done.set()
    if process.returncode != 0:
        sys.exit("what_to_pick: %s failed (exit %d); its output is in %s" % (label, process.returncode, log.name))
    say("  %s: %.0f s" % (label, time.monotonic() - started))


def filter_of(rows, suffix):
    return "^(%s)/%s" % ("|".join(rows), suffix)


def measure(arguments, rows, out, budget):
    """Runs the tape (or the file), the threads, the latency and the build of `rows`; returns the
    paths of what it wrote."""
    repetitions, min_time, parses, compiles, _ = BUDGETS[budget]
    program = os.path.join(arguments.build, "bench/companion/price_companion_benchmark")
    if not os.access(program, os.X_OK):
        # A build without the companion benchmark: nothing to measure, said, not failed.
        say("what_to_pick: no %s: build it first (cmake --preset release && cmake --build --preset release)"
            % program)
        sys.exit(SKIPPED)
    processors = usable_processors()
    core = str(processors[-1])
    common = ["--benchmark_repetitions=%d" % repetitions, "--benchmark_min_time=%g" % min_time]
    source = ["--prices=" + arguments.prices] if arguments.prices else []
    on = "[^/]+" if arguments.prices else "tape"
    paths = {name: os.path.join(out, name + ".json") for name in ("run", "threads", "latency", "tally", "build")}
    steps = 4 if compiles else 3
    log = open(os.path.join(out, "measuring.log"), "w", encoding="utf-8")
    say("[1/%d] one thread, pinned to processor %s: %d rows on %s, %d repetitions of %g s"
        % (steps, core, len(rows), arguments.prices or "the tape", repetitions, min_time))
    command = ["taskset", "-c", core, program] + source + common + [
        "--benchmark_filter=" + filter_of(rows, on + "$"), "--benchmark_out=" + paths["run"],
        "--benchmark_out_format=json"]
    if arguments.prices:
        command.append("--tally_out=" + paths["tally"])
    run(command, "the one-thread rows", log)
    threaded = [row for row in rows if not companion_rows_of(row).get("not_reentrant")]
    say("[2/%d] threads: %d reentrant rows on 1, 2, 4, 8 and all %d usable processors (nproc)"
        % (steps, len(threaded), len(processors)))
    run([program, "--threads"] + source + common + [
        "--benchmark_filter=" + filter_of(threaded, on + "/threads:"), "--benchmark_out=" + paths["threads"],
        "--benchmark_out_format=json"], "the threaded rows", log)
    say("[3/%d] latency: %d parses a row, one thread pinned" % (steps, parses))
    run([program, "--latency", "--latency_parses=%d" % parses, "--latency_out=" + paths["latency"]] + source,
        "the latency rows", log)
    if compiles:
        say("[4/%d] build: every unit of %d rows compiled %d time%s with g++, one at a time, and its headers "
            "alone as often: about %.0f s at the committed machine's compile times"
            % (steps, len(rows), compiles, "s" if compiles > 1 else "", compiles * committed_compile_seconds(rows)))
        only = sum((["--only", row] for row in rows), [])
        run([sys.executable, "-m", "tools.measure.measure_build_cost", "--build-dir", arguments.build,
             "--compilers", "g++", "--runs", str(compiles), "--json", paths["build"]] + only,
            "the compiles", log)
    log.close()
    return paths


def committed_compile_seconds(rows):
    """The committed build's seconds for one round of the units of `rows` and their headers alone."""
    report = read(os.path.join(ROOT, RESULTS, "build_cost.json"))
    wanted = {unit for row in rows for unit in decision_table.every_unit(
        companion_rows_of(row), {entry["name"]: entry["units"] for entry in report.get("shared", [])})}
    return sum(sorted(unit["seconds"])[len(unit["seconds"]) // 2] + sorted(unit["headers_alone"]["seconds"])[
        len(unit["headers_alone"]["seconds"]) // 2] for unit in report["units"]
        if unit["compiler"] == "g++" and unit["unit"] in wanted)


def companion_rows_of(row):
    return next((entry for entry in companion_rows.rows() if entry["name"] == row), {})


def read(path):
    with open(path, encoding="utf-8") as file:
        return json.load(file)


def this_machine(paths, base, arguments):
    """This machine's Picks: its own figures where it measured them, the committed ones where a
    figure does not depend on the machine (allocations, exactness, the tally of the tape's file)."""
    results = companion_tables.Results(paths["run"])
    where = "the tape"
    if arguments.prices:
        name = os.path.basename(arguments.prices)
        where = "`%s`" % name
        results.rows = {(row, "tape" if input_name != "tape" else input_name): cell
                        for (row, input_name), cell in results.rows.items()}
    for (row, input_name), cell in results.rows.items():
        counted = base.companion.rows.get((row, "tape"), {})
        if "allocations" in counted:
            cell["allocations"] = counted["allocations"]
    build = read(paths["build"]) if os.path.exists(paths["build"]) else base.build_cost
    tally = read(paths["tally"]) if os.path.exists(paths["tally"]) else base.tally
    threads = read(paths["threads"])
    latency = read(paths["latency"])
    latency["rows"] = [row for row in latency["rows"] if row["name"] in {r for r, _ in results.rows}]
    exactness = read(os.path.join(ROOT, verdicts.EXACTNESS))
    picks = decision_table.picks(os.path.join(ROOT, verdicts.ROW_LIST), results, build, threads, latency, tally,
                                 exactness)
    picks.where = where
    return picks, build is base.build_cost


def compare(base_picks, mine):
    """The two tables side by side: one line a kind of user, where they differ and how sure this
    machine's place is."""
    lines = ["| Who you are | Committed: pick, runner-up | This machine: pick, runner-up | The same? "
             "| How sure, this machine |", "|---|---|---|---|---|"]
    for old, new in zip(base_picks.decisions(), mine.decisions()):
        def names(decision):
            pick = decision["pick"].name if decision["pick"] else "none"
            second = decision["second"].name if decision["second"] else "none"
            return pick, second
        before, after = names(old), names(new)
        tied_pick = {s.name for s in new["ties"]}
        tied_second = {s.name for s in new.get("second_ties", [])} | tied_pick
        if before == after:
            same = "yes"
        elif before[0] != after[0]:
            same = "the pick differs" + (", within a tie" if before[0] in tied_pick else "")
        else:
            same = "the runner-up differs" + (", within a tie" if before[1] in tied_second else "")
        lines.append("| %s | `%s`, `%s` | `%s`, `%s` | %s | %s |" % (
            old["who"].split(":")[0], before[0], before[1], after[0], after[1], same, decision_table.how_sure(new)))
    return "\n".join(lines)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--prices", help="a file of prices, one a line, timed in place of the tape")
    parser.add_argument("--quick", action="store_true", help="within five minutes: fewer, shorter repetitions")
    parser.add_argument("--budget", choices=sorted(BUDGETS), help="full, quick or smoke (the test command's)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"), help="the Release build")
    parser.add_argument("--out", help="where the measured files go (a new temporary folder unless told)")
    arguments = parser.parse_args(argv)
    budget = arguments.budget or ("quick" if arguments.quick else "full")
    if arguments.prices and not os.path.isfile(arguments.prices):
        sys.exit("what_to_pick: no file %s" % arguments.prices)
    if arguments.prices:
        arguments.prices = os.path.abspath(arguments.prices)
    started = time.monotonic()
    base = committed(ROOT)
    rows = weighed_rows(base.picks, BUDGETS[budget][4])
    out = arguments.out or tempfile.mkdtemp(prefix="what-to-pick-")
    os.makedirs(out, exist_ok=True)
    say("what-to-pick: %s budget, %d rows the committed table weighs, %d usable processors; files in %s"
        % (budget, len(rows), len(usable_processors()), out))
    paths = measure(arguments, rows, out, budget)
    mine, build_committed = this_machine(paths, base, arguments)
    print("## This machine\n")
    if budget == "smoke":
        print("A smoke run (seconds of measuring, the picks and runners-up only): no figure to rely on.\n")
    if build_committed:
        print("Build time: not measured here; the committed compile times stand in.\n")
    print(decision_table.table(mine) + "\n")
    print("## Committed (bench/companion/README.md)\n")
    print(decision_table.table(base.picks) + "\n")
    print("## Where they differ\n")
    print(compare(base.picks, mine))
    say("what-to-pick: %.0f s in all" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
