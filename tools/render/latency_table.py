"""The latency rows of a companion run: the time of one parse at p50, p90, p99, p99.9, p99.99 and
the maximum, per technique, beside the timer alone, and what they show of the allocating techniques.

Reads the JSON of `price_companion_benchmark --latency --latency_out=FILE`: every parse timed on
its own, the timer's median taken off every row but the timer's own. With the instruction counts
(results/instructions.json) beside it, a column says how many times a parse of the tape calls the
allocator, and a closing sentence compares the tails of the techniques that do with those of the
techniques that do not, from the table's own figures. Run as a program it prints the Markdown of
a run of one's own; the README's copy is written by documents/write_documents.py.

    python3 -m tools.render.latency_table latency.json [instructions.json]
"""

import json
import statistics
import sys

from tools.render import floor_rows
from tools.render.number_formats import grouped, ratio, significant

# The columns of the table: the JSON's name of each fraction, and its heading.
COLUMNS = [("p50", "p50"), ("p90", "p90"), ("p99", "p99"), ("p99.9", "p99.9"), ("p99.99", "p99.99"), ("max", "max")]
TIMER = "timer alone"


def rows(latency):
    """[(name, {fraction: ns})], the timer alone first."""
    return [(TIMER, latency["timer"]["ns"])] + [(row["name"], row["ns"]) for row in latency["rows"]]


def allocator_calls(counts, input_name):
    """{technique: allocator calls per parse} on the input, from the instruction counts."""
    if not counts:
        return {}
    return {row["technique"]: row.get("allocator_calls", row.get("allocations", 0))
            for row in counts["rows"] if row["input"] == input_name}


def tail_ratio(ns, fraction="p99.9"):
    """ns[fraction] / p50, or None when p50 is 0 (a parse no longer than the timer's spread)."""
    return ns[fraction] / ns["p50"] if ns["p50"] > 0 else None


def clock_step(latency):
    """The coarsest step, in ns, that every figure of the run lies within 1 ns of a multiple of:
    the steps in which the clock's reads come (None when no step of 5 ns or more fits)."""
    values = [v for _, ns in rows(latency) for key, v in ns.items() if key != "max"]
    for step in (100, 50, 20, 10, 5):
        if values and all(min(v % step, step - v % step) <= 1 for v in values):
            return step
    return None


def run_note(latency):
    context = latency["context"]
    pinned = context.get("pinned_processor", -1)
    load = context.get("load_avg", "")
    parts = [
        f"Taken {context.get('date', '?')[:16].replace('T', ' ')} UTC on {context.get('hardware_concurrency', '?')} "
        f"CPUs (\"{context.get('processor', '?')}\"), one thread "
        + (f"pinned to processor {pinned}" if pinned >= 0 else "not pinned")
        + (f", load average {load.split()[0]} at the start" if load else "") + ".",
        f"{grouped(latency['timer']['samples'])} parses a row: {context.get('passes', '?')} "
        f"pass{'es' if context.get('passes') != 1 else ''} over the {grouped(context.get('texts', 0))} texts of the "
        f"{context.get('input', '?')}, after a warm-up.",
        f"Every figure is in ns; the timer's own cost, the median of the timer alone ({context.get('timer_cost_ns')} ns; "
        f"{context.get('timer_cost_after_ns')} ns when measured again after the last row), is taken off every "
        f"row but its own.",
    ]
    step = clock_step(latency)
    if step:
        parts.append(f"Every percentile of the run lies within 1 ns of a multiple of {step} ns: the clock's reads come "
                     f"in such steps, so a figure is a count of them, and two rows one step apart may have parsed "
                     f"alike.")
    return " ".join(parts)


def reading(latency, calls):
    """What the table shows of the tails, in its own figures: p99.9 and p99.99 as multiples of p50
    for the techniques that call the allocator and for those that do not, and the maxima beside
    the timer's. The floor is no parser: it is in none of these."""
    parsed = [(name, ns) for name, ns in rows(latency)[1:] if name not in floor_rows.FLOORS]
    allocating = [(name, ns) for name, ns in parsed if calls.get(name, 0) > 0]
    other = [(name, ns) for name, ns in parsed if name in calls and calls[name] == 0]
    sentences = []
    if allocating and other:
        one = len(allocating) == 1
        sentences.append(f"{len(allocating)} of the {len(allocating) + len(other)} techniques "
                         f"{'calls' if one else 'call'} the allocator on the tape.")
        for fraction in ("p99.9", "p99.99"):
            def spread(group, figure):
                values = [figure(ns) for _, ns in group if figure(ns) is not None]
                return statistics.median(values), min(values), max(values)
            a_ns, o_ns = spread(allocating, lambda ns: ns[fraction]), spread(other, lambda ns: ns[fraction])
            a_ratio = spread(allocating, lambda ns: tail_ratio(ns, fraction))
            o_ratio = spread(other, lambda ns: tail_ratio(ns, fraction))
            sentences.append(
                f"At {fraction}: {grouped(a_ns[1])} to {grouped(a_ns[2])} ns (median {grouped(a_ns[0])}) for "
                f"{'it' if one else 'them'}, {grouped(o_ns[1])} to {grouped(o_ns[2])} ns (median {grouped(o_ns[0])}) "
                f"for the other {len(other)}: {ratio(a_ns[0] / o_ns[0])} times in ns, the medians' ratio; as a "
                f"multiple of each row's own p50, {ratio(a_ratio[0])} against {ratio(o_ratio[0])} (medians).")
    timer_max = latency["timer"]["ns"]["max"]
    maxima = [ns["max"] for _, ns in parsed]
    if maxima:
        # Said of the machine only where the timer alone, in which no parse took part, reaches as
        # high as the rows do; else the maxima are left as figures.
        inside = min(maxima) <= timer_max
        sentences.append(
            f"The maxima, {grouped(min(maxima))} to {grouped(max(maxima))} ns, stand beside the timer alone's "
            f"{grouped(timer_max)} ns, in which no parse took part"
            + (": the timer alone reaches above the lowest of them, so a maximum says more about the machine (an "
               "interrupt, another process) than about the parser." if inside else
               ", below every row's: a maximum is one parse, which one run cannot lay on the parser rather than "
               "the machine."))
    return " ".join(sentences)


def table(latency, counts=None):
    """The Markdown of a latency run: the table, the note on the run and the reading."""
    calls = allocator_calls(counts, latency["context"].get("input", "tape"))
    header = ["Technique"] + (["allocator calls a parse"] if calls else []) + [heading for _, heading in COLUMNS] + \
        ["p99.9 ÷ p50"]
    lines = ["| " + " | ".join(header) + " |", "|---|" + "---:|" * (len(header) - 1)]
    for name, ns in rows(latency):
        cells = [f"{name} (nothing taken off)" if name == TIMER else floor_rows.label(name)]
        if calls:
            cells.append("" if name == TIMER else (significant(calls[name]) if name in calls else "–"))
        cells += [grouped(ns[key]) for key, _ in COLUMNS]
        tail = tail_ratio(ns)
        cells.append("–" if tail is None else ratio(tail))
        lines.append("| " + " | ".join(cells) + " |")
    text = "\n".join(lines) + "\n\n" + run_note(latency)
    said = reading(latency, calls)
    return text + ("\n\n" + said if said else "") + "\n"


def main(arguments):
    if len(arguments) not in (1, 2):
        sys.exit(__doc__)
    with open(arguments[0], encoding="utf-8") as source:
        latency = json.load(source)
    counts = None
    if len(arguments) == 2:
        with open(arguments[1], encoding="utf-8") as source:
            counts = json.load(source)
    if not latency.get("rows"):
        sys.exit(f"{arguments[0]} holds no latency rows")
    sys.stdout.write(table(latency, counts))


if __name__ == "__main__":
    main(sys.argv[1:])
