"""The maintainers' page's table (docs/maintainers.md) of the call-cost check's budget, from tests/driver/call_costs/instruction_budget.txt
(written by the target measure_call_budget)."""

import os

from tools.render.number_formats import grouped

BUDGET = os.path.join("tests", "driver", "call_costs", "instruction_budget.txt")


def read_budget(root):
    """(toolchain line, [(entry, measured, other routines, budget)])."""
    toolchain = None
    entries = []
    with open(os.path.join(root, BUDGET), encoding="utf-8") as file:
        for line in file:
            line = line.strip()
            if line.startswith("toolchain:"):
                toolchain = line.split(":", 1)[1].strip()
            elif line and not line.startswith("#") and ":" not in line:
                name, measured, other, budget = line.split()
                entries.append((name, int(measured), int(other), int(budget)))
    return toolchain, entries


def table(root):
    toolchain, entries = read_budget(root)
    lines = ["Measured with %s." % toolchain.replace(" | ", ", "), "",
             "| Entry | Instructions per call | With the string routines of an older processor | Budget |",
             "|---|---:|---:|---:|"]
    order = ["parse_xpressive", "parse_spirit_quick", "parse_spirit_quick_new", "parse_spirit_grammar"]
    ranked = sorted(entries, key=lambda entry: order.index(entry[0]) if entry[0] in order else len(order))
    for name, measured, other, budget in ranked:
        lines.append("| `%s` | %s | %s | %s |" % (name, grouped(measured), grouped(other), grouped(budget)))
    return "\n".join(lines)
