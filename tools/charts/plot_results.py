"""Draws the chart of a companion benchmark run: ns per parse, technique by input, and given the
counts that count_instructions.py writes, a second panel of instructions per parse. Prints the
results table, for a run of one's own; the committed tables are written by documents/write_documents.py.

    python3 -m tools.charts.plot_results results.json chart.png [instructions.json]

Needs matplotlib (Debian: python3-matplotlib). Reads only the aggregates, so the run must have
repetitions (the program's default).
"""

import sys

try:
    import matplotlib
except ImportError:
    sys.exit("%s needs matplotlib: scripts/install-dependencies.sh installs it (python3-matplotlib)" % __file__)

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402

from tools.charts.technique_colours import colours  # noqa: E402
from tools.render.companion_tables import Results, markdown_table, relative_table  # noqa: E402


def draw_panel(axes, techniques, inputs, rows, key):
    width = 0.8 / len(techniques)
    shades = colours(techniques)
    for index, technique in enumerate(techniques):
        positions = [group + (index - (len(techniques) - 1) / 2) * width for group in range(len(inputs))]
        values = [rows.get((technique, name), {}).get(key, 0.0) for name in inputs]
        axes.bar(positions, values, width, label=technique, color=shades[technique], edgecolor="white",
                 linewidth=0.3)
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
    results = Results(arguments[1], arguments[3] if len(arguments) == 4 else None)
    if not results.rows:
        sys.exit("no aggregates in %s: run with repetitions" % arguments[1])
    draw(results.context, results.techniques, results.inputs, results.rows, arguments[2], results.counts)
    print(markdown_table(results.techniques, results.inputs, results.rows))
    if results.counts:
        print()
        print(relative_table(results.techniques, results.rows))


if __name__ == "__main__":
    main(sys.argv)
