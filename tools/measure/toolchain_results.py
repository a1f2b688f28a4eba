"""The report on each toolchain as results: docs/results/toolchains.json, written from the timed
reports and the callgrind counts that scripts/compare-toolchains.sh collects.

    python3 -m tools.measure.toolchain_results SECONDS.tsv INSTRUCTIONS.tsv MACHINE.tsv > docs/results/toolchains.json

SECONDS.tsv: toolchain, run, loop label, seconds; INSTRUCTIONS.tsv: toolchain, entry,
instructions per call; MACHINE.tsv: key, value (the toolchains' order and labels among them).
"""

import json
import sys

ENTRIES = [("xpressive", "parse_xpressive"), ("spirit-quick(", "parse_spirit_quick"),
           ("spirit-quick_new", "parse_spirit_quick_new"), ("spirit-grammar", "parse_spirit_grammar")]


def entry_of(loop):
    for prefix, entry in reversed(ENTRIES):  # the longer prefixes first
        if loop.startswith(prefix):
            return entry
    raise ValueError("no entry for the loop %r" % loop)


def median(values):
    ordered = sorted(values)
    return ordered[(len(ordered) - 1) // 2]  # the lower middle, as the page has always shown


def summarise(seconds_rows, instruction_rows, machine):
    """The JSON document of one comparison."""
    order = machine["toolchains"].split()
    labels = machine["labels"].split("\t")
    seconds = {}
    loops = {}
    for toolchain, run, loop, value in seconds_rows:
        seconds.setdefault((toolchain, loop), {})[int(run)] = float(value)
        loops.setdefault(toolchain, [])
        if loop not in loops[toolchain]:
            loops[toolchain].append(loop)
    instructions = {(toolchain, entry): int(count) for toolchain, entry, count in instruction_rows}
    toolchains = []
    for toolchain, label in zip(order, labels):
        runs = sorted({run for loop in loops[toolchain] for run in seconds[(toolchain, loop)]})
        fastest = {run: min(seconds[(toolchain, loop)][run] for loop in loops[toolchain]) for run in runs}
        rows = []
        for loop in loops[toolchain]:
            values = seconds[(toolchain, loop)]
            rows.append({
                "loop": loop,
                "entry": entry_of(loop),
                "seconds": [values[run] for run in runs],
                "median_s": median(values.values()),
                "min_s": min(values.values()),
                "max_s": max(values.values()),
                "times_fastest": median(values[run] / fastest[run] for run in runs),
                "instructions": instructions.get((toolchain, entry_of(loop))),
            })
        toolchains.append({"name": toolchain, "label": label, "loops": rows})
    facts = {key: value for key, value in machine.items() if key not in ("toolchains", "labels")}
    return {"code_commit": None, "runs": int(machine["runs"]), "loop_count": int(machine["loop_count"]),
            "machine": facts, "toolchains": toolchains}


def read_tsv(path):
    with open(path, encoding="utf-8") as file:
        return [line.rstrip("\n").split("\t") for line in file if line.strip()]


def main(arguments):
    if len(arguments) != 4:
        sys.exit(__doc__)
    machine_facts = {row[0]: "\t".join(row[1:]) for row in read_tsv(arguments[3])}
    json.dump(summarise(read_tsv(arguments[1]), read_tsv(arguments[2]), machine_facts), sys.stdout,
              indent=2, ensure_ascii=False)
    print()


if __name__ == "__main__":
    main(sys.argv)
