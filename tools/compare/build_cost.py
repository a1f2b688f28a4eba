"""The build cost of a user's parser: its unit compiled alone, with the flags of its compile
command in the build (those of every companion unit), beside the hand-written parser's unit.

    python3 -m tools.compare.build_cost BUILD_DIR SOURCE.cpp OUTPUT.json [--runs=N]

Each unit is compiled N times (3 unless told) into a scratch object; the JSON holds, per unit,
the wall and CPU seconds and the peak memory of each compile and the object's code bytes.
"""

import json
import os
import sys
import tempfile

from tools.measure import measure_build_cost as cost

BASELINE = os.path.join(cost.ROOT, "src", "hand_written", "hand_written.cpp")


def unit_cost(entry, runs, scratch):
    output = os.path.join(scratch, os.path.basename(entry["file"]) + ".o")
    stats = os.path.join(scratch, "time.txt")
    arguments = cost.with_output(entry["arguments"], entry["directory"], entry["file"], entry["file"], output)
    compiles = [cost.compile_once(arguments, entry["directory"], output, stats) for _ in range(runs)]
    return {"unit": entry["file"], "seconds": [c["seconds"] for c in compiles],
            "cpu_seconds": [c["cpu_seconds"] for c in compiles], "peak_kib": [c["peak_kib"] for c in compiles],
            "text_bytes": cost.text_bytes(output)}


def main(arguments):
    runs = 3
    rest = []
    for argument in arguments[1:]:
        if argument.startswith("--runs="):
            runs = int(argument.split("=", 1)[1])
        else:
            rest.append(argument)
    if len(rest) != 3 or runs < 1:
        sys.exit(__doc__)
    build_dir, source, output = rest
    source = os.path.realpath(source)
    database = {entry["file"]: entry for entry in cost.compile_database(build_dir)}
    for path in (source, os.path.realpath(BASELINE)):
        if path not in database:
            sys.exit(f"{path}: no compile command in {build_dir}")
    entry = database[source]
    _, compiler, _ = cost.compiler_of(entry["arguments"])
    with tempfile.TemporaryDirectory() as scratch:
        results = {"compiler": compiler, "runs": runs,
                   "flags": cost.flags_of(entry["arguments"], source),
                   "user": unit_cost(entry, runs, scratch),
                   "hand_written": unit_cost(database[os.path.realpath(BASELINE)], runs, scratch)}
    with open(output, "w", encoding="utf-8") as file:
        json.dump(results, file, indent=2)
        file.write("\n")


if __name__ == "__main__":
    main(sys.argv)
