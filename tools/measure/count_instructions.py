"""Counts the instructions and heap allocations of one parse of every companion row on every input,
and writes them to a JSON file beside the benchmark's run.

    python3 -m tools.measure.count_instructions PROGRAM OUTPUT.json [--runs=N] [program arguments...]

PROGRAM is price_companion_counts. It runs under valgrind's callgrind N times (2 unless told), and
the figures are written only if every run gives the same instructions per parse to within 1%: a
count that moves from run to run would be worth no more than a timing. Each figure is
(instructions of the long dump - instructions of the short dump) / (long parses - short parses).
Allocations are read from the same dumps: calls of the functions of allocation_functions.txt
beside this script, not made from inside one of them. They see what the program's operator new
count cannot: the engines that call malloc themselves.
"""

import glob
import json
import os
import re
import subprocess
import sys
import tempfile

ALLOCATION_FUNCTIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "allocation_functions.txt")
TOLERANCE = 0.01
LABEL = "desc: Trigger: Client Request: "


def read_allocation_functions(path=ALLOCATION_FUNCTIONS):
    """The names of allocation_functions.txt: one a line, # starts a comment."""
    with open(path, encoding="utf-8") as file:
        return frozenset(line.split("#", 1)[0].strip() for line in file) - {""}


def read_dump(path, allocators):
    """(label, instructions, allocations) of one callgrind dump: a call to one of `allocators`
    counts unless its caller is one of them too, so that one allocation counts once."""
    label = None
    instructions = None
    calls = 0
    names = {}
    caller = None
    callee = None
    with open(path, encoding="utf-8", errors="replace") as dump:
        for line in dump:
            if line.startswith(LABEL):
                label = line[len(LABEL):].strip()
            elif line.startswith(("summary:", "totals:")):
                instructions = int(line.split()[1])
            elif line.startswith("cfn="):
                # Names are compressed: "(id) name" the first time, "(id)" after.
                match = re.match(r"cfn=\((\d+)\)(?: (.*))?", line)
                if match:
                    if match.group(2):
                        names[match.group(1)] = match.group(2).strip()
                    callee = names.get(match.group(1))
            elif line.startswith("fn="):
                match = re.match(r"fn=\((\d+)\)(?: (.*))?", line)
                if match:
                    if match.group(2):
                        names[match.group(1)] = match.group(2).strip()
                    caller = names.get(match.group(1))
            elif line.startswith("calls="):
                if callee in allocators and caller not in allocators:
                    calls += int(line.split("=", 1)[1].split()[0])
                callee = None
    return label, instructions, calls


def run_once(program, arguments, allocators):
    """The program's JSON, with instructions and allocator calls per parse added to each row."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        completed = subprocess.run(
            ["valgrind", "--quiet", "--tool=callgrind", "--callgrind-out-file=" + out, program] + arguments,
            stdout=subprocess.PIPE, check=True, text=True)
        result = json.loads(completed.stdout)
        dumps = {}
        for path in glob.glob(out + ".*"):
            label, instructions, calls = read_dump(path, allocators)
            if label is not None:
                dumps[label] = (instructions, calls)
    parses = result["long_parses"] - result["short_parses"]
    for row in result["rows"]:
        name = "%s/%s/" % (row["technique"], row["input"])
        long_instructions, long_calls = dumps[name + str(result["long_parses"])]
        short_instructions, short_calls = dumps[name + str(result["short_parses"])]
        row["instructions"] = (long_instructions - short_instructions) / parses
        row["allocator_calls"] = (long_calls - short_calls) / parses
    return result


def valgrind_version():
    return subprocess.run(["valgrind", "--version"], stdout=subprocess.PIPE, text=True,
                          check=True).stdout.strip()


def main(arguments):
    runs = 2
    rest = []
    for argument in arguments[1:]:
        if argument.startswith("--runs="):
            runs = int(argument.split("=", 1)[1])
        else:
            rest.append(argument)
    if len(rest) < 2:
        sys.exit(__doc__)
    program, output, program_arguments = rest[0], rest[1], rest[2:]

    allocators = read_allocation_functions()
    results = [run_once(program, program_arguments, allocators) for _ in range(runs)]
    first = results[0]
    worst = 0.0
    for result in results[1:]:
        for mine, theirs in zip(first["rows"], result["rows"]):
            difference = abs(mine["instructions"] - theirs["instructions"]) / max(mine["instructions"], 1.0)
            worst = max(worst, difference)
            if difference > TOLERANCE:
                sys.exit("%s/%s: %.1f instructions in one run, %.1f in another"
                         % (mine["technique"], mine["input"], mine["instructions"], theirs["instructions"]))
    first["valgrind"] = valgrind_version()
    first["runs"] = runs
    first["largest_difference_between_runs"] = worst
    with open(output, "w", encoding="utf-8") as file:
        json.dump(first, file, indent=2)
        file.write("\n")
    print("%d rows, %d runs, largest difference between runs %.4f%%"
          % (len(first["rows"]), runs, 100 * worst))


if __name__ == "__main__":
    main(sys.argv)
