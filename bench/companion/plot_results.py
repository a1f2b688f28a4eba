#!/usr/bin/python3
"""Turns the JSON of a companion benchmark run into a chart of ns per parse, technique by input,
and prints the medians and coefficients of variation as a Markdown table.

    plot_results.py results.json chart.png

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


def markdown_table(techniques, inputs, rows):
    lines = ["| Technique | " + " | ".join(inputs) + " |", "|---" * (len(inputs) + 1) + "|"]
    for technique in techniques:
        cells = []
        for input_name in inputs:
            cell = rows.get((technique, input_name), {})
            if "median" in cell:
                median = cell["median"]
                shown = "%.0f" % median if median >= 100 else "%.3g" % median
                cells.append("%s (%.1f%%)" % (shown, 100 * cell.get("cv", 0.0)))
            else:
                cells.append("skipped")
        lines.append("| `%s` | %s |" % (technique, " | ".join(cells)))
    return "\n".join(lines)


def draw(context, techniques, inputs, rows, path):
    figure, axes = plt.subplots(figsize=(12, 6))
    width = 0.8 / len(techniques)
    for index, technique in enumerate(techniques):
        positions = [group + (index - (len(techniques) - 1) / 2) * width for group in range(len(inputs))]
        medians = [rows.get((technique, name), {}).get("median", 0.0) for name in inputs]
        axes.bar(positions, medians, width, label=technique)
    axes.set_yscale("log")  # the regex parser is a hundred times slower than the rest
    axes.set_xticks(range(len(inputs)))
    axes.set_xticklabels(inputs)
    axes.set_ylabel("ns per parse (median, log scale)")
    axes.set_title("Price parsing, ns per parse by input\n%s, %s, %s"
                   % (context.get("processor", "?"), context.get("compiler", "?"),
                      context.get("build_flags", "?")))
    axes.grid(axis="y", which="both", alpha=0.3)
    # Below the axes: inside, it would hide the tallest bars.
    axes.legend(fontsize="small", ncol=4, loc="upper center", bbox_to_anchor=(0.5, -0.07))
    figure.tight_layout()
    figure.savefig(path, dpi=100)


def main(arguments):
    if len(arguments) != 3:
        sys.exit(__doc__)
    context, techniques, inputs, rows = read_aggregates(arguments[1])
    if not rows:
        sys.exit("no aggregates in %s: run with repetitions" % arguments[1])
    draw(context, techniques, inputs, rows, arguments[2])
    print(markdown_table(techniques, inputs, rows))


if __name__ == "__main__":
    main(sys.argv)
