#!/usr/bin/python3
"""The report on each toolchain: docs/results/toolchains.json, written from the timed reports and
the callgrind counts that scripts/compare-toolchains.sh collects, and the Markdown of
docs/toolchains.md and of the README's summary drawn from it.

    toolchain_tables.py SECONDS.tsv INSTRUCTIONS.tsv MACHINE.tsv > docs/results/toolchains.json

SECONDS.tsv: toolchain, run, loop label, seconds; INSTRUCTIONS.tsv: toolchain, entry,
instructions per call; MACHINE.tsv: key, value (the toolchains' order and labels among them).
"""

import json
import sys
import textwrap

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


def grouped(value):
    return "{:,}".format(value)


def ns_per_call(results, row):
    return row["median_s"] * 1e9 / results["loop_count"]


def table(results):
    lines = ["| Toolchain | Loop | Median s | Min – max s | ns per call | Instructions per call | × fastest |",
             "|---|---|---:|---:|---:|---:|---:|"]
    for toolchain in results["toolchains"]:
        for index, row in enumerate(toolchain["loops"]):
            ns = ns_per_call(results, row)
            lines.append("| %s | `%s` | %.3f | %.3f – %.3f | %s | %s | %.2f |" % (
                toolchain["label"] if index == 0 else "", row["loop"], row["median_s"], row["min_s"],
                row["max_s"], grouped(int(ns + 0.5)) if ns >= 100 else "%.1f" % ns,
                grouped(row["instructions"]) if row["instructions"] is not None else "–", row["times_fastest"]))
    return "\n".join(lines)


def method(results):
    runs = results["runs"]
    return "\n".join([
        "The same code built %d ways, each report run %d times, round by round, so that a change in"
        % (len(results["toolchains"]), runs),
        "the machine's load falls on every toolchain alike.",
        "",
        "- Seconds are for %s calls, as the report prints them: the median of the %d runs and"
        % (results["loop_count"], runs),
        "  their range.",
        "- \"× fastest\" is the loop's time over the fastest loop's time in the same run, the median of the",
        "  %d runs." % runs,
    ])


def machine(results):
    facts = results["machine"]
    items = [
        "Run: %s, of the code of commit `%s`." % (facts["started"], (results.get("code_commit") or "?")[:12]),
        "Machine: %s; %s." % (facts["machine"], facts["system"]),
        "Load: the one-minute load average, read before the first report and after each one, went "
        "from %s to %s. The seconds carry the noise of whatever else ran; the instruction counts do "
        "not." % (facts["load_low"], facts["load_high"]),
        "Compilers: %s; %s; %s. Boost %s, %s, %s, %s." % (
            facts["gxx"], facts["clang"], facts["mingw"], facts["boost"], facts["libc"], facts["valgrind"],
            facts["wine"]),
    ]
    return "\n".join(textwrap.fill(item, width=99, initial_indent="- ", subsequent_indent="  ",
                                    break_long_words=False, break_on_hyphens=False) for item in items)


def _rows(results, name):
    for toolchain in results["toolchains"]:
        if toolchain["name"] == name:
            return {row["entry"]: row for row in toolchain["loops"]}
    raise KeyError(name)


def listed(words):
    return words[0] if len(words) == 1 else ", ".join(words[:-1]) + " and " + words[-1]


def summary(results):
    """The README's paragraph: how far the toolchain moves each kind of loop."""
    qi = ["parse_spirit_quick", "parse_spirit_quick_new", "parse_spirit_grammar"]
    names = {"parse_spirit_quick": "the static inline expression", "parse_spirit_quick_new": "the local one",
             "parse_spirit_grammar": "the grammar"}

    def over(toolchains, entries, figure, shown):
        values = [figure(_rows(results, name)[entry]) for name in toolchains for entry in entries]
        return "%s to %s" % (shown(min(values)), shown(max(values)))

    def ns(row):
        return ns_per_call(results, row)

    def instructions(row):
        return row["instructions"]

    def whole(value):
        return "%.0f" % value

    native = [t["name"] for t in results["toolchains"] if t["name"] != "mingw-O3"]
    clang = ["clang-O2", "clang-O3"]
    clang2, clang3 = _rows(results, "clang-O2"), _rows(results, "clang-O3")
    slower = [e for e in qi if clang3[e]["median_s"] > clang2[e]["median_s"]]
    clause = "; its -O3 is slower than its -O2 for %s" % listed([names[e] for e in slower]) if slower else ""
    wine, gcc = _rows(results, "mingw-O3"), _rows(results, "gcc-O3")
    wine_qi = [wine[e]["median_s"] / gcc[e]["median_s"] for e in qi]
    return textwrap.fill("Built with g++ 12 -O3 the Qi loops take %s ns a call (%s instructions), with clang 14 %s ns "
            "(%s instructions%s), while the regex loop needs %s instructions with every native build. Under "
            "wine the regex loop takes %.1f times as long as the native g++ -O3 build, the Qi loops %.2f to "
            "%.2f times." % (
                over(["gcc-O3"], qi, ns, whole), over(["gcc-O3"], qi, instructions, grouped),
                over(clang, qi, ns, whole), over(clang, qi, instructions, grouped), clause,
                over(native, ["parse_xpressive"], instructions, grouped),
                wine["parse_xpressive"]["median_s"] / gcc["parse_xpressive"]["median_s"], min(wine_qi),
                max(wine_qi)), width=99)


def sample_report(results):
    """The report of the Release build as the program prints it: the run whose regex loop took the
    median time, or, for results that kept no single runs, the medians."""
    toolchain = next(t for t in results["toolchains"] if t["name"] == "gcc-O3")
    loops = toolchain["loops"]
    if all("seconds" in row for row in loops):
        regex = loops[0]["seconds"]
        run = sorted(range(len(regex)), key=lambda index: regex[index])[(len(regex) - 1) // 2]
        seconds = [row["seconds"][run] for row in loops]
        said = "Run %d of the %d of the %s build in the [report on each toolchain](docs/toolchains.md):" % (
            run + 1, len(regex), toolchain["label"])
    else:
        seconds = [row["median_s"] for row in loops]
        said = ("The %s build's medians from the [report on each toolchain](docs/toolchains.md), in the "
                "form of one report:" % toolchain["label"])
    lines = [textwrap.fill(said, width=99, break_long_words=False), "", "```",
             "Loop count:  %d" % results["loop_count"], "Parsing:  42.5"]
    lines += ["%s:  %s" % (row["loop"], "%g" % value) for row, value in zip(loops, seconds)]
    return "\n".join(lines + ["```"])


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
