"""The report of scripts/compare-parser.sh: a user's parser beside the reference, from the JSON of
price_row_agreement (the built-in inputs, the tape, a prices file, the fuzzer's input that stopped
it) and the script's summary of the field fuzzer's run.

    python3 parser_report.py AGREEMENT.json FUZZ.json REPORT.md   # exit 0 agrees, 1 differs
    python3 parser_report.py --failure STAGE MESSAGE_FILE REPORT.md   # exit 2
"""

import json
import sys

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


def report(agreement, fuzz):
    """The report's Markdown: the verdict, then every difference, the texts outside the claim, the
    documented differences and the counts per source."""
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
    return "\n".join(lines) + "\n"


def failure_report(stage, message):
    return "# The parser could not be compared\n\n**Verdict: not compared.** The %s failed:\n\n```\n%s\n```\n" % (
        stage, message.rstrip("\n"))


def main(argv):
    if len(argv) == 5 and argv[1] == "--failure":
        with open(argv[3], encoding="utf-8", errors="replace") as file:
            text = failure_report(argv[2], file.read())
        status = 2
    elif len(argv) == 4:
        with open(argv[1], encoding="utf-8") as file:
            agreement = json.load(file)
        with open(argv[2], encoding="utf-8") as file:
            fuzz = json.load(file)
        text = report(agreement, fuzz)
        status = verdict(agreement, fuzz)
    else:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[-1], "w", encoding="utf-8") as file:
        file.write(text)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
