"""Checks that measure_build_cost.py works on one translation unit of a build: it runs it on the
hand-written parser, once, and checks the shape of the results file it writes, not its timings,
and that the page's renderer takes that file.

    python3 -m tools.measure.build_cost_check BUILD_DIR SCRATCH_DIR

Exits 77 (skipped) without GNU time.
"""

import json
import numbers
import os
import subprocess
import sys

from tools.measure import measure_build_cost
from tools.render import build_cost_tables


def fail(message):
    sys.exit(f"build cost check: {message}")


def positive(value, what):
    if not isinstance(value, numbers.Real) or value <= 0:
        fail(f"{what} is {value!r}, not a positive number")


def main():
    build_dir, scratch = (os.path.abspath(path) for path in sys.argv[1:3])
    if not os.access(measure_build_cost.GNU_TIME, os.X_OK):
        print(f"skipped: {measure_build_cost.GNU_TIME} not found (Debian package time)")
        sys.exit(77)
    os.makedirs(scratch, exist_ok=True)
    results = os.path.join(scratch, "build_cost.json")
    # Run as the package's module, from the root that holds the package.
    subprocess.run([sys.executable, "-m", measure_build_cost.__name__, "--build-dir", build_dir, "--only",
                    "hand_written", "--runs", "1", "--json", results], check=True, cwd=measure_build_cost.ROOT)

    with open(results, encoding="utf-8") as file:
        report = json.load(file)
    if len(report["compilers"]) != 1 or not report["compilers"][0]["version"]:
        fail(f"expected the one compiler of {build_dir}: {report['compilers']}")
    compiler = report["compilers"][0]["name"]
    for key in ("cpu", "logical_cpus", "load_average_before", "load_average_after"):
        if key not in report["machine"]:
            fail(f"machine has no {key}")
    if [u["unit"] for u in report["units"]] != ["src/hand_written/hand_written.cpp",
                                               "src/hand_written/general_path.cpp"]:
        fail(f"expected the hand-written units alone: {[u['unit'] for u in report['units']]}")
    unit = report["units"][0]
    for key in ("seconds", "peak_kib"):
        if len(unit[key]) != 1:
            fail(f"{key} has {len(unit[key])} values for one run")
        positive(unit[key][0], key)
        positive(unit["headers_alone"][key][0], f"headers alone {key}")
    positive(unit["text_bytes"], "text_bytes")
    if "cstdint" not in unit["headers_alone"]["includes"]:
        fail(f"the headers alone miss <cstdint>: {unit['headers_alone']['includes']}")
    if [t["name"] for t in report["techniques"]] != ["hand_written"] or report["shared"]:
        fail("expected the technique hand_written alone")
    figures = report["techniques"][0]["figures"][compiler]
    positive(figures["compile_seconds"]["median"], "compile_seconds")
    positive(figures["peak_mib"], "peak_mib")
    if figures["times_baseline"]["compile_seconds"] != 1:
        fail(f"hand_written over itself is {figures['times_baseline']['compile_seconds']}, not 1")

    text = build_cost_tables.tables(report)
    if "| `hand_written` |" not in text:
        fail("the page's tables have no row for hand_written")
    print("build cost check: the results file is well-formed and the page's tables render from it")


if __name__ == "__main__":
    main()
