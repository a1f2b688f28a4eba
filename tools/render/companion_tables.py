"""The companion's committed results as Markdown: the results table, the table of "What to pick",
the tape's rates and the key figures the README's prose quotes. Standard library only, so that the
documents' check runs without matplotlib; charts/plot_results.py draws the chart from the same readers.
"""

import json
import os
import textwrap

from tools.measure import companion_inputs, companion_rows
from tools.render import floor_rows
from tools.render.number_formats import fixed, grouped, percent, ratio, significant, times, whole_or_three as number

TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
REFERENCE = companion_rows.reference()
# The rows whose parsers run a regex engine, for the figures that set the two kinds apart.
REGEX_ROWS = set(companion_rows.family("regular expressions"))
SPIRIT_ROWS = set(companion_rows.family("Spirit"))
# The sets of inputs that figures are read over, from the inputs' manifest.
SINGLE_INPUTS = companion_inputs.in_set("single")
DECIMAL_INPUTS = companion_inputs.in_set("decimal")
WHOLE_INPUTS = companion_inputs.in_set("whole")
# Where each figure of a cell comes from, for the notes on what a results file lacks.
FIGURE_FILES = {"median": "run.json", "instructions": "instructions.json", "allocations": "instructions.json"}


def and_list(items):
    """a, b and c."""
    items = list(items)
    return items[0] if len(items) == 1 else ", ".join(items[:-1]) + " and " + items[-1]


def code(names):
    """`a`, `b` and `c`."""
    return and_list("`%s`" % name for name in names)


def texts(names):
    """The single inputs' texts as code: `42` and `42 1/2`."""
    return code(companion_inputs.text(name) for name in names)


def count_word(count):
    return (["no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"][count]
            if count <= 10 else str(count))


def every_input(results):
    """The run's inputs in its order, then those of the inputs' manifest that it lacks."""
    return list(results.inputs) + [name for name in companion_inputs.names() if name not in results.inputs]


class Gaps:
    """The inputs that figures over several inputs leave out because a results file lacks a figure of
    a row on them, gathered as the figures are worked out, for a note that says so."""

    def __init__(self, rows, techniques, inputs=()):
        self.rows, self.techniques, self.inputs = rows, list(techniques), list(inputs)
        self.lacking = {}  # (input, results file): (the first figure found missing there, rows compared)

    def taken(self, techniques, inputs=None, keys=("median",)):
        """The inputs of `inputs` (by default those given at the start) on which each of `techniques`
        has every figure of `keys`."""
        keys = (keys,) if isinstance(keys, str) else keys
        kept = []
        for name in self.inputs if inputs is None else inputs:
            missing = [key for key in keys if any(key not in self.rows.get((t, name), {}) for t in techniques)]
            for key in missing:
                self.lacking.setdefault((name, FIGURE_FILES.get(key, "run.json")), (key, list(techniques)))
            if not missing:
                kept.append(name)
        return kept

    def notes(self):
        """A sentence for each input and results file that a figure left out, in the order met, naming
        every row of the run that lacks the figure there."""
        said = []
        for (name, results_file), (key, compared) in self.lacking.items():
            # A row compared that the run does not hold at all is named too.
            named = self.techniques + [t for t in compared if t not in self.techniques]
            lacking = [t for t in named if key not in self.rows.get((t, name), {})]
            said.append("%s has no figure of `%s` for %s: a figure over inputs that needs it leaves it out."
                        % (results_file, name, "any row" if set(self.techniques) <= set(lacking) else code(lacking)))
        return said


class Results:
    """One run and its counts: techniques and inputs in run order, and a cell for each row."""

    def __init__(self, run_path, counts_path=None):
        self.context, self.techniques, self.inputs, self.rows, self.empty_loop = read_aggregates(run_path)
        self.counts = read_counts(counts_path, self.rows) if counts_path else None
        with open(run_path, encoding="utf-8") as file:
            self.run_commit = json.load(file).get("code_commit")

    def cell(self, technique, input_name):
        return self.rows[(technique, input_name)]


def read_aggregates(path):
    """(context, techniques, inputs, {(technique, input): cell}, empty loop's median ns). A cell
    holds "median" ns and its "cv", the repetitions' "min" and "max" ns where the run keeps them,
    and for rows with rates their medians and cv."""
    with open(path, encoding="utf-8") as file:
        run = json.load(file)
    rows = {}
    techniques = []
    inputs = []
    empty_loop = None
    for entry in run["benchmarks"]:
        if entry.get("run_type") != "aggregate" or entry.get("error_occurred"):
            continue
        technique, _, input_name = entry["run_name"].partition("/")
        if technique == "empty_loop":
            if entry["aggregate_name"] == "median":
                empty_loop = entry["cpu_time"] * TO_NS[entry["time_unit"]]
            continue
        if technique not in techniques:
            techniques.append(technique)
        if input_name not in inputs:
            inputs.append(input_name)
        cell = rows.setdefault((technique, input_name), {})
        if entry["aggregate_name"] == "median":
            cell["median"] = entry["cpu_time"] * TO_NS[entry["time_unit"]]
            cell["real_time"] = entry["real_time"] * TO_NS[entry["time_unit"]]
            for rate in ("items_per_second", "bytes_per_second"):
                if rate in entry:
                    cell[rate] = entry[rate]
        elif entry["aggregate_name"] == "cv":
            cell["cv"] = entry["cpu_time"]
        elif entry["aggregate_name"] in ("min", "max"):
            # The repetitions' range, for the one tie rule of the decision table.
            cell[entry["aggregate_name"]] = entry["cpu_time"] * TO_NS[entry["time_unit"]]
    return run.get("context", {}), techniques, inputs, rows, empty_loop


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


def median_of(rows):
    """figure(technique, input) for floor_rows: the cell's median ns, or None."""
    return lambda technique, input_name: rows.get((technique, input_name), {}).get("median")


def markdown_table(techniques, inputs, rows):
    """A cell a technique and input: the median (cv), and the counts where the table has any; a cell
    without a median says whether the run skipped the row or has no row on the input at all, one
    without counts that it was not counted. The last column: the row's median over the floor's on
    each input, as the range over the inputs."""
    counted = any("instructions" in cell for cell in rows.values())
    measured = {name for (_, name), cell in rows.items() if "median" in cell}
    lines = ["| Technique | " + " | ".join(inputs) + " | × floor, by input |", "|---" * (len(inputs) + 2) + "|"]
    for technique in techniques:
        cells = []
        for input_name in inputs:
            cell = rows.get((technique, input_name), {})
            if "median" in cell:
                shown = "%s (%s)" % (number(cell["median"]), percent(cell.get("cv", 0.0), 1))
                if "instructions" in cell:
                    shown += " · %s · %s" % (fixed(cell["instructions"]), significant(cell["allocations"]))
                elif counted:
                    shown += " · not counted"
                cells.append(shown)
            else:
                cells.append("skipped" if input_name in measured else "not measured")
        cells.append(floor_rows.over_inputs(technique, inputs, median_of(rows)))
        lines.append("| %s | %s |" % (floor_rows.label(technique), " | ".join(cells)))
    return "\n".join(lines)


def relative_table(techniques, rows, reference=REFERENCE):
    """Each technique on the mix and on the sample, in ns and instructions, and as a multiple of
    `reference` on the same input; and its ns over the floor's on each."""
    def cell(technique, input_name, key, shown):
        value = rows[(technique, input_name)][key]
        return "%s (%s×)" % (shown(value), ratio(value / rows[(reference, input_name)][key]))

    median = median_of(rows)

    def over_floor(technique, input_name):
        return floor_rows.times_floor(median(technique, input_name), median(floor_rows.FLOOR, input_name))

    sample = companion_inputs.text("sample")
    lines = ["| Technique | mix: ns | mix: instructions | `%s`: ns | `%s`: instructions "
             "| allocations per parse (mix) | mix: × floor | `%s`: × floor |" % (sample, sample, sample),
             "|---" * 8 + "|"]
    for technique in techniques:
        try:
            cells = [cell(technique, "mix", "median", number),
                     cell(technique, "mix", "instructions", grouped),
                     cell(technique, "sample", "median", number),
                     cell(technique, "sample", "instructions", grouped),
                     significant(rows[(technique, "mix")]["allocations"])]
        except KeyError:
            cells = ["skipped"] * 5
        cells += [over_floor(technique, "mix"), over_floor(technique, "sample")]
        lines.append("| %s | %s |" % (floor_rows.label(technique), " | ".join(cells)))
    return "\n".join(lines)


def tape_table(techniques, rows):
    """The tape rows as rates: prices per second and MB/s (10^6 bytes), medians over CPU time, and
    the ns over the floor's."""
    lines = ["| Technique | ns per price | prices per second | MB/s | cv | × floor |", "|---" * 6 + "|"]
    floor = rows.get((floor_rows.FLOOR, "tape"), {}).get("median")
    for technique in techniques:
        cell = rows.get((technique, "tape"), {})
        if "items_per_second" not in cell:
            lines.append("| %s | skipped | skipped | skipped | skipped | %s |" % (
                floor_rows.label(technique), floor_rows.NO_FIGURE))
            continue
        lines.append("| %s | %s | %s M | %s | %s | %s |" % (
            floor_rows.label(technique), number(cell["median"]),
            significant(cell["items_per_second"] / 1e6, 3, zeros=True), number(cell["bytes_per_second"] / 1e6),
            percent(cell.get("cv", 0.0), 1), floor_rows.times_floor(cell["median"], floor)))
    return "\n".join(lines)


def span(values, shown=grouped, unit=""):
    """"low to high", or the one value when they agree as shown."""
    low, high = shown(min(values)) + unit, shown(max(values)) + unit
    return low if low == high else "%s to %s" % (low, high)


def key_figures(results, toolchains=None):
    """The figures the README's prose draws on, each computed from the results, as a table; with
    the toolchain results, also the driver's own loops against the rows that call its entries."""
    rows = results.rows
    # Every input the run or the manifest names; a figure over inputs takes those on which its rows
    # have the figure, and a last line names the rest.
    timed = every_input(results)
    gaps = Gaps(rows, results.techniques)

    def value(technique, input_name, key="instructions"):
        return rows[(technique, input_name)][key]

    def over(technique, base, inputs, key="instructions"):
        return [value(technique, name, key) - value(base, name, key)
                for name in gaps.taken([technique, base], inputs, key)]

    def ratios(technique, base, inputs, key="median"):
        return [value(technique, name, key) / value(base, name, key)
                for name in gaps.taken([technique, base], inputs, key)]

    def times_span(values):
        return span(values, times)

    def by_input(technique, base, key="median"):
        return ", ".join("%s %s" % (name, times(value(technique, name, key) / value(base, name, key)))
                         for name in gaps.taken([technique, base], timed, key))

    def rate(technique, inputs=SINGLE_INPUTS):
        return [value(technique, name) / value(technique, name, "median")
                for name in gaps.taken([technique], inputs, ("median", "instructions"))]

    def whole(values):
        return span(values, fixed)

    def mix_over_single(technique, averaged):
        return value(technique, "mix", "median") / (sum(value(technique, name, "median") for name in averaged)
                                                    / len(averaged))

    # Neither a regex engine nor a stream: lexical_cast reads a double through one.
    # The floor is no parser: no figure of the parsers takes it.
    plain = [t for t in floor_rows.parsers(results.techniques) if t not in REGEX_ROWS and t != "lexical_cast_range"]
    spirit = [t for t in results.techniques if t in SPIRIT_ROWS]
    splits = ["from_chars", "fast_float"]
    decimals = DECIMAL_INPUTS
    # The figures whose words name their inputs, on the inputs they take.
    whole_timed = gaps.taken(splits + [REFERENCE], WHOLE_INPUTS)
    whole_counted = gaps.taken(splits + [REFERENCE], WHOLE_INPUTS, "instructions")
    decimals_counted = gaps.taken(splits, decimals, "instructions")
    whole_streamed = gaps.taken(["lexical_cast_range", REFERENCE], WHOLE_INPUTS)
    compared = gaps.taken(["boost_regex", "std_regex"], timed, ("median", "instructions"))
    boost_fewer = sum(value("boost_regex", n) < value("std_regex", n) for n in compared)
    boost_slower = sum(value("boost_regex", n, "median") > value("std_regex", n, "median") for n in compared)
    averaged = gaps.taken([REFERENCE, "parse_spirit_quick_new"], SINGLE_INPUTS)
    above_five = sum(cell.get("cv", 0) > 0.05 for cell in rows.values() if "median" in cell)
    timed_cells = sum("median" in cell for cell in rows.values())
    mhz = results.context.get("mhz_per_cpu")
    wall_gap = max(abs(cell["real_time"] - cell["median"]) for cell in rows.values() if "real_time" in cell)

    figures = [
        ("`from_chars`, `fast_float` over `hand_written` on the mix, ns",
         ", ".join(times(ratios(t, REFERENCE, ["mix"])[0]) for t in splits)),
        ("The same on %s, ns" % texts(whole_timed),
         times_span([r for t in splits for r in ratios(t, REFERENCE, whole_timed)])),
        ("The same on %s, instructions" % texts(whole_counted),
         times_span([r for t in splits for r in ratios(t, REFERENCE, whole_counted, "instructions")])),
        ("The same on %s, ns" % texts(["sample"]),
         ", ".join(times(ratios(t, REFERENCE, ["sample"])[0]) for t in splits)),
        ("fast_float under `from_chars` on the %s decimals, instructions" % count_word(len(decimals_counted)),
         span([1 - r for r in ratios("fast_float", "from_chars", decimals_counted, "instructions")], percent)),
        ("`strtod` over `hand_written`, ns, by input", times_span(ratios("strtod", REFERENCE, timed))),
        ("`lexical_cast_range` over `hand_written` on the decimals, ns",
         times_span(ratios("lexical_cast_range", REFERENCE, decimals))),
        ("`lexical_cast_range` over `hand_written` on %s, ns" % texts(whole_streamed),
         times_span(ratios("lexical_cast_range", REFERENCE, whole_streamed))),
        ("The Spirit rows over `hand_written`, ns, by input",
         times_span([r for t in spirit for r in ratios(t, REFERENCE, timed)])),
        ("Qi's grammar over `parse_spirit_quick_new`, instructions per parse, by input",
         span(over("parse_spirit_grammar", "parse_spirit_quick_new", timed))),
        ("Qi's grammar over `parse_spirit_quick`, instructions per parse, by input",
         span(over("parse_spirit_grammar", "parse_spirit_quick", timed))),
        ("`spirit_x3_rules` over `spirit_x3`, instructions per parse, by input",
         span(over("spirit_x3_rules", "spirit_x3", timed))),
        ("`parse_spirit_quick` over `parse_spirit_quick_new`, instructions per parse, by input",
         span(over("parse_spirit_quick", "parse_spirit_quick_new", timed))),
        ("`spirit_x3` over `parse_spirit_quick_new`, ns", by_input("spirit_x3", "parse_spirit_quick_new")),
        ("`spirit_x3` over `parse_spirit_quick_new`, instructions",
         by_input("spirit_x3", "parse_spirit_quick_new", "instructions")),
        ("`parse_xpressive` on %s: instructions, and the share that `std::from_chars` in its actions "
         "(`xpressive_from_chars`) saves" % texts(["sample"]),
         "%s, %s" % (grouped(value("parse_xpressive", "sample")),
                     percent(1 - value("xpressive_from_chars", "sample") / value("parse_xpressive", "sample")))),
        ("`parse_xpressive` on %s: instructions, and the share that `xpressive_from_chars` saves" % texts(["whole"]),
         "%s, %s" % (grouped(value("parse_xpressive", "whole")),
                     percent(1 - value("xpressive_from_chars", "whole") / value("parse_xpressive", "whole")))),
        ("A match object made for every call (`xpressive_match_per_call` over `xpressive_from_chars`), "
         "instructions per parse, by input", span(over("xpressive_match_per_call", "xpressive_from_chars", timed))),
        ("`boost_regex` against `std_regex`: inputs with fewer instructions, inputs with more time",
         "%d and %d of %d" % (boost_fewer, boost_slower, len(compared))),
        ("Instructions a nanosecond on the single texts, the parsers without a regex engine or a stream",
         whole([r for t in plain for r in rate(t)])),
        ("The same parsers on the mix", whole([r for t in plain for r in rate(t, ["mix"])])),
        ("Instructions a nanosecond on the single texts: `lexical_cast_range`, `pcre2_jit`, `boost_regex`",
         ", ".join(whole(rate(t)) for t in ("lexical_cast_range", "pcre2_jit", "boost_regex"))),
        ("The mix over the mean of %s, ns: `%s`, `parse_spirit_quick_new`" % (code(averaged), REFERENCE),
         "%s, %s" % (times(mix_over_single(REFERENCE, averaged)),
                     times(mix_over_single("parse_spirit_quick_new", averaged)))),
        ("`empty_loop/sample`, ns per iteration%s" % (" (cycles)" if mhz else ""),
         significant(results.empty_loop) + (" (%s)" % significant(results.empty_loop * mhz / 1000) if mhz else "")),
        ("Characters per text on the tape, on average (bytes over prices)",
         fixed(rows[(REFERENCE, "tape")]["bytes_per_second"] / rows[(REFERENCE, "tape")]["items_per_second"], 1)),
        ("Largest gap between wall-clock and CPU time of a median, ns", significant(wall_gap)),
        ("Cells with a coefficient of variation above 5%", "%d of %d" % (above_five, timed_cells)),
    ]
    if toolchains is not None:
        driver = next(t for t in toolchains["toolchains"] if t["name"] == "gcc-O3")
        loops = [(row["entry"], row["median_s"] * 1e9 / toolchains["loop_count"]) for row in driver["loops"]]
        figures.append(("The driver's loops (g++ -O3, [toolchain report](../../docs/toolchains.md)) over the "
                        "rows of their entries on %s, ns" % texts(["sample"]),
                        ", ".join("`%s` %s×" % (entry, fixed(ns / value(entry, "sample", "median"), 2))
                                  for entry, ns in loops)))
    if gaps.notes():
        figures.append(("Inputs left out", " ".join(gaps.notes())))
    lines = ["| Figure | Value |", "|---|---|"]
    lines += ["| %s | %s |" % figure for figure in figures]
    return "\n".join(lines)


def run_description(results):
    """Where and when the run was taken, and the code it measured, from the files themselves."""
    context = results.context
    commit = results.run_commit or "an unnamed commit"
    load = context.get("load_avg", ["?"])[0]
    text = ("From [`results/run.json`](results/run.json) and [`results/instructions.json`](results/instructions.json), "
            "the code of commit `%s`, timed from %s UTC with %s (`%s`) on a processor that reports itself as "
            "\"%s\", %s cores at %s GHz; the one-minute load average was %s when the run began."
            % (commit[:12], context.get("date", "?").replace("T", " ")[:16], context.get("compiler", "?"),
               context.get("build_flags", "?"), context.get("processor", "?"), context.get("num_cpus", "?"),
               fixed(context.get("mhz_per_cpu", 0) / 1000, 2), load if isinstance(load, str) else fixed(load, 1)))
    if context.get("library_build_type") == "debug":
        text += (" Google Benchmark's library reports itself built as debug, which is Debian's package; the rows'"
                 " own code is built at the flags above.")
    if results.counts is not None and results.counts.get("code_commit") != results.run_commit:
        text += " The counts name another commit: `%s`." % str(results.counts.get("code_commit"))[:12]
    return textwrap.fill(text, width=99, break_long_words=False, break_on_hyphens=False)


def load(root):
    results = os.path.join(root, "bench", "companion", "results")
    return Results(os.path.join(results, "run.json"), os.path.join(results, "instructions.json"))
