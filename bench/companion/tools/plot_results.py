#!/usr/bin/python3
"""Turns the JSON of a companion benchmark run into a chart of ns per parse, technique by input,
and prints the medians and coefficients of variation as a Markdown table. Given the counts that
count_instructions.py writes, the chart has a second panel of instructions per parse, each cell
of the table shows the instructions and heap allocations per parse beside the time, and a second
table sets the mix and the sample beside the hand-written parser (the README's "What to pick").

    plot_results.py results.json chart.png [instructions.json]

Needs matplotlib (Debian: python3-matplotlib). Reads only the aggregates, so the run must have
repetitions (the program's default).
"""

import json
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402

TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def read_aggregates(path):
    """{(technique, input): {"median": ns, "cv": fraction}}, with techniques and inputs in run order."""
    with open(path, encoding="utf-8") as file:
        run = json.load(file)
    rows = {}
    techniques = []
    inputs = []
    for entry in run["benchmarks"]:
        if entry.get("run_type") != "aggregate" or entry.get("error_occurred"):
            continue
        technique, _, input_name = entry["run_name"].partition("/")
        if technique == "empty_loop":
            continue
        if technique not in techniques:
            techniques.append(technique)
        if input_name not in inputs:
            inputs.append(input_name)
        cell = rows.setdefault((technique, input_name), {})
        if entry["aggregate_name"] == "median":
            cell["median"] = entry["cpu_time"] * TO_NS[entry["time_unit"]]
        elif entry["aggregate_name"] == "cv":
            cell["cv"] = entry["cpu_time"]
    return run.get("context", {}), techniques, inputs, rows


def read_counts(path, rows):
    """Adds "instructions" and "allocations" per parse from count_instructions.py to the cells."""
    with open(path, encoding="utf-8") as file:
        counts = json.load(file)
    for entry in counts["rows"]:
        cell = rows.setdefault((entry["technique"], entry["input"]), {})
        cell["instructions"] = entry["instructions"]
        # Every allocation the dumps saw, operator new's and those of malloc called directly.
        cell["allocations"] = max(entry["allocations"], entry["allocator_calls"])
    return counts


def number(value):
    """Whole numbers from 100 on, three significant digits below."""
    return "%.0f" % value if value >= 100 else "%.3g" % value


def markdown_table(techniques, inputs, rows):
    lines = ["| Technique | " + " | ".join(inputs) + " |", "|---" * (len(inputs) + 1) + "|"]
    for technique in techniques:
        cells = []
        for input_name in inputs:
            cell = rows.get((technique, input_name), {})
            if "median" in cell:
                shown = "%s (%.1f%%)" % (number(cell["median"]), 100 * cell.get("cv", 0.0))
                if "instructions" in cell:
                    shown += " · %.0f · %s" % (cell["instructions"], "%.2g" % cell["allocations"])
                cells.append(shown)
            else:
                cells.append("skipped")
        lines.append("| `%s` | %s |" % (technique, " | ".join(cells)))
    return "\n".join(lines)


def relative_table(techniques, rows, reference="hand_written"):
    """Each technique on the mix and on the sample, in ns and instructions, and as a multiple of
    `reference` on the same input."""
    def times(value, base):
        ratio = value / base
        return "%.0f" % ratio if ratio >= 10 else "%.2g" % ratio

    def cell(technique, input_name, key, shown):
        value = rows[(technique, input_name)][key]
        return "%s (%s×)" % (shown(value), times(value, rows[(reference, input_name)][key]))

    lines = ["| Technique | mix: ns | mix: instructions | `42.5`: ns | `42.5`: instructions "
             "| allocations per parse (mix) |", "|---" * 6 + "|"]
    for technique in techniques:
        try:
            cells = [cell(technique, "mix", "median", number),
                     cell(technique, "mix", "instructions", "{:,.0f}".format),
                     cell(technique, "sample", "median", number),
                     cell(technique, "sample", "instructions", "{:,.0f}".format),
                     "%.2g" % rows[(technique, "mix")]["allocations"]]
        except KeyError:
            cells = ["skipped"] * 5
        lines.append("| `%s` | %s |" % (technique, " | ".join(cells)))
    return "\n".join(lines)


def draw_panel(axes, techniques, inputs, rows, key):
    width = 0.8 / len(techniques)
    colours = plt.get_cmap("tab20")
    for index, technique in enumerate(techniques):
        positions = [group + (index - (len(techniques) - 1) / 2) * width for group in range(len(inputs))]
        values = [rows.get((technique, name), {}).get(key, 0.0) for name in inputs]
        axes.bar(positions, values, width, label=technique, color=colours(index % 20))
    axes.set_yscale("log")  # the slowest rows are a hundred times slower than the fastest
    axes.set_xticks(range(len(inputs)))
    axes.set_xticklabels(inputs)
    axes.grid(axis="y", which="both", alpha=0.3)


def draw(context, techniques, inputs, rows, path, counts):
    panels = 2 if counts else 1
    figure, axes = plt.subplots(panels, 1, figsize=(14, 6 * panels), squeeze=False)
    top = axes[0][0]
    draw_panel(top, techniques, inputs, rows, "median")
    top.set_ylabel("ns per parse (median, log scale)")
    top.set_title("Price parsing, ns per parse by input\n%s, %s, %s"
                  % (context.get("processor", "?"), context.get("compiler", "?"),
                     context.get("build_flags", "?")))
    if counts:
        bottom = axes[1][0]
        draw_panel(bottom, techniques, inputs, rows, "instructions")
        bottom.set_ylabel("instructions per parse (callgrind, log scale)")
        bottom.set_title("Instructions per parse by input, %s, %s"
                         % (counts.get("compiler", "?"), counts.get("valgrind", "?")))
    # Below the axes: inside, it would hide the tallest bars.
    axes[-1][0].legend(fontsize="small", ncol=6, loc="upper center", bbox_to_anchor=(0.5, -0.07))
    figure.tight_layout()
    figure.savefig(path, dpi=100)


def main(arguments):
    if len(arguments) not in (3, 4):
        sys.exit(__doc__)
    context, techniques, inputs, rows = read_aggregates(arguments[1])
    if not rows:
        sys.exit("no aggregates in %s: run with repetitions" % arguments[1])
    counts = read_counts(arguments[3], rows) if len(arguments) == 4 else None
    draw(context, techniques, inputs, rows, arguments[2], counts)
    print(markdown_table(techniques, inputs, rows))
    if counts:
        print()
        print(relative_table(techniques, rows))


if __name__ == "__main__":
    main(sys.argv)
