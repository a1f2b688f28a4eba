"""The threaded rows of a companion run: prices per second and efficiency per thread count.

Reads the JSON of `price_companion_benchmark --threads --benchmark_out=FILE`, takes for each
row (`technique/input/threads:N`) the median over its repetitions of items_per_second (prices per
second over all threads), and works out the efficiency rate(N) / (N * rate(1)) from those
medians. Run as a program it prints the Markdown table of a run of one's own, or with --line
one line a technique and with --header the header of such lines, for the run's thread counts
(scripts/boost-regex-block-cache.sh sets runs side by side so). The
README's copy of the table is written by documents/write_documents.py, from threads_table_markdown;
charts/plot_threads.py draws the same medians.

    python3 -m tools.render.threads_table bench/companion/results/threads.json [--line LABEL | --header FIRST]
"""

import argparse
import json
import re
import statistics
import sys

from tools.measure import compact_results
from tools.render import floor_rows
from tools.render.number_formats import fixed, grouped_whole_or_three, short_rate

ROW_NAME = re.compile(r"^(?P<technique>[^/]+)/(?P<input>[^/]+)/threads:(?P<threads>\d+)(?:/manual_time)?$")


def threaded_rows(run):
    """[(technique, threads, row name, {aggregate name: entry})] of the run's threaded rows in run
    order, from a run compacted or not (compact_results.families)."""
    found = []
    inputs = set()
    for name, figures in compact_results.families(run["benchmarks"]).items():
        match = ROW_NAME.match(name or "")
        if match:
            inputs.add(match["input"])
            found.append((match["technique"], int(match["threads"]), name, figures))
    if len(inputs) > 1:
        raise ValueError("threaded rows of more than one input: " + ", ".join(sorted(inputs)))
    return found


def medians(run, counter="items_per_second"):
    """{technique: {threads: median of the counter over the repetitions}}, techniques in run order,
    prices per second unless told."""
    table = {}
    for technique, threads, _, figures in threaded_rows(run):
        per_count = table.setdefault(technique, {})
        if counter in figures["median"]:
            per_count[threads] = figures["median"][counter]
    return table


def efficiency(per_count, threads):
    """rate(N) / (N * rate(1)), or None without a one-thread row."""
    one = per_count.get(1)
    if not one or threads not in per_count:
        return None
    return per_count[threads] / (threads * one)


def thread_counts(table):
    return sorted({n for per_count in table.values() for n in per_count})


def header_lines(first_header, counts):
    """A table's header and rule: the first column's name, then a column a thread count."""
    header = [first_header] + [f"{n} thread{'s' if n > 1 else ''}" for n in counts]
    return ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]


def per_thread_table(table, first_header, not_reentrant, cell):
    """Markdown of {technique: {threads: value}}: one line a technique, one column a thread count,
    each cell cell(per_count, n); a technique with its one-thread row only says so."""
    counts = thread_counts(table)
    lines = header_lines(first_header, counts)
    for technique, per_count in table.items():
        cells = [floor_rows.label(technique)]
        for n in counts:
            if n not in per_count:
                cells.append("not reentrant" if technique in not_reentrant else "")
            else:
                cells.append(cell(per_count, n))
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def threads_table_markdown(run):
    """The Markdown table of a run's threaded rows: each cell the median prices per second over
    all threads and, in brackets, the efficiency; then the note on the run and the table of
    processor time."""
    not_reentrant = {}
    for part in run.get("context", {}).get("threads_not_reentrant", "").split("; "):
        if ": " in part:
            name, reason = part.split(": ", 1)
            not_reentrant[name] = reason

    def rate_cell(per_count, n):
        share = efficiency(per_count, n)
        return short_rate(per_count[n]) + (f" ({fixed(share, 2)})" if n > 1 and share is not None else "")

    rates = per_thread_table(medians(run), "Technique", not_reentrant, rate_cell)
    return rates + "\n\n" + timing_note(run) + "\n\n" + processor_time_table(run, not_reentrant)


def processor_time_table(run, not_reentrant):
    """Processor time per price summed over the threads (median ns), and in brackets as a multiple
    of the one-thread figure: above 1 when the threads slow each other down, whatever the load."""
    table = medians(run, "cpu_ns_per_price")
    if not table:
        return ""

    def time_cell(per_count, n):
        value = per_count[n]
        shown = grouped_whole_or_three(value)
        return shown + (f" ({fixed(value / per_count[1], 2)}×)" if n > 1 and per_count.get(1) else "")

    return per_thread_table(table, "Technique: processor ns per price", not_reentrant, time_cell) + "\n"


def timing_note(run):
    """One paragraph on how the rows were taken: the machine, the load, how far apart the
    threads started and finished, and the shortest round."""
    context = run.get("context", {})
    rows = threaded_rows(run)
    seconds = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    # Each row's largest skew and shortest round, and every repetition's skew where threads start apart.
    skew = max((figures["max"] for *_, figures in rows), key=lambda entry: entry.get("start_skew_us", 0))
    shortest = min((figures["min"] for *_, figures in rows),
                   key=lambda entry: entry["real_time"] * seconds[entry["time_unit"]])
    threaded_skews = [value for _, threads, _, figures in rows if threads != 1
                      for value in figures.get(compact_results.EACH, {}).get("start_skew_us", [])]
    load = context.get("load_avg", [])
    repetitions = max((figures["median"].get("repetitions", 1) for *_, figures in rows), default=1)

    def row_name(entry):
        return entry["run_name"].replace("/manual_time", "")

    parts = [
        f"Medians of {repetitions} repetitions, taken {context.get('date', '?')[:16].replace('T', ' ')} UTC on "
        f"{context.get('num_cpus', '?')} CPUs (\"{context.get('processor', '?')}\", "
        f"`hardware_concurrency()` {context.get('threads_hardware_concurrency', '?')}), threads "
        f"{'pinned' if context.get('threads_pinned') == 'yes' else 'not pinned'}, load average "
        f"{fixed(load[0], 1)} at the start." if load else "",
        f"The largest start skew of any repetition (the last thread's start minus the first's, the "
        f"largest over its rounds) was {fixed(skew.get('start_skew_us', 0), 1, group=True)} µs, in `{row_name(skew)}`;",
        f"the median of that figure over the repetitions of more than one thread was "
        f"{fixed(statistics.median(threaded_skews) if threaded_skews else 0, 1, group=True)} µs. The shortest round "
        f"took {fixed(shortest['real_time'] * seconds[shortest['time_unit']] * 1e3, 2)} ms (`{row_name(shortest)}`).",
    ]
    return " ".join(part for part in parts if part)


def labelled_lines(run, label):
    """One Markdown line a technique, for tables that set runs side by side: the label, then for
    each thread count the prices per second, the efficiency and the processor time per price as
    a multiple of the one-thread figure."""
    rates = medians(run)
    processor = medians(run, "cpu_ns_per_price")
    lines = []
    for technique, per_count in rates.items():
        cells = [f"`{technique}`, {label}"]
        for n in sorted(per_count):
            cell = short_rate(per_count[n])
            own = processor.get(technique, {})
            if n > 1 and efficiency(per_count, n) is not None:
                cell += f" ({fixed(efficiency(per_count, n), 2)}"
                if own.get(1) and n in own:
                    cell += f"; {fixed(own[n] / own[1], 2)}×"
                cell += ")"
            cells.append(cell)
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("run", help="JSON written by price_companion_benchmark --threads --benchmark_out=")
    parser.add_argument("--line", metavar="LABEL",
                        help="print instead one line a technique, labelled, with rate, efficiency and "
                             "processor time as a multiple of one thread's")
    parser.add_argument("--header", metavar="FIRST_COLUMN",
                        help="print instead the header of such lines: FIRST_COLUMN, then the run's thread counts")
    arguments = parser.parse_args()
    with open(arguments.run, encoding="utf-8") as source:
        run = json.load(source)
    if not medians(run):
        sys.exit(f"{arguments.run} holds no threaded rows")
    if arguments.header:
        print("\n".join(header_lines(arguments.header, thread_counts(medians(run)))))
        return
    if arguments.line:
        sys.stdout.write(labelled_lines(run, arguments.line))
        return
    sys.stdout.write(threads_table_markdown(run))


if __name__ == "__main__":
    main()
