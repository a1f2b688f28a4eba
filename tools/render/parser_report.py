"""The report of scripts/compare-parser.sh: a user's parser beside the reference, from the JSON of
price_row_agreement (the built-in inputs, the tape, a prices file, the fuzzer's input that stopped
it) and the script's summary of the field fuzzer's run; then, from the JSON of the measuring
programs, where the row stands beside the field.

    python3 parser_report.py AGREEMENT.json FUZZ.json REPORT.md [MEASURE=FILE...]   # exit 0 agrees, 1 differs
    python3 parser_report.py --failure STAGE MESSAGE_FILE REPORT.md   # exit 2

MEASURE is one of timings (price_companion_benchmark --benchmark_out), counts
(count_instructions.py), exactness (tools/compare/exactness_border.py), threads (the benchmark's
--threads run), tsan (the script's summary of the ThreadSanitizer run) and build_cost
(tools/compare/build_cost.py). A file holding {"skipped": WHY} stands for a measurement not made.
"""

import json
import os
import statistics
import sys

from tools.measure import companion_rows
from tools.render.companion_tables import TO_NS
from tools.render.number_formats import (fixed, grouped, grouped_whole_or_three, percent, short_rate, significant,
                                         three_or_grouped)
from tools.render.threads_table import medians as thread_medians

UNITS_PER_WHOLE = 160000
LISTED = 20


def units_text(units):
    """A price in units as a decimal, exactly: 160000 = 2^8 * 5^4, so 8 places always suffice."""
    scaled = str(abs(units) * (10 ** 8 // UNITS_PER_WHOLE)).rjust(9, "0")
    decimal = (scaled[:-8] + "." + scaled[-8:]).rstrip("0").rstrip(".")
    return ("-" if units < 0 else "") + decimal


def answer_text(answer):
    if answer.get("threw"):
        return "threw"
    if not answer["accepted"]:
        return "no price"
    return "%d units (%s)" % (answer["units"], units_text(answer["units"]))


def code(text):
    """A text already escaped to printable ASCII as a Markdown code span; the backtick and the
    table's bar are escaped too, as \\x60 and \\x7c."""
    return "`" + text.replace("`", "\\x60").replace("|", "\\x7c") + "`"


def texts_table(entries, distinct, row, reference):
    lines = ["| source | text | bytes | %s | %s |" % (row, reference), "|---|---|---:|---|---|"]
    lines += ["| %s | %s | %d | %s | %s |" % (e["source"], code(e["text"]), e["bytes"], answer_text(e["row"]),
                                              answer_text(e["reference"])) for e in entries]
    if distinct > len(entries):
        lines.append("")
        lines.append("and %d more." % (distinct - len(entries)))
    return lines


def verdict(agreement, fuzz):
    """0 when the parser agrees everywhere, 1 when it differs on a text."""
    return 1 if agreement["differences_distinct"] or fuzz.get("stopped_on_row") else 0


def fuzz_lines(agreement, fuzz):
    runs = "%d inputs" % fuzz["runs"] if fuzz.get("runs") is not None else "inputs uncounted"
    line = "The field fuzzer ran %d s (%s), every row held to %s." % (fuzz["seconds"], runs,
                                                                     agreement["reference"])
    if fuzz.get("stopped_on_row"):
        line += " It stopped on the first input where %s differs, which is among the differences above" \
                " (source `fuzzer`, unless another source holds it too)." % agreement["row"]
    elif fuzz.get("stopped"):
        line += " It stopped on an input where another row differs, not %s: %s" % (agreement["row"],
                                                                                    fuzz["stopped"])
    else:
        line += " It found no difference."
    return [line]


def report(agreement, fuzz, measures=None):
    """The report's Markdown: the verdict, then every difference, the texts outside the claim, the
    documented differences and the counts per source, then the measurements."""
    row, reference = agreement["row"], agreement["reference"]
    texts = sum(s["texts"] for s in agreement["sources"])
    differing = agreement["differences_distinct"]
    outside = agreement["outside_claim_distinct"]
    claim = "the plain notations" if agreement["notations"] == "plain" else "every notation the reference reads"
    if verdict(agreement, fuzz) == 0:
        head = "**Verdict: agrees.** %s reads %d texts as %s does" % (row, texts, reference)
        if agreement["documented_distinct"]:
            head += ", but for %d texts of documented differences" % agreement["documented_distinct"]
    else:
        head = "**Verdict: differs.** %s differs from %s on %d distinct texts of %d" % (row, reference, differing,
                                                                                      texts)
    if agreement["notations"] == "plain":
        head += "; it claims %s, and %d texts outside them are listed apart." % (claim, outside)
    else:
        head += "; it claims %s." % claim
    lines = ["# %s beside the field" % row, "", head, ""]
    lines += fuzz_lines(agreement, fuzz)
    lines += ["", "## Differences", ""]
    if differing:
        lines += ["Texts that %s reads to another price than %s, or reads where it refuses, or refuses where "
                  "it reads within the claim; each distinct text once, the first %d:" % (row, reference, LISTED),
                  ""]
        lines += texts_table(agreement["differences"], differing, row, reference)
    else:
        lines.append("None.")
    lines += ["", "## Outside the claim", ""]
    if outside:
        lines += ["Texts the reference reads and %s refuses, outside %s: not differences." % (row, claim), ""]
        lines += texts_table(agreement["outside_claim"], outside, row, reference)
    else:
        lines.append("None.")
    lines += ["", "## Documented differences", ""]
    if agreement["documented_distinct"]:
        lines += ["Where a correctly rounded or exact reader may differ from %s (fuzz/users_row.hpp): the "
                  "rounding of doubles beyond their precision, the exact half, the scales Qi cannot reach." % reference,
                  ""]
        lines += texts_table(agreement["documented"], agreement["documented_distinct"], row, reference)
    else:
        lines.append("None.")
    lines += ["", "## Per source", "", "| source | texts | agreeing | documented | outside the claim | differing |",
              "|---|---:|---:|---:|---:|---:|"]
    lines += ["| %s | %d | %d | %d | %d | %d |" % (s["name"], s["texts"], s["agreeing"], s["documented"],
                                                  s["outside_claim"], s["differing"]) for s in agreement["sources"]]
    lines += measures_lines(row, measures or {})
    return "\n".join(lines) + "\n"


MEASURES = ("timings", "counts", "exactness", "threads", "tsan", "build_cost")
# The field's rows the user's row is set beside, in this order, when the run holds them.
FIELD = tuple(companion_rows.field())


def in_order(row, names):
    """The user's row first, then the field's rows in FIELD's order, then any other."""
    return [row] + [n for n in FIELD if n in names and n != row] + sorted(set(names) - set(FIELD) - {row})


def grid(row, cells, formatter):
    """A table of techniques by inputs from {(technique, input): value}, inputs in first-seen order."""
    inputs = []
    for _, input_name in cells:
        if input_name not in inputs:
            inputs.append(input_name)
    techniques = in_order(row, {technique for technique, _ in cells})
    lines = ["| technique | %s |" % " | ".join(inputs), "|---|" + "---:|" * len(inputs)]
    for technique in techniques:
        name = "**%s**" % technique if technique == row else technique
        lines.append("| %s | %s |" % (name, " | ".join(
            formatter(cells[(technique, i)]) if (technique, i) in cells else "–" for i in inputs)))
    return lines


def timings_lines(row, run):
    cells = {}
    repetitions = set()
    for entry in run["benchmarks"]:
        if entry.get("error_occurred"):
            continue
        if entry.get("run_type") == "iteration":
            repetitions.add(entry.get("repetitions"))
        elif entry.get("aggregate_name") == "median":
            technique, _, input_name = entry["run_name"].partition("/")
            cells[(technique, input_name)] = entry["cpu_time"] * TO_NS[entry["time_unit"]]
    return ["Median CPU ns per parse over %s repetitions (price_companion_benchmark, this build, this machine "
            "as it was): lower is faster." % "/".join(str(r) for r in sorted(r for r in repetitions if r)), ""] + \
        grid(row, cells, three_or_grouped)


def counts_lines(row, counts):
    instructions = {(r["technique"], r["input"]): r["instructions"] for r in counts["rows"]}
    allocations = {(r["technique"], r["input"]): r["allocator_calls"] for r in counts["rows"]}
    return ["Instructions per parse under callgrind (%s, %d runs agreeing to within %s):"
            % (counts.get("valgrind", "valgrind"), counts.get("runs", 1),
               percent(counts.get("largest_difference_between_runs", 0.0), 2)), ""] + \
        grid(row, instructions, grouped_whole_or_three) + \
        ["", "Heap allocations per parse (calls of the allocation functions, engines' own malloc included):", ""] + \
        grid(row, allocations, lambda value: significant(value, 3))


def exactness_lines(row, exactness):
    notations = exactness["notations"]
    techniques = in_order(row, exactness["rows"])
    lines = ["The magnitude of the smallest price that came out wrong or refused (price_exactness, %d amounts "
             "drawn per decade from 10^3 up; every amount below 10^3 tried); every text below it came out exact:"
             % exactness["samples"], "",
             "| technique | %s |" % " | ".join(n["notation"] for n in notations), "|---|" + "---:|" * len(notations)]
    for technique in techniques:
        name = "**%s**" % technique if technique == row else technique
        lines.append("| %s | %s |" % (name, " | ".join(n["exact_below"].get(technique, "–") for n in notations)))
    return lines


def threads_lines(row, run, tsan):
    table = thread_medians(run)
    cpu = thread_medians(run, "cpu_ns_per_price")
    counts = sorted({n for per_count in table.values() for n in per_count})
    lines = ["The tape parsed by several threads at once, each its own share: median prices per second over all "
             "threads (and CPU ns per price).", "",
             "| technique | %s |" % " | ".join("%d thread%s" % (n, "" if n == 1 else "s") for n in counts),
             "|---|" + "---:|" * len(counts)]
    for technique in in_order(row, table):
        name = "**%s**" % technique if technique == row else technique
        lines.append("| %s | %s |" % (name, " | ".join(
            "%s/s (%s ns)" % (short_rate(table[technique][n]), significant(cpu[technique][n], 3))
            if n in table[technique] else "–"
            for n in counts)))
    if tsan is not None:
        lines += [""] + tsan_lines(row, tsan)
    return lines


def tsan_lines(row, tsan):
    if "skipped" in tsan:
        return ["ThreadSanitizer: not run, %s." % tsan["skipped"]]
    if tsan["status"] == 0:
        return ["ThreadSanitizer: the threaded rows of %s ran on %d texts of the tape with no report." % (
            row, tsan["texts"])]
    return ["ThreadSanitizer: the threaded rows of %s on %d texts of the tape ended with status %d; its first "
            "report:" % (row, tsan["texts"], tsan["status"]), "", "```", tsan.get("first_report", "").rstrip("\n"),
            "```"]


def build_cost_lines(row, cost):
    lines = ["Each unit compiled alone %d times with the companion's flags (%s: `%s`):" % (
        cost["runs"], cost["compiler"], " ".join(cost["flags"])), "",
        "| unit | wall s | CPU s | peak MiB | code bytes |", "|---|---:|---:|---:|---:|"]
    for key, name in (("user", "**%s** (`%s`)" % (row, os.path.basename(cost["user"]["unit"]))),
                      ("hand_written", "hand_written (`hand_written.cpp`)")):
        unit = cost[key]
        lines.append("| %s | %s | %s | %s | %s |" % (
            name, significant(statistics.median(unit["seconds"]), 3),
            significant(statistics.median(unit["cpu_seconds"]), 3),
            fixed(statistics.median(unit["peak_kib"]) / 1024), grouped(unit["text_bytes"])))
    lines += ["", "Medians over the compiles; code bytes are the object's .text sections."]
    return lines


SECTIONS = (("timings", "Nanoseconds per parse", timings_lines),
            ("counts", "Instructions and allocations per parse", counts_lines),
            ("exactness", "Exactness border", exactness_lines),
            ("threads", "Threaded rows", None),
            ("build_cost", "Build cost", build_cost_lines))


def measures_lines(row, measures):
    """The sections of the measurements given: {name: loaded JSON}; one without a file is left out."""
    lines = []
    for key, title, render in SECTIONS:
        if key not in measures:
            continue
        lines += ["", "## " + title, ""]
        value = measures[key]
        if "skipped" in value:
            lines.append("Not measured: %s." % value["skipped"])
        elif key == "threads":
            lines += threads_lines(row, value, measures.get("tsan"))
        else:
            lines += render(row, value)
    return lines


def failure_report(stage, message):
    return "# The parser could not be compared\n\n**Verdict: not compared.** The %s failed:\n\n```\n%s\n```\n" % (
        stage, message.rstrip("\n"))


def main(argv):
    if len(argv) == 5 and argv[1] == "--failure":
        with open(argv[3], encoding="utf-8", errors="replace") as file:
            text = failure_report(argv[2], file.read())
        status = 2
    elif len(argv) >= 4 and all(a.partition("=")[0] in MEASURES and "=" in a for a in argv[4:]):
        with open(argv[1], encoding="utf-8") as file:
            agreement = json.load(file)
        with open(argv[2], encoding="utf-8") as file:
            fuzz = json.load(file)
        measures = {}
        for argument in argv[4:]:
            key, _, path = argument.partition("=")
            with open(path, encoding="utf-8") as file:
                measures[key] = json.load(file)
        text = report(agreement, fuzz, measures)
        status = verdict(agreement, fuzz)
    else:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[4] if status == 2 else argv[3], "w", encoding="utf-8") as file:
        file.write(text)
    return status


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except Exception:  # a results file of another shape: not a verdict of 1
        import traceback
        traceback.print_exc()
        sys.exit(2)
