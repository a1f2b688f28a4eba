"""The report of scripts/compare-parser.sh: a user's parser beside the reference, from the JSON of
price_row_agreement (the built-in inputs, the notation texts, the tape, a prices file), the field
fuzzer's summary of the user's row (its outcomes by notation class and kind), a crash if the row
crashed, the stages that ran and those skipped; then, from the JSON of the measuring programs,
where the row stands beside the field.

    python3 -m tools.render.parser_report RUN_FOLDER REPORT.md   # exit 0 agrees, 1 differs, races or crashes, 2 not built

RUN_FOLDER holds what the stages left: stages.json (a JSON object a line: {"stage", "status":
done, skipped or failed, "why"}), agreement.json, fuzz.json, crash.json ({"stage", "text",
"frame", "summary"}), and the measurements timings (price_companion_benchmark --benchmark_out),
counts (count_instructions.py), exactness (tools/compare/exactness_border.py), threads (the
benchmark's --threads run), tsan (the script's summary of the ThreadSanitizer run) and build_cost
(tools/compare/build_cost.py), each .json. A file holding {"skipped": WHY} stands for a
measurement not made; a file that is missing, for a stage that did not run.
"""

import json
import os
import statistics
import sys

from tools.measure import companion_rows
from tools.render import floor_rows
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


def differs(agreement, fuzz):
    return bool((agreement or {}).get("differences_distinct")) or bool((fuzz or {}).get("differences")) or \
        bool((fuzz or {}).get("stopped_on_row"))


def reads_nothing(agreement):
    """A row that gives no price the reference gives, on any text of its claim: nothing it was held to
    was read, so no agreement."""
    sources = (agreement or {}).get("sources") or []
    return bool(sources) and all("prices_alike" in s for s in sources) and not sum(s["prices_alike"] for s in sources)


# What a run can check, in the order a verdict names them.
CHECKS = (("agreement", "the agreement"), ("fuzz", "the fuzzer"), ("threads", "threads"), ("timings", "timings"),
          ("exactness", "exactness"))


def made(value):
    return value is not None and "skipped" not in value


def checked(agreement, fuzz, measures):
    """(checked, not checked): the names of CHECKS that the run made and those it did not."""
    measures = measures or {}
    tsan = measures.get("tsan")
    done = {"agreement": agreement is not None,
            "fuzz": made(fuzz) and fuzz.get("seconds") is not None,
            # ThreadSanitizer checks the threads; the threaded run only times them.
            "threads": made(tsan) and tsan.get("ran", True),
            "timings": made(measures.get("timings")),
            "exactness": made(measures.get("exactness"))}
    return [w for k, w in CHECKS if done[k]], [w for k, w in CHECKS if not done[k]]


def listed(words):
    return words[0] if len(words) == 1 else ", ".join(words[:-1]) + " and " + words[-1]


def scope(agreement, fuzz, measures):
    """What a verdict stands on: "on the agreement and the fuzzer; threads, timings and exactness not
    checked"."""
    done, left = checked(agreement, fuzz, measures)
    text = "on " + listed(done) if done else "on nothing"
    return text + ("; %s not checked" % listed(left) if left else "")


def races(tsan):
    return bool(tsan) and "skipped" not in tsan and tsan.get("ran", True) and tsan.get("status", 0) != 0


def verdict(agreement, fuzz, crash=None, tsan=None):
    """0 when the parser agrees everywhere, 1 when it differs on a text, races or crashes, 2 when it
    was not compared."""
    if crash or differs(agreement, fuzz) or races(tsan) or reads_nothing(agreement):
        return 1
    return 0 if agreement is not None else 2


def verdict_words(agreement, fuzz, crash, tsan):
    words = [w for w, on in (("differs", differs(agreement, fuzz)), ("crashes", bool(crash)),
                             ("races", races(tsan)), ("reads nothing of its claim", reads_nothing(agreement)))
             if on]
    return " and ".join(words) if words else "agrees"


def fuzz_lines(agreement, fuzz):
    """The fuzzer's run as it went: the seconds it really ran, of those planned, and its outcomes."""
    if fuzz is None:
        return ["The field fuzzer did not run."]
    if "skipped" in fuzz:
        return ["The field fuzzer did not run: %s." % fuzz["skipped"]]
    runs = "%d inputs" % fuzz["inputs"] if fuzz.get("inputs") is not None else "inputs uncounted"
    ran = fuzz.get("seconds")
    planned = fuzz.get("planned_seconds")
    if ran is None:
        line = "The field fuzzer was to run %s s, and left no summary." % planned
    elif planned is not None and ran + 1 < planned:
        line = "The field fuzzer ran %.3g s of the %d s planned (%s): %s." % (
            ran, planned, runs, fuzz.get("stopped") or "it stopped early")
    else:
        line = "The field fuzzer ran %.3g s (%s)" % (ran, runs) + \
            (", every row held to %s." % agreement["reference"] if agreement else ".")
    if fuzz.get("differences"):
        line += " %s differed from the reference on %d of them; they are counted by class below." % (
            fuzz.get("row", "the row"), fuzz["differences"])
    elif ran is not None:
        line += " It found no difference in the row."
    if fuzz.get("stopped") and (planned is None or ran is None or ran + 1 >= planned):
        line += " It stopped: %s." % fuzz["stopped"]
    return [line]


def class_names(agreement, fuzz):
    known = [c["name"] for c in (agreement or {}).get("notation_classes", [])]
    for source in (agreement or {}, fuzz or {}):
        known += [name for name in source.get("classes", {}) if name not in known]
    return known


def counted(cells, kinds):
    return sum(cells.get(k, {}).get("count", 0) for k in kinds)


DIFFERENCE_KINDS = ("refused", "misread_by_one_unit", "misread_by_more", "read_where_refused", "threw")
KIND_WORDS = {"refused": "refused", "misread_by_one_unit": "misread by one unit",
              "misread_by_more": "misread by more", "read_where_refused": "read where the reference refuses",
              "threw": "threw", "outside_claim": "outside the claim"}


def class_lines(agreement, fuzz):
    """Per notation class: texts read alike, outside the claim and differing, from the agreement's
    texts and the fuzzer's inputs, then a few examples of each kind of difference."""
    names = class_names(agreement, fuzz)
    if not names:
        return []
    info = {c["name"]: c for c in (agreement or {}).get("notation_classes", [])}
    claim = set(((agreement or {}).get("notations") or (fuzz or {}).get("claim") or "").split(","))
    sources = [(label, s.get("classes", {})) for label, s in (("texts", agreement), ("fuzzer", fuzz))
               if s and "classes" in s]
    lines = ["", "## Per notation class", "",
             "Every text counted in each class its form shows (a text of several classes in each; "
             "docs/notations.md shows them). The claim: %s." % ", ".join(n for n in names if n in claim), ""]
    header = "| class | example | claimed |"
    rule = "|---|---|---|"
    for label, _ in sources:
        header += " %s: alike | outside the claim | differing |" % label
        rule += "---:|---:|---:|"
    lines += [header, rule]
    examples = []
    for name in names:
        odd = " (odd reading)" if info.get(name, {}).get("odd") else ""
        cells = "| %s%s | %s | %s |" % (name, odd, code(info[name]["example"]) if name in info else "",
                                         "yes" if name in claim else "no")
        for label, classes in sources:
            c = classes.get(name, {})
            cells += " %d | %d | %d |" % (counted(c, ("alike", "documented", "reference_limit")),
                                          counted(c, ("outside_claim",)),
                                          counted(c, DIFFERENCE_KINDS))
            for kind in DIFFERENCE_KINDS + ("outside_claim",):
                for e in c.get(kind, {}).get("examples", []):
                    examples.append((name, kind, label, e))
        lines.append(cells)
    odd = [n for n in names if info.get(n, {}).get("odd")]
    if odd:
        lines += ["", "The odd readings are the reference's own, which a careful parser need not copy: %s. "
                  "Leave one out of the claim with --notations=plain,-NAME; for the sign of a mixed number, "
                  "choose the price convention with --mixed-sign=price (Sign convention, above)." % "; ".join(
                      "%s (%s)" % (n, info[n]["what"]) for n in odd)]
    if examples:
        lines += ["", "A few examples of each kind of difference, and of texts outside the claim, per class:", "",
                  "| class | kind | found by | text | bytes | %s | %s |" % (
                      (agreement or fuzz or {}).get("row", "row"), (agreement or {}).get("reference", "reference")),
                  "|---|---|---|---|---:|---|---|"]
        lines += ["| %s | %s | %s | %s | %d | %s | %s |" % (name, KIND_WORDS.get(kind, kind), label, code(e["text"]),
                                                           e["bytes"], answer_text(e["row"]),
                                                           answer_text(e["reference"]))
                  for name, kind, label, e in examples]
    return lines


def crash_lines(crash):
    if not crash:
        return []
    lines = ["", "## Crash", "", "The row crashed (%s) on the text %s (%s bytes, escaped)." % (
        crash.get("stage", "a run"), code(crash.get("text", "?")), crash.get("bytes", "?"))]
    if crash.get("frame"):
        lines += ["", "The sanitizer's first frame in your file: %s" % code(crash["frame"])]
    if crash.get("summary"):
        lines += ["", "```", crash["summary"].rstrip("\n"), "```"]
    return lines


def stage_lines(stages):
    if not stages:
        return []
    lines = ["", "## Stages", "", "| stage | status | why |", "|---|---|---|"]
    lines += ["| %s | %s | %s |" % (s["stage"], s["status"], s.get("why", "").replace("|", "\\|").replace("\n", " "))
              for s in stages]
    return lines


def full_run_lines(agreement, fuzz, measures, run):
    """After a verdict that left checks out: the command of the run that makes them."""
    left = checked(agreement, fuzz, measures)[1]
    if not left or not (run or {}).get("quick"):
        return []
    return ["", "The full run checks %s too: `%s`." % (listed(left), run["full_run"])]


def sign_lines(agreement, fuzz):
    """The sign convention the row was held to, and the texts of the run on which the two differ."""
    if not agreement or "mixed_sign" not in agreement:
        return []
    row = agreement["row"]
    # In the oracle's words (bench/companion/oracle/mixed_numbers.hpp), the same on every page.
    wordings = agreement["mixed_sign_wordings"]
    lines = ["", "## Sign convention", "",
             "%s was held to the %s convention for a minus before a mixed number (--mixed-sign=%s): %s. "
             "The other: %s." % (row, agreement["mixed_sign"], agreement["mixed_sign"],
                                 wordings[agreement["mixed_sign"]],
                                 wordings["price" if agreement["mixed_sign"] == "whole" else "whole"]), ""]
    distinct = agreement.get("conventions_differ_distinct", 0)
    met = (fuzz or {}).get("conventions_differ")
    in_fuzz = " The fuzzer met %d inputs on which they differ." % met if met else ""
    if not distinct:
        return lines + ["The two conventions differ on no text of this run." + in_fuzz]
    lines += ["The texts of this run on which the two conventions differ (%d distinct):" % distinct, "",
              "| source | text | bytes | whole | price |", "|---|---|---:|---|---|"]
    lines += ["| %s | %s | %d | %s | %s |" % (e["source"], code(e["text"]), e["bytes"], answer_text(e["whole"]),
                                              answer_text(e["price"])) for e in agreement["conventions_differ"]]
    if distinct > len(agreement["conventions_differ"]):
        lines += ["", "and %d more." % (distinct - len(agreement["conventions_differ"]))]
    return lines + (["", in_fuzz.strip()] if in_fuzz else [])


def limit_lines(agreement, fuzz):
    """The reference's own limits met in the run: no difference when the row reads the exact price."""
    if not agreement or "reference_limits" not in agreement:
        return []
    lines = ["", "## The reference's limits", ""]
    distinct = agreement.get("reference_limits_distinct", 0)
    met = (fuzz or {}).get("reference_limits")
    in_fuzz = " The fuzzer met %d inputs that %s read exactly where the reference's arithmetic overflows." % (
        met, agreement["row"]) if met else ""
    if not distinct:
        return lines + ["None among the texts." + in_fuzz]
    lines += ["Texts that %s refuses only because a step of its 64-bit arithmetic overflows, though the exact "
              "price fits: limits of the reference, not of %s, which may read the exact price or refuse.%s" % (
                  agreement["reference"], agreement["row"], in_fuzz), ""]
    lines += ["| source | text | bytes | %s | exact |" % agreement["row"], "|---|---|---:|---|---|"]
    lines += ["| %s | %s | %d | %s | %s |" % (e["source"], code(e["text"]), e["bytes"], answer_text(e["row"]),
                                              answer_text(e["exact"])) for e in agreement["reference_limits"]]
    if distinct > len(agreement["reference_limits"]):
        lines += ["", "and %d more." % (distinct - len(agreement["reference_limits"]))]
    return lines


def report(agreement, fuzz, measures=None, crash=None, stages=None, run=None):
    """The report's Markdown: the verdict and what it did not check, then every difference, the texts
    outside the claim, the documented differences, the reference's limits, the sign convention, the
    counts per source and per notation class, then the measurements and the stages."""
    measures = measures or {}
    tsan = measures.get("tsan")
    words = verdict_words(agreement, fuzz, crash, tsan)
    on = scope(agreement, fuzz, measures)
    if agreement is None:
        row = (fuzz or {}).get("row") or (crash or {}).get("row") or "the parser"
        lines = ["# %s beside the field" % row, "",
                 "**Verdict: %s.** The agreement run did not finish; the stages below say why." % (
                     words if words != "agrees" else "not compared"), ""]
        lines += full_run_lines(agreement, fuzz, measures, run)
        lines += fuzz_lines(None, fuzz) + crash_lines(crash) + class_lines(None, fuzz)
        lines += measures_lines(row, measures) + stage_lines(stages)
        return "\n".join(lines) + "\n"
    row, reference = agreement["row"], agreement["reference"]
    texts = sum(s["texts"] for s in agreement["sources"])
    alike = sum(s["agreeing"] for s in agreement["sources"])
    prices = sum(s.get("prices_alike", 0) for s in agreement["sources"])
    differing = agreement["differences_distinct"]
    outside = agreement["outside_claim_distinct"]
    notations = agreement["notations"]
    claim = {"plain": "the plain notations", "all": "every notation the reference reads"}.get(
        agreement.get("claimed_as", notations), "the notation classes " + notations.replace(",", ", "))
    verdict_head = "**Verdict: %s %s.**" % (words, on)
    read_alike = "%s reads %d of the %d texts as %s does (%d of them prices)" % (row, alike, texts, reference, prices)
    if words == "agrees":
        head = verdict_head + " " + read_alike
        if agreement["documented_distinct"]:
            head += ", but for %d texts of documented differences" % agreement["documented_distinct"]
    elif differs(agreement, fuzz):
        head = verdict_head + " %s differs from %s on %d distinct texts of %d" % (row, reference, differing, texts)
        if (fuzz or {}).get("differences"):
            head += " and on %d of the fuzzer's inputs" % fuzz["differences"]
    elif reads_nothing(agreement) and not crash and not races(tsan):
        head = verdict_head + " %s gives no price on any text of its claim that the reference reads, so nothing " \
            "it was held to was read alike; %s" % (row, read_alike)
    else:
        head = verdict_head + " %s, but %s" % (
            read_alike, "it crashed (below)" if crash else "ThreadSanitizer reports a race (below)")
    if agreement.get("claimed_as", notations) != "all":
        head += "; it claims %s, and %d texts outside them are listed apart." % (claim, outside)
    else:
        head += "; it claims %s." % claim
    lines = ["# %s beside the field" % row, "", head] + full_run_lines(agreement, fuzz, measures, run) + [""]
    lines += fuzz_lines(agreement, fuzz)
    lines += crash_lines(crash)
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
        lines += ["Where a correctly rounded or exact reader may differ from %s (bench/companion/oracle/users_row.hpp): the "
                  "rounding of doubles beyond their precision, the exact half, the scales Qi cannot reach." % reference,
                  ""]
        lines += texts_table(agreement["documented"], agreement["documented_distinct"], row, reference)
    else:
        lines.append("None.")
    lines += limit_lines(agreement, fuzz)
    lines += sign_lines(agreement, fuzz)
    lines += ["", "## Per source", "",
              "| source | texts | agreeing | documented | the reference's limits | outside the claim | differing |",
              "|---|---:|---:|---:|---:|---:|---:|"]
    lines += ["| %s | %d | %d | %d | %d | %d | %d |" % (s["name"], s["texts"], s["agreeing"], s["documented"],
                                                       s.get("reference_limits", 0), s["outside_claim"],
                                                       s["differing"]) for s in agreement["sources"]]
    lines += class_lines(agreement, fuzz)
    lines += measures_lines(row, measures)
    lines += stage_lines(stages)
    return "\n".join(lines) + "\n"


MEASURES = ("timings", "latency", "counts", "exactness", "threads", "tsan", "build_cost")
# The field's rows the user's row is set beside, in this order, when the run holds them.
FIELD = tuple(companion_rows.field())


def in_order(row, names):
    """The user's row first, then the field's rows in FIELD's order, then any other."""
    return [row] + [n for n in FIELD if n in names and n != row] + sorted(set(names) - set(FIELD) - {row})



def grid(row, cells, formatter, last=None):
    """A table of techniques by inputs from {(technique, input): value}, inputs in first-seen order;
    last, (heading, cell of a technique and the inputs), a column after the inputs'."""
    inputs = []
    for _, input_name in cells:
        if input_name not in inputs:
            inputs.append(input_name)
    techniques = in_order(row, {technique for technique, _ in cells})
    headings = inputs + ([last[0]] if last else [])
    lines = ["| technique | %s |" % " | ".join(headings), "|---|" + "---:|" * len(headings)]
    for technique in techniques:
        name = "**%s**" % technique if technique == row else floor_rows.label(technique, technique)
        shown = [formatter(cells[(technique, i)]) if (technique, i) in cells else "–" for i in inputs]
        lines.append("| %s | %s |" % (name, " | ".join(shown + ([last[1](technique, inputs)] if last else []))))
    return lines


def timings_lines(row, run, counts=None):
    """Each cell the median CPU ns, the fastest and slowest repetition, and the instructions per parse
    when callgrind counted the row on the input."""
    cells = {}
    repetitions = set()
    spread = {}
    errors = {}
    for entry in run["benchmarks"]:
        if entry.get("error_occurred"):
            # A row the benchmark's check refuses on an input: said once, not timed.
            technique, _, input_name = entry.get("run_name", entry.get("name", "")).partition("/")
            input_name = input_name.split("/")[0]
            errors.setdefault((technique, input_name), entry.get("error_message", "error"))
            continue
        if entry.get("run_type") == "iteration":
            repetitions.add(entry.get("repetitions"))
            technique, _, input_name = entry.get("run_name", entry["name"]).partition("/")
            spread.setdefault((technique, input_name), []).append(entry["cpu_time"] * TO_NS[entry["time_unit"]])
        elif entry.get("aggregate_name") == "median":
            technique, _, input_name = entry["run_name"].partition("/")
            cells[(technique, input_name)] = entry["cpu_time"] * TO_NS[entry["time_unit"]]
    instructions = {(r["technique"], r["input"]): r["instructions"] for r in (counts or {}).get("rows", [])}

    def cell(key):
        text = three_or_grouped(cells[key])
        if key in spread:
            text += " (%s–%s)" % (three_or_grouped(min(spread[key])), three_or_grouped(max(spread[key])))
        if key in instructions:
            text += ", %s instr." % grouped_whole_or_three(instructions[key])
        return text

    def over_floor(technique, inputs):
        return floor_rows.over_inputs(technique, inputs, lambda t, i: cells.get((t, i)))

    floor = ("; the last column, each row's median over the floor's (%s, every byte read and nothing parsed) "
             "on the same input, from the lowest to the highest over the inputs" % floor_rows.FLOOR
             if floor_rows.FLOOR else "")
    return ["Median CPU ns per parse over %s repetitions, the fastest to the slowest repetition in brackets, and "
            "beside it the instructions per parse under callgrind where they were counted on the input "
            "(price_companion_benchmark, this build, this machine as it was): lower is faster%s." % ("/".join(
                str(r) for r in sorted(r for r in repetitions if r)), floor), ""] + \
        grid(row, {key: key for key in cells}, cell, ("× floor, by input", over_floor)) + not_timed_lines(errors)


def not_timed_lines(errors):
    if not errors:
        return []
    return ["", "Not timed (–), the benchmark's check refusing the row on the input:"] + [""] + [
        "- %s on %s: %s" % (technique, input_name, message.strip().splitlines()[0] if message.strip() else "error")
        for (technique, input_name), message in sorted(errors.items())]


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
             "drawn per decade from 10^3 up, decimals of either sign; every amount below 10^3 tried, the "
             "decimals in both signs); every text below it came out exact:" % exactness["samples"], "",
             "| technique | %s |" % " | ".join(n["notation"] for n in notations), "|---|" + "---:|" * len(notations)]
    notes = ["", "Its mixed numbers are positive, so the border is the same under either sign convention "
             "(--mixed-sign)."]
    for technique in techniques:
        name = "**%s**" % technique if technique == row else technique
        lines.append("| %s | %s |" % (name, " | ".join(n["exact_below"].get(technique, "–") for n in notations)))
    return lines + notes


def latency_lines(row, latency):
    """The time of one parse of the tape at p50, p99 and p99.9, the row beside hand_written."""
    found = {r["name"]: r["ns"] for r in latency.get("rows", [])}
    names = [n for n in (row, "hand_written") if n in found]
    lines = ["Every parse of %d texts of the tape timed on its own (price_companion_benchmark --latency, one thread, "
             "this machine as it was), the timer's own median taken off: ns per parse." % latency.get("texts", 0)
             if latency.get("texts") else "Every parse timed on its own (price_companion_benchmark --latency, one "
             "thread, this machine as it was), the timer's own median taken off: ns per parse.", "",
             "| technique | p50 | p99 | p99.9 |", "|---|---:|---:|---:|"]
    for name in names:
        shown = "**%s**" % name if name == row else name
        lines.append("| %s | %s |" % (shown, " | ".join(three_or_grouped(found[name][k]) for k in ("p50", "p99",
                                                                                                 "p99.9"))))
    if row not in found:
        lines += ["", "%s has no latency row: the run leaves out a row that refuses or misreads a text of the tape."
                  % row]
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
        rates = table.get(technique, {})
        cpus = cpu.get(technique, {})
        lines.append("| %s | %s |" % (name, " | ".join(
            ("%s/s (%s ns)" % (short_rate(rates[n]), significant(cpus[n], 3)) if n in cpus
             else "%s/s" % short_rate(rates[n]))
            if n in rates else "–" for n in counts)))
    if row not in table:
        lines += ["", "%s has no threaded row: the threaded run leaves out a row that refuses or misreads a text of "
                  "the tape (see the differences above)." % row]
    if tsan is not None:
        lines += [""] + tsan_lines(row, tsan)
    return lines


def tsan_lines(row, tsan):
    if "skipped" in tsan:
        return ["ThreadSanitizer: not run, %s." % tsan["skipped"]]
    if not tsan.get("ran", True):
        return ["ThreadSanitizer: %s was not run by it, as the threaded run leaves out a row that refuses or "
                "misreads a text of the tape; no verdict on races." % row]
    if tsan["status"] == 0:
        return ["ThreadSanitizer: the threaded rows of %s ran on %d texts of the tape with no report." % (
            row, tsan["texts"])]
    return ["ThreadSanitizer: the threaded rows of %s on %d texts of the tape ended with status %d; its first "
            "report:" % (row, tsan["texts"], tsan["status"]), "", "```", tsan.get("first_report", "").rstrip("\n"),
            "```", "", "%s is not safe to call from several threads at once: the verdict says so (or pass "
            "--not-reentrant)." % row]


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


SECTIONS = (("timings", "Nanoseconds per parse", None),
            ("latency", "Latency", latency_lines),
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
            if key == "threads" and made(measures.get("tsan")):
                # A threaded run that failed leaves ThreadSanitizer's word standing.
                lines += [""] + tsan_lines(row, measures["tsan"])
        elif key == "threads":
            lines += threads_lines(row, value, measures.get("tsan"))
        elif key == "timings":
            lines += timings_lines(row, value, measures.get("counts"))
        else:
            lines += render(row, value)
    return lines


def failure_report(stage, message):
    return "# The parser could not be compared\n\n**Verdict: not compared.** The %s failed:\n\n```\n%s\n```\n" % (
        stage, message.rstrip("\n"))


def load(folder, name):
    path = os.path.join(folder, name + ".json")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8", errors="replace") as file:
        return json.load(file)


def read_stages(folder):
    path = os.path.join(folder, "stages.json")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as file:
        return [json.loads(line) for line in file if line.strip()]


def folder_report(folder):
    """The report's text and status from what the run left in `folder`."""
    stages = read_stages(folder)
    failed = [s for s in stages if s["status"] == "failed" and s.get("fatal")]
    if failed:
        first = failed[0]
        text = failure_report(first["stage"], first.get("message") or first.get("why", ""))
        return text + "\n".join(stage_lines(stages)).lstrip("\n").join(["\n", "\n"]), 2
    agreement = load(folder, "agreement")
    fuzz = load(folder, "fuzz")
    crash = load(folder, "crash")
    measures = {}
    for key in MEASURES:
        value = load(folder, key)
        if value is not None:
            measures[key] = value
    run = load(folder, "run")
    return (report(agreement, fuzz, measures, crash, stages, run),
            verdict(agreement, fuzz, crash, measures.get("tsan")))


STATUS_MEANING = {0: "it agrees on what was checked", 1: "it differs, crashes, races or reads nothing of its claim",
                  2: "it could not be compared"}


def console_verdict(folder, status):
    """The lines for standard error at the end of a run: the verdict with what it did not check, the
    command that checks the rest, and what the exit status stands for."""
    stages = read_stages(folder)
    measures = {key: value for key in MEASURES for value in [load(folder, key)] if value is not None}
    agreement, fuzz = load(folder, "agreement"), load(folder, "fuzz")
    run = load(folder, "run") or {}
    if any(s["status"] == "failed" and s.get("fatal") for s in stages) or agreement is None and status == 2:
        return "Verdict: not compared. Exit status 2: %s." % STATUS_MEANING[2]
    words = verdict_words(agreement, fuzz, load(folder, "crash"), measures.get("tsan"))
    lines = ["Verdict: %s %s." % (words, scope(agreement, fuzz, measures))]
    left = checked(agreement, fuzz, measures)[1]
    if left and run.get("quick"):
        lines.append("The full run checks %s too: %s" % (listed(left), run["full_run"]))
    lines.append("Exit status %d: %s%s." % (status, STATUS_MEANING.get(status, "?"),
                                             " (%s not checked)" % listed(left) if left and status == 0 else ""))
    return "\n".join(lines)


def main(argv):
    if len(argv) != 3 or not os.path.isdir(argv[1]):
        sys.stderr.write(__doc__)
        return 2
    text, status = folder_report(argv[1])
    with open(argv[2], "w", encoding="utf-8") as file:
        file.write(text)
    return status


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except Exception:  # a results file of another shape: not a verdict of 1
        import traceback
        traceback.print_exc()
        sys.exit(2)
