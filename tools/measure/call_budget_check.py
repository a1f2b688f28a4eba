"""The call-cost budget (tests/driver/call_costs/instruction_budget.txt) against the toolchains'
results: both hold callgrind's count for a call of each entry in the Release build of the budget's
toolchain, so they must agree, and a budget far above what the entries now need lets a regression
through unseen. The budget itself sits 5%, or the margin other processors' string routines need,
above the figure it was set from; it is stale when a count falls more than 5% below that figure."""

import json
import os

from tools.render.call_cost_table import BUDGET, read_budget

TOOLCHAINS = os.path.join("docs", "results", "toolchains.json")
BUDGET_TOOLCHAIN = "gcc-O3"  # the toolchains' row built as the budget's toolchain is
STALE_BELOW = 0.95
AGREE_WITHIN = 0.005  # callgrind's counts are the same run to run but for a call's rounding


def failures(root):
    """One line for each disagreement between the budget file and toolchains.json."""
    toolchain, entries = read_budget(root)
    with open(os.path.join(root, TOOLCHAINS), encoding="utf-8") as file:
        results = json.load(file)
    rows = {t["name"]: {row["entry"]: row for row in t["loops"]} for t in results["toolchains"]}
    found = []
    versions = results.get("machine", {})
    compiler, boost = toolchain.split(" | ")[0].split()[-1], toolchain.split(" | ")[1].split()[-1]
    if compiler not in versions.get("gxx", "") or not boost.startswith(versions.get("boost", "?")):
        found.append("%s was measured with %s, %s with %s and Boost %s: measure them with one toolchain"
                     % (BUDGET, toolchain, TOOLCHAINS, versions.get("gxx"), versions.get("boost")))
    counted = rows.get(BUDGET_TOOLCHAIN, {})
    for name, measured, _, budget in entries:
        count = (counted.get(name) or {}).get("instructions")
        if count is None:
            found.append("%s has no count for %s, which %s budgets" % (TOOLCHAINS, name, BUDGET))
            continue
        if abs(count - measured) > AGREE_WITHIN * measured:
            found.append("%s counts %s instructions per call for %s, %s %s: the two disagree"
                         % (TOOLCHAINS, count, name, BUDGET, measured))
        if count > budget:
            found.append("%s: %s needs %s instructions per call, over its budget of %s" % (TOOLCHAINS, name, count,
                                                                                         budget))
        elif count < STALE_BELOW * measured:
            found.append("%s: %s needs %s instructions per call, more than 5%% below the %s its budget of %s was "
                         "set from: the budget is stale (cmake --build --preset release --target "
                         "measure_call_budget)" % (TOOLCHAINS, name, count, measured, budget))
    budgeted = {entry[0] for entry in entries}
    for name in counted:
        if name not in budgeted:
            found.append("%s counts %s, which %s does not budget" % (TOOLCHAINS, name, BUDGET))
    return found
