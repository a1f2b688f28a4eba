"""Draws the chart of a companion run's latency rows: the time of one parse against the fraction
of parses at or below it, from p50 to the maximum, one line a technique and a dashed one for the
timer alone, from the figures the latency table shows (nothing taken off the timer's line, its
median off every other).

    python3 -m tools.charts.plot_latency latency.json chart.png [instructions.json]

With the instruction counts, the techniques that call the allocator on the tape are drawn solid
and the others dotted. Needs matplotlib (Debian: python3-matplotlib).
"""

import json
import math
import sys

try:
    import matplotlib
except ImportError:
    sys.exit("%s needs matplotlib: scripts/install-dependencies.sh installs it (python3-matplotlib)" % __file__)

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402

from tools.charts.technique_colours import colours  # noqa: E402
from tools.render.latency_table import TIMER, allocator_calls, rows  # noqa: E402
from tools.render.number_formats import grouped  # noqa: E402


def nines(name):
    """The x position of a fraction: -log10(1 - q), so that p90, p99, p99.9 are evenly spaced; the
    maximum one step past the last."""
    return None if name == "max" else -math.log10(1 - float(name[1:]) / 100)


def draw_chart(latency, path, counts=None):
    calls = allocator_calls(counts, latency["context"].get("input", "tape"))
    figure, axes = plt.subplots(figsize=(11, 6.5))
    fractions = [name for name in latency["timer"]["ns"] if name != "max"]
    positions = [nines(name) for name in fractions]
    last = max(positions) + 0.6
    markers = "os^vD<>phx*+"
    shades = colours([name for name, _ in rows(latency)[1:]])
    for index, (name, ns) in enumerate(rows(latency)):
        x = positions + [last]
        # A time of 0 (a parse within the timer's spread) has no place on a log scale: 1 ns stands in.
        y = [max(ns[fraction], 1) for fraction in fractions] + [max(ns["max"], 1)]
        if name == TIMER:
            axes.plot(x, y, color="grey", linestyle="--", linewidth=3, alpha=0.7, label=TIMER + " (nothing taken off)")
            continue
        style = "-" if not calls or calls.get(name, 0) > 0 else ":"
        axes.plot(x, y, marker=markers[index % len(markers)], linestyle=style, markersize=4, color=shades[name],
                  label=name + (" (allocates)" if calls.get(name, 0) > 0 else ""))
    axes.set_yscale("log")
    axes.set_xticks(positions + [last])
    axes.set_xticklabels(fractions + ["max"])
    axes.set_xlabel("fraction of parses at or below the time")
    axes.set_ylabel("ns for one parse, the timer's median taken off")
    axes.grid(True, which="major", alpha=0.3)
    axes.legend(fontsize=7, loc="upper left", ncol=2)
    context = latency["context"]
    load = context.get("load_avg", "")
    axes.set_title(f"One parse on its own: {context.get('date', '')[:16].replace('T', ' ')} UTC, "
                   f"{grouped(latency['timer']['samples'])} parses a row on the {context.get('input', '?')}, "
                   f"timer {context.get('timer_cost_ns')} ns" + (f", load average {load.split()[0]}" if load else ""),
                   fontsize=10)
    figure.tight_layout()
    figure.savefig(path, dpi=110)


def main(arguments):
    if len(arguments) not in (3, 4):
        sys.exit(__doc__)
    with open(arguments[1], encoding="utf-8") as source:
        latency = json.load(source)
    counts = None
    if len(arguments) == 4:
        with open(arguments[3], encoding="utf-8") as source:
            counts = json.load(source)
    if not latency.get("rows"):
        sys.exit(f"{arguments[1]} holds no latency rows")
    draw_chart(latency, arguments[2], counts)


if __name__ == "__main__":
    main(sys.argv)
