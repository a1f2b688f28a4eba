"""What the pages besides the READMEs say in words, each quote with a test on what bears it out:
the exactness report, the build-cost run, the toolchains' report and the fuzzers' seeds."""

import os
import re

from tools.documents import claim_words as W
from tools.measure import companion_rows

FOUR_DECIMALS = "### Amounts with four decimal places"
AS_DECIMALS = "### Multiples of 1/256 as decimals"
AS_MIXED = "### Multiples of 1/256 as mixed numbers"
TWO_TO_THE_34 = 2 ** 34


def report_table(report, heading):
    """{technique: ({decade: share}, exact below)} of the first table after `heading`; a share is
    a fraction, "all exact" an exact-below of infinity."""
    lines = report[report.index(heading):].split("\n")
    header = next(line for line in lines if line.startswith("| Technique"))
    decades = [cell.strip() for cell in header.strip("|").split("|")][1:-1]
    table = {}
    for line in lines[lines.index(header) + 2:]:
        if not line.startswith("| `"):
            break
        cells = [cell.strip() for cell in line.strip("|").split("|")]
        shares = {decade: float(cell.rstrip("%")) / 100 for decade, cell in zip(decades, cells[1:-1])}
        below = float("inf") if cells[-1] == "all exact" else float(cells[-1].replace(",", ""))
        table[cells[0].strip("`")] = (shares, below)
    return table


def exactness_claims(exactness):
    report = exactness["report"]
    four = report_table(report, FOUR_DECIMALS)
    tables = [four, report_table(report, AS_DECIMALS), report_table(report, AS_MIXED)]
    below_ten_to_the_ten = ["<1", "1", "10", "10^2", "10^3", "10^4", "10^5", "10^6", "10^7", "10^8", "10^9"]
    through_a_double = [t for t, (_, below) in four.items() if below != float("inf")]
    x3 = companion_rows.with_arithmetic("x3")
    others = [t for t in through_a_double if t not in x3]
    xpressive = companion_rows.reading("regex_entry")

    def wrong(technique, decade):
        return 1 - four[technique][0][decade]

    return [
        ("Every technique is exact on every four-decimal amount below 10^10 currency units",
         all(shares[d] == 1 for shares, _ in four.values() for d in below_ten_to_the_ten)),
        ("every technique that goes through a double stays exact below 2^34, a little over 1.7 × 10^10",
         all(four[t][1] >= TWO_TO_THE_34 for t in four)),
        ("most amounts are still exact in the decades of 10^10 and 10^11, few from 10^12 on",
         W.within("most", [four[t][0][d] for t in through_a_double for d in ("10^10", "10^11")])
         and W.within("few", [four[t][0][d] for t in through_a_double for d in ("10^12", "10^13")])),
        ("X3's real-number parser is wrong a little more often than the others from 10^12",
         W.within("a little more often", [wrong(x, d) / wrong(o, d) for x in x3 for o in others
                                           for d in ("10^12", "10^13")])),
        ("`hand_written` is exact everywhere",
         all(table["hand_written"][1] == float("inf") for table in tables)),
        ("Mixed numbers (`w n/256`) never pass through a double in the Qi entries and the baselines, and are "
         "exact up to the largest price",
         all(below == float("inf") for t, (_, below) in tables[2].items() if t not in xpressive)),
    ]


def build_cost_claims(build_cost):
    """docs/build_cost.md on the run that wrote it."""
    return [
        ("Written by one command, which compiles one translation unit at a time and takes several minutes",
         W.words("several minutes").holds(float(build_cost["measuring_seconds"]) / 60)),
    ]


def toolchain_page_claims(toolchains):
    rows = {t["name"]: {row["entry"]: row for row in t["loops"]} for t in toolchains["toolchains"]}
    return [
        ("they are not counted for the .exe under wine",
         all(row["instructions"] is None for row in rows["mingw-O3"].values())
         and all(row["instructions"] for name, loops in rows.items() if name != "mingw-O3"
                 for row in loops.values())),
    ]


FAULT_SEEDS = ["x3-exponent-int-overflow", "long-fraction-below-a-double", "std-regex-stack-at-32-kib",
               "strtod-nan-with-digits-erange"]


def fuzz_claims(root):
    """fuzz/README.md on its committed seeds."""
    corpus = os.path.join(root, "fuzz", "field_corpus")

    def size(seed):
        path = os.path.join(corpus, seed)
        return os.path.getsize(path) if os.path.isfile(path) else -1

    with open(os.path.join(root, "bench/companion/techniques/regex/regex_parsers.hpp"), encoding="utf-8") as file:
        longest = re.search(r"longest_text = (\d+);", file.read())
    return [
        ("Its first runs found four faults, since mended, and each is now a seed in `fuzz/field_corpus`",
         all(size(seed) > 0 for seed in FAULT_SEEDS) and size("std-regex-stack-at-32-kib") >= 32 * 1024),
        ("so one seed is 1024 bytes long (`half-unit-in-1024-bytes`)", size("half-unit-in-1024-bytes") == 1024),
        ("`std_regex` refuses a text over 4 KiB (`std_regex_parser::longest_text`)",
         longest is not None and int(longest.group(1)) == 4 * 1024),
    ]
