#!/usr/bin/python3
"""Times and counts the ablation's steps (bench/companion/ablation) and writes them as JSON.

    python3 -m tools.measure.measure_ablation PROGRAM OUTPUT.json [--runs=N]

PROGRAM is price_companion_ablation, run once for the times (Google Benchmark's medians of five
repetitions, the process pinned by the caller) and N times (2 unless told) under callgrind for
the instructions, which must agree between runs to within 1%: each figure is (instructions of
the long dump - instructions of the short dump) / (long parses - short parses), as
count_instructions.py counts the rows.
"""

import glob
import json
import os
import subprocess
import sys
import tempfile

from tools.measure.count_instructions import read_dump, valgrind_version

TOLERANCE = 0.01
# The tape: timed whole, its instructions counted on its first mix_size texts, parsed in turn
# (bench/companion/ablation/ablation.cpp).
TEXTS = ["42.5", "42", "42 1/2", "tape"]
SHORT_PARSES = 10000
LONG_PARSES = 50000


def steps_of(program, arguments, folder):
    """The program's list of steps, with whether each reads each text."""
    path = os.path.join(folder, "steps.json")
    subprocess.run([program, "--steps_out=" + path] + arguments, stdout=subprocess.DEVNULL, check=True)
    with open(path, encoding="utf-8") as file:
        return json.load(file)


def times(program):
    """Median ns per parse of each "library/step/text"."""
    completed = subprocess.run([program, "--benchmark_format=json", "--benchmark_repetitions=5",
                                "--benchmark_min_time=0.1", "--benchmark_report_aggregates_only=true"],
                               stdout=subprocess.PIPE, check=True, text=True)
    medians = {}
    for run in json.loads(completed.stdout)["benchmarks"]:
        if run.get("aggregate_name") == "median":
            factor = {"ns": 1.0, "us": 1e3, "ms": 1e6}[run["time_unit"]]
            medians[run["run_name"]] = run["real_time"] * factor
    return medians, json.loads(completed.stdout)["context"]


def counts(program):
    """Instructions per parse of each "library/step/text", from one run under callgrind."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        subprocess.run(["valgrind", "--quiet", "--tool=callgrind", "--callgrind-out-file=" + out, program,
                        "--count"], stdout=subprocess.DEVNULL, check=True)
        dumps = {}
        for path in glob.glob(out + ".*"):
            label, instructions, _ = read_dump(path, frozenset())
            if label is not None:
                dumps[label] = instructions
    figures = {}
    for label, instructions in dumps.items():
        name, parses = label.rsplit("/", 1)
        if parses == str(LONG_PARSES) and name + "/" + str(SHORT_PARSES) in dumps:
            figures[name] = (instructions - dumps[name + "/" + str(SHORT_PARSES)]) / (LONG_PARSES - SHORT_PARSES)
    return figures


def main(arguments):
    runs = 2
    rest = []
    for argument in arguments[1:]:
        if argument.startswith("--runs="):
            runs = int(argument.split("=", 1)[1])
        else:
            rest.append(argument)
    if len(rest) != 2:
        sys.exit(__doc__)
    program, output = rest
    with tempfile.TemporaryDirectory() as folder:
        steps = steps_of(program, [], folder)
    medians, context = times(program)
    all_counts = [counts(program) for _ in range(runs)]
    worst = 0.0
    for other in all_counts[1:]:
        for name, figure in all_counts[0].items():
            difference = abs(figure - other[name]) / max(figure, 1.0)
            worst = max(worst, difference)
            if difference > TOLERANCE:
                sys.exit("%s: %.1f instructions in one run, %.1f in another" % (name, figure, other[name]))
    rows = []
    for step in steps:
        for text, reads in zip(TEXTS, step["reads"]):
            name = "%s/%s/%s" % (step["library"], step["step"], text)
            rows.append({"library": step["library"], "step": step["step"], "row": step["row"],
                         "every_notation": step["every_notation"], "text": text, "reads": reads,
                         "ns": medians[name], "instructions": all_counts[0][name]})
    result = {"texts": TEXTS, "short_parses": SHORT_PARSES, "long_parses": LONG_PARSES,
              "context": {key: context.get(key) for key in ("host_name", "num_cpus", "mhz_per_cpu", "library_build_type")},
              "valgrind": valgrind_version(), "runs": runs, "largest_difference_between_runs": worst,
              "steps": rows}
    with open(output, "w", encoding="utf-8") as file:
        json.dump(result, file, indent=2)
        file.write("\n")
    print("%d steps, %d runs, largest difference between runs %.4f%%" % (len(steps), runs, 100 * worst))


if __name__ == "__main__":
    main(sys.argv)
