"""Draws the chart of a companion run's threaded rows: prices per second, efficiency and processor
time per price against the thread count, from the medians the threads table shows.

    python3 -m tools.charts.plot_threads threads.json chart.png

Needs matplotlib (Debian: python3-matplotlib).
"""

import json
import sys

try:
    import matplotlib
except ImportError:
    sys.exit("%s needs matplotlib: scripts/install-dependencies.sh installs it (python3-matplotlib)" % __file__)

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402

from tools.charts.technique_colours import colours  # noqa: E402
from tools.render.number_formats import fixed  # noqa: E402
from tools.render.threads_table import efficiency, medians  # noqa: E402


def draw_chart(run, path):
    table = medians(run)
    processor = medians(run, "cpu_ns_per_price")
    figure, (rates_axes, efficiency_axes, processor_axes) = plt.subplots(1, 3, figsize=(18, 5.5))
    markers = "os^vD<>phx*+"
    shades = colours(list(table))
    for index, (technique, per_count) in enumerate(table.items()):
        if len(per_count) < 2:
            continue
        counts = sorted(per_count)
        style = dict(marker=markers[index % len(markers)], label=technique, color=shades[technique],
                     linestyle="-" if index < 10 else "--")
        rates_axes.plot(counts, [per_count[n] for n in counts], **style)
        efficiency_axes.plot(counts, [efficiency(per_count, n) for n in counts], **style)
        own = processor.get(technique, {})
        if own.get(1):
            processor_axes.plot([n for n in counts if n in own], [own[n] / own[1] for n in counts if n in own],
                                **style)
    rates_axes.set_xscale("log", base=2)
    rates_axes.set_yscale("log")
    rates_axes.set_xlabel("threads")
    rates_axes.set_ylabel("prices per second, all threads (median)")
    rates_axes.set_title("Prices per second on the tape")
    efficiency_axes.set_xscale("log", base=2)
    efficiency_axes.set_ylim(0, 1.2)
    efficiency_axes.axhline(1.0, color="grey", linewidth=0.8)
    efficiency_axes.axhline(0.7, color="grey", linewidth=0.8, linestyle=":")
    efficiency_axes.set_xlabel("threads")
    efficiency_axes.set_ylabel("rate(N) / (N × rate(1))")
    efficiency_axes.set_title("Efficiency")
    processor_axes.set_xscale("log", base=2)
    processor_axes.set_ylim(bottom=0)
    processor_axes.axhline(1.0, color="grey", linewidth=0.8)
    processor_axes.set_xlabel("threads")
    processor_axes.set_ylabel("processor time per price, × one thread's")
    processor_axes.set_title("Processor time per price, all threads")
    for axes in (rates_axes, efficiency_axes, processor_axes):
        counts = sorted({n for per_count in table.values() for n in per_count})
        axes.set_xticks(counts)
        axes.set_xticklabels([str(n) for n in counts])
        axes.grid(True, which="major", alpha=0.3)
    efficiency_axes.legend(fontsize=7, loc="lower left", ncol=2)
    context = run.get("context", {})
    load = context.get("load_avg", [])
    figure.suptitle(f"{context.get('date', '')[:16].replace('T', ' ')} UTC, {context.get('num_cpus', '?')} CPUs, "
                    f"threads {'pinned' if context.get('threads_pinned') == 'yes' else 'not pinned'}"
                    + (f", load average {fixed(load[0], 1)} at the start" if load else ""), fontsize=10)
    figure.tight_layout()
    figure.savefig(path, dpi=110)


def main(arguments):
    if len(arguments) != 3:
        sys.exit(__doc__)
    with open(arguments[1], encoding="utf-8") as source:
        run = json.load(source)
    if not medians(run):
        sys.exit(f"{arguments[1]} holds no threaded rows")
    draw_chart(run, arguments[2])


if __name__ == "__main__":
    main(sys.argv)
