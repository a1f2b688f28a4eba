#!/usr/bin/python3
"""The threaded rows of a companion run: prices per second and efficiency per thread count.

Reads the JSON of `price_companion_benchmark --threads --benchmark_out=FILE`, takes for each
row (`technique/input/threads:N`) the median over its repetitions of items_per_second (prices per
second over all threads), and works out the efficiency rate(N) / (N * rate(1)) from those
medians. Prints the Markdown table; with --chart draws prices per second against threads; with
--readme writes the table between the markers of the companion README.

    /usr/bin/python3 bench/companion/tools/threads_table.py bench/companion/results/threads.json \\
        --chart bench/companion/results/threads.png --readme bench/companion/README.md
"""

import argparse
import json
import re
import statistics
import sys

BEGIN = "<!-- threads table begins -->"
END = "<!-- threads table ends -->"

ROW_NAME = re.compile(r"^(?P<technique>[^/]+)/(?P<input>[^/]+)/threads:(?P<threads>\d+)(?:/manual_time)?$")


def thread_rates(run):
    """{technique: {threads: [prices per second of each repetition]}}, techniques in run order,
    and the input's name."""
    rates = {}
    inputs = set()
    for entry in run["benchmarks"]:
        if entry.get("run_type", "iteration") != "iteration" or entry.get("error_occurred"):
            continue
        match = ROW_NAME.match(entry.get("run_name", entry["name"]))
        if not match:
            continue
        inputs.add(match["input"])
        per_count = rates.setdefault(match["technique"], {})
        per_count.setdefault(int(match["threads"]), []).append(entry["items_per_second"])
    if len(inputs) > 1:
        raise ValueError("threaded rows of more than one input: " + ", ".join(sorted(inputs)))
    return rates, (inputs.pop() if inputs else None)


def medians(run):
    """{technique: {threads: median prices per second}}."""
    rates, _ = thread_rates(run)
    return {technique: {n: statistics.median(values) for n, values in per_count.items()}
            for technique, per_count in rates.items()}


def efficiency(per_count, threads):
    """rate(N) / (N * rate(1)), or None without a one-thread row."""
    one = per_count.get(1)
    if not one or threads not in per_count:
        return None
    return per_count[threads] / (threads * one)


def short_rate(value):
    """Prices per second with three significant figures and a unit: 54.2 M, 812 k."""
    for scale, unit in ((1e9, " G"), (1e6, " M"), (1e3, " k")):
        if value >= scale:
            return f"{value / scale:.3g}{unit}"
    return f"{value:.3g}"


def threads_table_markdown(run):
    """The Markdown table of a run's threaded rows: one line a technique, one column a thread
    count, each cell the median prices per second over all threads and, in brackets, the
    efficiency. A technique with its one-thread row only says so in its last column."""
    table = medians(run)
    counts = sorted({n for per_count in table.values() for n in per_count})
    context = run.get("context", {})
    not_reentrant = {}
    for part in context.get("threads_not_reentrant", "").split("; "):
        if ": " in part:
            name, reason = part.split(": ", 1)
            not_reentrant[name] = reason
    header = ["Technique"] + [f"{n} thread{'s' if n > 1 else ''}" for n in counts]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for technique, per_count in table.items():
        cells = [f"`{technique}`"]
        for n in counts:
            if n not in per_count:
                cells.append("not reentrant" if technique in not_reentrant else "")
                continue
            ratio = efficiency(per_count, n)
            cell = short_rate(per_count[n])
            if n > 1 and ratio is not None:
                cell += f" ({ratio:.2f})"
            cells.append(cell)
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines) + "\n"


def draw_chart(run, path):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    table = medians(run)
    figure, (rates_axes, efficiency_axes) = plt.subplots(1, 2, figsize=(13, 5.5))
    markers = "os^vD<>phx*+"
    for index, (technique, per_count) in enumerate(table.items()):
        if len(per_count) < 2:
            continue
        counts = sorted(per_count)
        style = dict(marker=markers[index % len(markers)], label=technique,
                     linestyle="-" if index < 10 else "--")
        rates_axes.plot(counts, [per_count[n] for n in counts], **style)
        efficiency_axes.plot(counts, [efficiency(per_count, n) for n in counts], **style)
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
    for axes in (rates_axes, efficiency_axes):
        counts = sorted({n for per_count in table.values() for n in per_count})
        axes.set_xticks(counts)
        axes.set_xticklabels([str(n) for n in counts])
        axes.grid(True, which="major", alpha=0.3)
    efficiency_axes.legend(fontsize=7, loc="lower left", ncol=2)
    figure.tight_layout()
    figure.savefig(path, dpi=110)


def write_into_readme(path, markdown):
    with open(path, encoding="utf-8") as readme:
        text = readme.read()
    begin, end = text.find(BEGIN), text.find(END)
    if begin < 0 or end < begin:
        raise ValueError(f"{path} holds no {BEGIN} ... {END}")
    text = text[: begin + len(BEGIN)] + "\n" + markdown + text[end:]
    with open(path, "w", encoding="utf-8") as readme:
        readme.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("run", help="JSON written by price_companion_benchmark --threads --benchmark_out=")
    parser.add_argument("--chart", help="draw prices per second against threads into this PNG")
    parser.add_argument("--readme", help="write the table between the markers of this README")
    arguments = parser.parse_args()
    with open(arguments.run, encoding="utf-8") as source:
        run = json.load(source)
    if not medians(run):
        sys.exit(f"{arguments.run} holds no threaded rows")
    markdown = threads_table_markdown(run)
    sys.stdout.write(markdown)
    if arguments.chart:
        draw_chart(run, arguments.chart)
    if arguments.readme:
        write_into_readme(arguments.readme, markdown)


if __name__ == "__main__":
    main()
