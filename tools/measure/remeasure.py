"""Measures anew what a change has voided (results_provenance says what), and no more.

    python3 -m tools.measure.remeasure [--core=N] [--min-time=S] RESULTS
        the void rows of one results file of the companion run (run.json, instructions.json,
        prices_file.json), of the threaded rows (threads.json, every core) or of the build cost
        (build_cost.json, beside its baseline), merged into the committed file
    python3 -m tools.measure.remeasure --all [--dry-run] [--core=N]
        every void results file, in order: the threaded runs first, alone, on an otherwise idle
        machine, then the runs pinned to one core; prints what it will run and about how long first
    python3 -m tools.measure.remeasure --missing [--dry-run] [--core=N]
        the rows and inputs of the manifests that results files lack (a row or an input added),
        and no more: each beside the anchors, merged into the committed files

A file's void rows are measured with the rows and inputs it lacks, in the same run.

The timed rows (run.json, threads.json) run beside the anchors (hand_written and the reference,
parse_spirit_quick_new) in the same run, pinned to CORE (13 unless told); the new figures are
merged only when every anchor's new median lies within the spread of its committed repetitions,
since otherwise the machine is not the one the rest of the file was measured on: then it says to
measure the whole file. Counts do not depend on the load: the void rows are counted again and the
anchors' counts must come out as committed (to 1%). The tally of the prices file is deterministic
and takes a second: it is written whole. The build cost of the void rows' techniques is measured
beside its baseline, whose new median compile time must fall within its committed spread. Each file is then stamped with the record of the build
that measured it, and the documents' blocks are rewritten.
"""

import json
import os
import re
import subprocess
import sys
import tempfile

from tools.measure import build_record, results_provenance as provenance
from tools.measure.compact_results import families

ROOT = provenance.ROOT
RESULTS = "bench/companion/results/"
RUN, COUNTS, TALLY = RESULTS + "run.json", RESULTS + "instructions.json", RESULTS + "prices_file.json"
THREADS, BUILD_COST = RESULTS + "threads.json", RESULTS + "build_cost.json"
BY_ROWS = (THREADS, RUN, COUNTS, TALLY, BUILD_COST)
PROGRAMS = build_record.BUILD + "/bench/companion/"
COUNT_TOLERANCE = 0.01

# The order of the final re-measure, each with about how long it takes on this machine (minutes)
# and whether it uses every core.
ORDER = [
    (THREADS, 6, True),
    (RESULTS + "boost_regex_block_cache.json", 4, True),
    (RUN, 15, False), (COUNTS, 0, False), (TALLY, 0, False),  # one script measures the three
    (RESULTS + "latency.json", 3, False),
    ("docs/results/exactness.json", 2, False),
    ("docs/results/toolchains.json", 10, False),
    (BUILD_COST, 12, False),
]
# A void row of the run: about this many seconds a row (its inputs, ten repetitions of 0.2 s);
# of the build cost, a technique's compiles with both compilers.
SECONDS_A_ROW = 20
SECONDS_A_TECHNIQUE = 35


def row_filter(rows, inputs=()):
    """The benchmark filter of `rows` on every input, and of every row on `inputs`."""
    alternatives = []
    if rows:
        alternatives.append("^(%s)/" % "|".join(re.escape(row) for row in sorted(rows)))
    if inputs:
        alternatives.append("^[^/]+/(%s)(/|$)" % "|".join(re.escape(name) for name in sorted(inputs)))
    return "|".join(alternatives)


def medians(benchmarks):
    """{name: median real time} from a run's repetitions."""
    times = {}
    for entry in benchmarks:
        if entry.get("run_type") == "iteration":
            times.setdefault(entry["name"], []).append(entry["real_time"])
    result = {}
    for name, values in times.items():
        values = sorted(values)
        middle = len(values) // 2
        result[name] = values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2
    return result


def spreads(benchmarks):
    """{name: (lowest, highest) real time} of a run's repetitions: a compacted run's min and max
    aggregates, or the repetitions themselves (compact_results.families)."""
    return {name: (figures["min"]["real_time"], figures["max"]["real_time"])
            for name, figures in families(benchmarks).items() if "min" in figures}


def row_of(name):
    return name.split("/", 1)[0]


def input_of(entry):
    name = entry.get("run_name") or entry["name"]
    return name.split("/")[1] if "/" in name else None


def anchors_outside(committed, new, anchors=provenance.ANCHORS):
    """The anchor rows whose new median lies outside their committed spread, as messages; also
    an anchor the new run lacks."""
    spread, now = spreads(committed), medians(new)
    outside = []
    for name, (low, high) in sorted(spread.items()):
        if row_of(name) not in anchors:
            continue
        if name not in now:
            outside.append("%s: not in the new run" % name)
        elif not low <= now[name] <= high:
            outside.append("%s: %.3g ns, committed %.3g - %.3g ns" % (name, now[name], low, high))
    return outside


def merge_run(committed, new, rows, inputs=()):
    """`committed` (a run's JSON) with every entry of `rows`, and every row's entries on `inputs`,
    replaced by the new run's, in place; a row's entries on an input new to it follow its others."""
    def measured_anew(entry):
        return row_of(entry["name"]) in rows or input_of(entry) in inputs
    fresh = {}
    for entry in new["benchmarks"]:
        if measured_anew(entry):
            fresh.setdefault(row_of(entry["name"]), []).append(entry)
    merged, done = [], set()
    entries = committed["benchmarks"]
    for index, entry in enumerate(entries):
        row = row_of(entry["name"])
        if not measured_anew(entry):
            merged.append(entry)
        last_of_row = index + 1 == len(entries) or row_of(entries[index + 1]["name"]) != row
        if last_of_row and row not in done and row in fresh:
            merged += fresh[row]
            done.add(row)
    for row in sorted(set(fresh) - done):  # a row new to the file
        merged += fresh[row]
    committed["benchmarks"] = merged
    committed.setdefault("remeasured", []).append({"rows": sorted(rows), "inputs": sorted(inputs),
                                                   "anchors": provenance.ANCHORS, "date": new["context"].get("date")})
    return committed


def counts_outside(committed, new, anchors=provenance.ANCHORS):
    before = {(row["technique"], row["input"]): row["instructions"] for row in committed["rows"]}
    outside = []
    for row in new["rows"]:
        key = (row["technique"], row["input"])
        if row["technique"] in anchors and key in before and \
                abs(row["instructions"] - before[key]) > COUNT_TOLERANCE * before[key]:
            outside.append("%s/%s: %.1f instructions, committed %.1f" % (key + (row["instructions"], before[key])))
    return outside


def merge_counts(committed, new, rows, inputs=()):
    """`committed` with the counts of `rows`, and of every row on `inputs`, replaced, each in its place."""
    fresh = {(row["technique"], row["input"]): row for row in new["rows"]
             if row["technique"] in rows or row["input"] in inputs}
    merged = [fresh.pop((row["technique"], row["input"]), row) if row["technique"] in rows or row["input"] in inputs
              else row for row in committed["rows"]]
    committed["rows"] = merged + list(fresh.values())
    return committed


def build_cost_outside(committed, new, baseline):
    """The baseline's compile times that moved out of their committed spread, as messages."""
    def seconds(results):
        return {compiler: figures["compile_seconds"] for technique in results["techniques"]
                if technique["name"] == baseline for compiler, figures in technique["figures"].items()}
    before, now = seconds(committed), seconds(new)
    return ["%s with %s: %s s, committed %.3g - %.3g s" % (
                baseline, compiler, "%.3g" % now[compiler]["median"] if compiler in now else "none",
                spread["min"], spread["max"])
            for compiler, spread in sorted(before.items())
            if compiler not in now or not spread["min"] <= now[compiler]["median"] <= spread["max"]]


def merge_build_cost(committed, new, techniques):
    """`committed` with the techniques named, their units and the shared units they use as measured anew."""
    fresh = {technique["name"]: technique for technique in new["techniques"]}
    committed["techniques"] = [fresh.get(t["name"], t) if t["name"] in techniques else t
                               for t in committed["techniques"]]
    held = {t["name"] for t in committed["techniques"]}
    committed["techniques"] += [fresh[name] for name in sorted(techniques) if name in fresh and name not in held]
    units = {unit for t in committed["techniques"] if t["name"] in techniques for unit in t["units"]}
    new_units = {(entry["compiler"], entry["unit"]): entry for entry in new["units"]}
    committed["units"] = [new_units.get((e["compiler"], e["unit"]), e) if e["unit"] in units else e
                          for e in committed["units"]]
    held_units = {(e["compiler"], e["unit"]) for e in committed["units"]}
    committed["units"] += [e for key, e in new_units.items() if e["unit"] in units and key not in held_units]
    shared = {name for t in committed["techniques"] if t["name"] in techniques for name in t.get("shared", [])}
    new_shared = {entry["name"]: entry for entry in new.get("shared", [])}
    committed["shared"] = [new_shared.get(e["name"], e) if e["name"] in shared else e for e in committed["shared"]]
    held_shared = {e["name"] for e in committed["shared"]}
    committed["shared"] += [e for name, e in sorted(new_shared.items()) if name in shared and name not in held_shared]
    committed.setdefault("remeasured", []).append({"techniques": sorted(techniques), "date": new.get("date")})
    return committed


def run(command, **keywords):
    print("+ " + " ".join(command), flush=True)
    subprocess.run(command, cwd=ROOT, check=True, **keywords)


def write_json(path, results):
    """Writes `results` as the file was written: the indentation of the original kept."""
    with open(os.path.join(ROOT, path), encoding="utf-8") as file:
        first = file.read(200)
    indent = re.match(r"\{\n( *)", first)
    results = {key: value for key, value in results.items() if key != provenance.RECORD}
    with open(os.path.join(ROOT, path), "w", encoding="utf-8") as file:
        json.dump(results, file, indent=len(indent.group(1)) if indent else 2)
        file.write("\n")


def void_of(path):
    """The Void of `path`: the text decides, the current build refines it where it can."""
    build, _ = provenance.current_build(ROOT, provenance.RESULTS_FILES[path])
    return provenance.voided(ROOT, path, provenance.load(ROOT, path), build)


def to_measure(void):
    """(rows, inputs) of a Void to measure: the void ones and those the file lacks."""
    return set(void.rows) | set(void.missing_rows), set(void.inputs) | set(void.missing_inputs)


def describe_step(path, rows, inputs):
    """What re-measuring `rows` and `inputs` of `path` runs, in words, and about how many minutes."""
    what = ", ".join(filter(None, ["row(s) %s" % ", ".join(sorted(rows)) if rows else "",
                                   "input(s) %s" % ", ".join(sorted(inputs)) if inputs else ""]))
    if path in (RUN, THREADS, COUNTS):
        anchors = " beside the anchors %s" % ", ".join(provenance.ANCHORS)
        rows_of_file = len(provenance.RESULTS_FILES[path].rows(provenance.load(ROOT, path)))
        # A new input takes every row; a row every input.
        seconds = SECONDS_A_ROW * (len(rows) + 2) + (SECONDS_A_ROW * rows_of_file * len(inputs)) // 7
        return "%s%s (filter %s)" % (what, anchors, row_filter(rows | set(provenance.ANCHORS), inputs)), \
            0 if path == COUNTS else max(1, seconds // 60)
    if path == BUILD_COST:
        return "the build cost of %s beside its baseline" % what, max(1, SECONDS_A_TECHNIQUE * (len(rows) + 1) // 60)
    return "the tally of every row, written whole", 0


def mendable(path, void):
    """Whether remeasure_rows mends `void` of `path`: void rows and missing ones, and the tally
    whatever voided it, since it is deterministic and always written whole."""
    return path in BY_ROWS and (not void.whole or path == TALLY)


def remeasure_rows(path, core, min_time, dry_run=False):
    """Measures the void rows of `path` anew, with the rows and inputs it lacks, and merges them;
    False when the whole file is to be measured instead."""
    if path not in BY_ROWS:
        sys.exit("remeasure: %s is measured whole: %s" % (path, provenance.RESULTS_FILES[path].measured_by))
    if not dry_run:
        run(["cmake", "--build", "--preset", "release", "--target", "price_companion_benchmark",
             "price_companion_counts"], stdout=subprocess.DEVNULL)
    void = void_of(path)
    if not mendable(path, void):
        print("remeasure: %s is void whole (%s): measure it anew with %s" % (
            path, "; ".join(void.whole), provenance.RESULTS_FILES[path].measured_by))
        return False
    rows, inputs = to_measure(void)
    if not rows and not inputs and not void.whole:
        print("remeasure: nothing of %s is void or missing" % path)
        return True
    if dry_run:
        what, minutes = describe_step(path, rows, inputs)
        print("  %-52s ~%3d min  %s" % (path, minutes, what))
        return True
    commit = provenance.head_if_clean(ROOT, [path])
    committed = provenance.load(ROOT, path)
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "new.json")
        if path in (RUN, THREADS):
            print("remeasure: %d row(s) of %s beside the anchors %s, about %d s" % (
                len(rows), path, ", ".join(provenance.ANCHORS), SECONDS_A_ROW * (len(rows) + 2)))
            # The threaded rows as scripts/measure-threads.sh runs them: every core, none pinned.
            command = ([PROGRAMS + "price_companion_benchmark", "--threads", "--benchmark_min_time=0.5"]
                       if path == THREADS else ["taskset", "-c", str(core), PROGRAMS + "price_companion_benchmark"])
            command += ["--benchmark_filter=" + row_filter(rows | set(provenance.ANCHORS), inputs),
                        "--benchmark_out=" + out, "--benchmark_out_format=json"]
            if min_time:
                command.append("--benchmark_min_time=" + min_time)
            run(command, stdout=subprocess.DEVNULL)
            with open(out, encoding="utf-8") as file:
                new = json.load(file)
            outside = anchors_outside(committed["benchmarks"], new["benchmarks"])
            if outside:
                print("remeasure: the anchors moved, so the machine is not as it was for the rest of %s:\n  %s\n"
                      "Measure the whole file anew: %s" % (path, "\n  ".join(outside), provenance.RESULTS_FILES[path].measured_by))
                return False
            write_json(path, merge_run(committed, new, rows, inputs))
        elif path == COUNTS:
            run([sys.executable, "-m", "tools.measure.count_instructions", PROGRAMS + "price_companion_counts", out,
                 "--benchmark_filter=" + row_filter(rows | set(provenance.ANCHORS), inputs)])
            with open(out, encoding="utf-8") as file:
                new = json.load(file)
            outside = counts_outside(committed, new)
            if outside:
                print("remeasure: the anchors' counts moved:\n  %s\nCount the whole file anew: %s" % (
                    "\n  ".join(outside), provenance.RESULTS_FILES[path].measured_by))
                return False
            write_json(path, merge_counts(committed, new, rows, inputs))
        elif path == BUILD_COST:
            baseline = committed["baseline"]
            techniques = {t["name"] for t in committed["techniques"] if rows & set(t["rows"])}
            # A row new to the file is its own technique.
            techniques |= {row for row in rows if not any(row in t["rows"] for t in committed["techniques"])}
            print("remeasure: the build cost of %s beside %s, about %d s" % (
                ", ".join(sorted(techniques)), baseline, SECONDS_A_TECHNIQUE * (len(techniques) + 1)))
            run(["scripts/install-dependencies.sh", "clang", "time"], stdout=subprocess.DEVNULL)
            for preset in ("release", "clang"):
                run(["cmake", "--preset", preset, "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"], stdout=subprocess.DEVNULL)
            command = ["/usr/bin/python3", "-m", "tools.measure.measure_build_cost", "--json", out]
            for technique in sorted(techniques | {baseline}):
                command += ["--only", technique]
            run(command)
            with open(out, encoding="utf-8") as file:
                new = json.load(file)
            outside = build_cost_outside(committed, new, baseline)
            if outside:
                print("remeasure: the baseline's compiles moved:\n  %s\nMeasure the whole file anew: %s" % (
                    "\n  ".join(outside), provenance.RESULTS_FILES[path].measured_by))
                return False
            write_json(path, merge_build_cost(committed, new, techniques))
        else:
            run([PROGRAMS + "price_companion_benchmark", "--prices=" + committed["file"], "--tally_out=" + path,
                 "--benchmark_filter=^$"], stdout=subprocess.DEVNULL)
    run([sys.executable, "-m", "tools.measure.results_provenance", "stamp", commit, path])
    if path == RUN:
        run(["/usr/bin/python3", "-m", "tools.charts.plot_results", RUN, RESULTS + "ns_per_parse.png", COUNTS],
            stdout=subprocess.DEVNULL)
    elif path == THREADS:
        run(["/usr/bin/python3", "-m", "tools.charts.plot_threads", THREADS, RESULTS + "threads.png"],
            stdout=subprocess.DEVNULL)
    elif path == BUILD_COST:
        run(["/usr/bin/python3", "-m", "tools.charts.plot_build_vs_run", BUILD_COST, COUNTS,
             RESULTS + "build_vs_run.png"], stdout=subprocess.DEVNULL)
    run([sys.executable, "-m", "tools.documents.write_documents"])
    return True


def plan(missing_only=False):
    """[(results, command, minutes, every core)] for every void results file (or, `missing_only`,
    every file that lacks a row or an input of the manifests), in ORDER; one script that measures
    several files is run once."""
    builds, steps, seen = {}, [], set()
    # A results file not in ORDER comes last, with a guess of its time.
    listed = {path for path, _, _ in ORDER}
    for path, minutes, threaded in ORDER + [(path, 5, False) for path in sorted(provenance.RESULTS_FILES) if path not in listed]:
        state, message = provenance.check(ROOT, path, builds)
        if state != "failed":
            continue
        results_file = provenance.RESULTS_FILES[path]
        results = provenance.load(ROOT, path)
        try:
            build = builds.get(tuple(results_file.targets), (None, None))[0]
            void = provenance.voided(ROOT, path, results, build)
        except (KeyError, TypeError):  # no record of its own: measured whole
            void = None
        if missing_only and (void is None or not (void.missing_rows or void.missing_inputs)):
            continue
        if results_file.mend and void is not None and mendable(path, void):
            command = "python3 -m tools.measure.remeasure " + path
            minutes = describe_step(path, *to_measure(void))[1]
        else:
            command = results_file.measured_by
        if command in seen:
            continue
        seen.add(command)
        steps.append((path, command, minutes, threaded))
    # The companion's script measures its three files whole: no row of them is measured apart first.
    if any(command == provenance.RESULTS_FILES[RUN].measured_by for _, command, _, _ in steps):
        steps = [step for step in steps if not step[1].startswith("python3 -m tools.measure.remeasure")]
    return steps


def main(arguments):
    core, min_time, dry_run, everything, missing, paths = "13", None, False, False, False, []
    for argument in arguments:
        if argument.startswith("--core="):
            core = argument.split("=", 1)[1]
        elif argument.startswith("--min-time="):
            min_time = argument.split("=", 1)[1]
        elif argument == "--dry-run":
            dry_run = True
        elif argument == "--all":
            everything = True
        elif argument == "--missing":
            everything = missing = True
        elif not argument.startswith("--"):
            paths.append(os.path.relpath(os.path.abspath(argument), ROOT).replace(os.sep, "/"))
        else:
            sys.exit(__doc__)
    if everything == bool(paths):
        sys.exit(__doc__)
    if paths:
        return 0 if all(remeasure_rows(path, core, min_time, dry_run) for path in paths) else 1
    steps = plan(missing)
    if not steps:
        print("nothing is missing: every results file holds every row and input of the manifests" if missing
              else "nothing is void: every results file is as its code")
        return 0
    print("%s, to be measured in this order (about %d minutes):" % (
        "missing" if missing else "void", sum(step[2] for step in steps)))
    for path, command, minutes, threaded in steps:
        print("  %-58s ~%3d min  %s%s" % (command, minutes, path,
                                           "  (every core: an otherwise idle machine)" if threaded else ""))
    if dry_run:
        print("measured by each remeasure step above:")
        for path, command, minutes, threaded in steps:
            if command.startswith("python3 -m tools.measure.remeasure"):
                remeasure_rows(path, core, min_time, dry_run=True)
        return 0
    for path, command, minutes, threaded in steps:
        words = command.split()
        if words[:3] == ["python3", "-m", "tools.measure.remeasure"]:
            if not remeasure_rows(words[3], core, min_time):
                words = provenance.RESULTS_FILES[words[3]].measured_by.split()
            else:
                continue
        if words[0] == "scripts/measure-companion.sh" or words[0] == "scripts/measure-latency.sh":
            words = words[:1] + [core]
        run(words)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
