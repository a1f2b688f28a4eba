"""Draws run cost against build cost: for every companion row, the mix's instructions per parse
(count_instructions.py's figures) against the g++ compile time of the row's translation units
(measure_build_cost.py's median, the bar from the fastest to the slowest compile), log scales.
Rows that fall on one spot share a label.

    python3 -m tools.charts.plot_build_vs_run build_cost.json instructions.json chart.png [COMPILER]

COMPILER is the build-cost compiler to read, g++ unless told. Needs matplotlib (Debian:
python3-matplotlib).
"""

import json
import math
import sys

try:
    import matplotlib
except ImportError:
    sys.exit("%s needs matplotlib: scripts/install-dependencies.sh installs it (python3-matplotlib)" % __file__)

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib import ticker  # noqa: E402

COLOURS = {"hand-written": "black", "number converters": "tab:blue", "Spirit": "tab:green",
           "regular expressions": "tab:red", "grammar libraries": "tab:orange"}
# Points nearer than this, in decades on both axes, share one label.
NEAR = 0.05


def points(build_cost, counts, compiler):
    mix = {row["technique"]: row["instructions"] for row in counts["rows"] if row["input"] == "mix"}
    found = []
    for technique in build_cost["techniques"]:
        seconds = technique["figures"][compiler]["compile_seconds"]
        for row in technique["rows"]:
            if row in mix:
                found.append({"row": row, "family": technique["family"], "x": seconds["median"],
                              "low": seconds["min"], "high": seconds["max"], "y": mix[row]})
    return found


def clusters(found):
    groups = []
    for point in found:
        for group in groups:
            anchor = group[0]
            if (abs(math.log10(point["x"] / anchor["x"])) < NEAR
                    and abs(math.log10(point["y"] / anchor["y"])) < NEAR):
                group.append(point)
                break
        else:
            groups.append([point])
    return groups


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    build_cost_path, counts_path, chart_path = sys.argv[1:4]
    compiler = sys.argv[4] if len(sys.argv) == 5 else "g++"
    with open(build_cost_path, encoding="utf-8") as file:
        build_cost = json.load(file)
    with open(counts_path, encoding="utf-8") as file:
        counts = json.load(file)
    version = next(c["version"] for c in build_cost["compilers"] if c["name"] == compiler)
    found = points(build_cost, counts, compiler)
    if not found:
        sys.exit("no row has both a build cost and a count on the mix")

    figure, axes = plt.subplots(figsize=(10, 7))
    for family, colour in COLOURS.items():
        members = [p for p in found if p["family"] == family]
        if not members:
            continue
        axes.errorbar([p["x"] for p in members], [p["y"] for p in members],
                      xerr=[[p["x"] - p["low"] for p in members], [p["high"] - p["x"] for p in members]],
                      fmt="o", color=colour, label=family, capsize=2, markersize=6)
    for group in clusters(found):
        anchor = group[0]
        axes.annotate(", ".join(p["row"] for p in group), (anchor["x"], anchor["y"]), textcoords="offset points",
                      xytext=(6, 4), fontsize=8)
    axes.set_xscale("log")
    axes.set_yscale("log")
    for axis in (axes.xaxis, axes.yaxis):
        axis.set_major_locator(ticker.LogLocator(subs=(1, 2, 5)))
        axis.set_major_formatter(ticker.FuncFormatter(lambda value, _: f"{value:g}"))
        axis.set_minor_formatter(ticker.NullFormatter())
    axes.set_xlabel(f"compile time of the row's own translation units, s ({version}, Release flags; "
                    f"median of {build_cost['runs']}, bar: min – max)")
    axes.set_ylabel(f"instructions per parse on the mix ({counts.get('compiler', '')})")
    axes.set_title("What a technique costs to run against what it costs to build")
    axes.grid(True, which="both", linewidth=0.3)
    axes.legend(loc="upper left", fontsize=9)
    machine = build_cost["machine"]
    figure.text(0.01, 0.005, f"Build cost measured {build_cost['date']}, load average "
                f"{machine['load_average_before'][0]} before, {machine['load_average_after'][0]} after; "
                "instructions counted under callgrind.",
                fontsize=7)
    figure.tight_layout(rect=(0, 0.02, 1, 1))
    figure.savefig(chart_path, dpi=110)
    print(f"wrote {chart_path}")


if __name__ == "__main__":
    main()
