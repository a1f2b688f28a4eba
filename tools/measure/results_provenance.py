"""Which code each committed results file measured, and which of its figures a change has voided.

Every results file is JSON with a top-level "code_commit" (the commit measured, with no
uncommitted change to what it records) and, last, a "provenance" record written when it was
measured (build_record.py): for each unit compiled into the measuring program, the hash of its
compile command, of its object file and the repository's files the compiler read for it; the hash
of each program's link command; the code text (code_text.py: comments and blank lines left out) of
each of those files, of the measuring scripts and of the build's configuration (the CMake files);
and, for a file whose figures are rows, the units that are each row's own.

The check compares that record with the tree, no git needed:
- a measuring script or data file whose code changed voids the whole file;
- a source or header whose code changed voids the units that read it; with a current Release build
  at hand (CI checks right after building), a unit whose object file is byte for byte the one
  measured is not voided (a fold that generates the same code voids nothing), except for results
  made by other compilers (toolchains, build cost), where the text decides;
- a CMake file whose code changed voids the whole file without a build; with one, only the units
  whose compile command changed, and the whole file when a link command or the set of units did;
- a voided unit that is one row's own (the rows' manifest, bench/companion/techniques/rows.json:
  a row's units and shared units) voids that row, nothing in a file that leaves the row out; any other unit voids
  every row.

    python3 -m tools.measure.results_provenance commit RESULTS...
        prints HEAD's hash, or fails naming what is changed
    python3 -m tools.measure.results_provenance stamp HASH RESULTS...
        writes code_commit and the record from the build into each results file
    python3 -m tools.measure.results_provenance status [RESULTS...]
        what is void, row by row, and what mends it
"""

import json
import os
import re
import subprocess
import sys

from tools.measure import build_record, compact_results
from tools.measure.code_text import code_text

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
KEY = "code_commit"
RECORD = "provenance"
UNCOMMITTED = "+uncommitted"
SKIPPED = 77  # CTest's SKIP_RETURN_CODE for this check
ROW_UNITS = "bench/companion/techniques/rows.json"  # the rows' manifest
ANCHORS = ["hand_written", "parse_spirit_quick_new"]


def _benchmark_rows(results):
    return sorted({entry["name"].split("/", 1)[0] for entry in results.get("benchmarks", [])})


def _block_cache_rows(results):
    return sorted({entry["name"].split("/", 1)[0] for run in results.get("runs", []) for entry in run["benchmarks"]})


def _named(key, field):
    return lambda results: sorted({entry[field] for entry in results.get(key, [])})


def _build_cost_rows(results):
    return sorted({row for entry in results.get("techniques", []) for row in entry.get("rows", [])})


class ResultsFile:
    """How a results file is measured: the programs (Ninja targets of the Release build) whose
    objects its figures come from, the repository files its measuring reads besides them, its rows
    (None: its figures are one whole) and the command that measures it."""

    def __init__(self, targets, scripts, measured_by, rows=None, same_object_suffices=True, mend=None):
        self.targets = targets
        self.scripts = scripts
        self.measured_by = measured_by
        self.rows = rows
        # Results of other compilers than the Release build's: its objects say nothing of theirs.
        self.same_object_suffices = same_object_suffices
        # The command that re-measures only some rows of the file, when there is one.
        self.mend = mend


COMPANION = "scripts/measure-companion.sh"
REMEASURE = "python3 -m tools.measure.remeasure"
RESULTS_FILES = {
    "bench/companion/results/run.json": ResultsFile(
        ["price_companion_benchmark"], [COMPANION], COMPANION, _benchmark_rows, mend=REMEASURE),
    "bench/companion/results/instructions.json": ResultsFile(
        ["price_companion_counts"], [COMPANION, "tools/measure/count_instructions.py",
                                     "tools/measure/allocation_functions.txt"],
        COMPANION, _named("rows", "technique"), mend=REMEASURE),
    "bench/companion/results/prices_file.json": ResultsFile(
        ["price_companion_benchmark"], [COMPANION, "bench/companion/workloads/awkward_prices.txt"],
        COMPANION, _named("techniques", "name"), mend=REMEASURE),
    "bench/companion/results/threads.json": ResultsFile(
        ["price_companion_benchmark"], ["scripts/measure-threads.sh"], "scripts/measure-threads.sh",
        _benchmark_rows, mend=REMEASURE),
    "bench/companion/results/latency.json": ResultsFile(
        ["price_companion_benchmark"], ["scripts/measure-latency.sh"], "scripts/measure-latency.sh",
        _named("rows", "name")),
    "bench/companion/results/boost_regex_block_cache.json": ResultsFile(
        ["price_companion_benchmark"], ["scripts/boost-regex-block-cache.sh"], "scripts/boost-regex-block-cache.sh",
        _block_cache_rows),
    # Each library's steps; its figures are one whole, the rows among them measured with the rest.
    "bench/companion/results/ablation.json": ResultsFile(
        ["price_companion_ablation"], ["scripts/measure-ablation.sh", "tools/measure/measure_ablation.py",
                                       "tools/measure/count_instructions.py"], "scripts/measure-ablation.sh"),
    "docs/results/exactness.json": ResultsFile(
        ["price_exactness"], ["bench/exactness/measure_exactness.sh"],
        "cmake --build --preset release --target update_exactness_page"),
    "bench/companion/results/build_cost.json": ResultsFile(
        ["price_companion_benchmark"], ["scripts/measure-build-cost.sh", "tools/measure/measure_build_cost.py",
                                        "tools/measure/companion_rows.py"],
        "scripts/measure-build-cost.sh", _build_cost_rows, same_object_suffices=False, mend=REMEASURE),
    "docs/results/toolchains.json": ResultsFile(
        ["price_benchmark", "call_cost_check", "short_benchmark_run"],
        ["scripts/compare-toolchains.sh", "tools/measure/toolchain_results.py",
         "tools/measure/allocation_functions.txt"],
        "scripts/compare-toolchains.sh", same_object_suffices=False),
}
# Tests sit beside the code they test, and notes beside both; a change to one moves no figure.
NOT_MEASURED = re.compile(r"(_test\.cpp|_test\.cmake|\.md)$")


def git(root, *arguments):
    return subprocess.run(["git", "-C", root] + list(arguments), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)


def history_missing(root):
    """Why git cannot tell HEAD here, or None when it can."""
    try:
        head = git(root, "rev-parse", "--verify", "HEAD")
    except OSError:
        return "git is not installed"
    if head.returncode != 0:
        return "no git history here (%s)" % (head.stderr.strip().splitlines() or ["?"])[0]
    top = git(root, "rev-parse", "--show-toplevel").stdout.strip()
    if not top or os.path.realpath(top) != os.path.realpath(root):
        return "%s is not the root of a git work tree" % root
    return None


def has_history(root):
    return history_missing(root) is None


def text_hash(root, path):
    """The hash of the code text of `path` in the tree; None when there is no such file."""
    try:
        with open(os.path.join(root, path), encoding="utf-8", errors="surrogateescape") as file:
            return build_record.digest(code_text(path, file.read()))
    except (FileNotFoundError, IsADirectoryError, NotADirectoryError):
        return None


def configuration_files(root, units):
    """The CMake files that the compile and link commands of `units` come from: the presets, the
    cmake/ folder's, the rows' manifest (CMake builds the rows from it), and the CMakeLists.txt of
    each unit's folder and of every folder above it."""
    found = {"CMakePresets.json", ROW_UNITS}
    cmake = os.path.join(root, "cmake")
    for folder, _, files in os.walk(cmake):
        found |= {os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                  for name in files if name.endswith(".cmake")}
    for unit in units:
        folder = os.path.dirname(unit)
        while True:
            found.add((folder + "/" if folder else "") + "CMakeLists.txt")
            if not folder:
                break
            folder = os.path.dirname(folder)
    return sorted(path for path in found if os.path.exists(os.path.join(root, path)))


def row_units(root):
    """{row: units that are that row's own}, from the rows' manifest."""
    try:
        with open(os.path.join(root, ROW_UNITS), encoding="utf-8") as file:
            listed = json.load(file)
    except FileNotFoundError:
        return {}
    shared = {entry["name"]: entry["units"] for entry in listed.get("shared", [])}
    owned = {}
    for row in listed.get("rows", []):
        units = list(row.get("units", [])) + [unit for name in row.get("shared", []) for unit in shared[name]]
        owned[row["name"]] = sorted(set(owned.get(row["name"], [])) | set(units))
    return owned


def record(root, results, build=build_record.BUILD):
    """The provenance record of `results`, measured from the tree and the current build."""
    results_file = RESULTS_FILES[results]
    made = build_record.read_build(root, results_file.targets, build)
    units = made["units"]
    files = {path for unit, entry in units.items() for path in [unit] + entry["reads"]}
    files = sorted(path for path in files if not NOT_MEASURED.search(path))
    measured_rows = []
    if results_file.rows:
        with open(os.path.join(root, results), encoding="utf-8") as file:
            measured_rows = results_file.rows(json.load(file))
    # Every row's own units, those of rows this file leaves out too: a change to them voids nothing here.
    rows = {row: [unit for unit in owned if unit in units] for row, owned in sorted(row_units(root).items())}
    rows = {row: owned for row, owned in rows.items() if owned}
    return {
        "build": build,
        "targets": results_file.targets,
        "units": {unit: {"object": entry["object"], "flags": entry["flags"],
                         "reads": [path for path in entry["reads"] if not NOT_MEASURED.search(path)]}
                  for unit, entry in sorted(units.items())},
        "link": made["link"],
        "code": {path: text_hash(root, path) for path in files},
        "scripts": {path: text_hash(root, path) for path in results_file.scripts},
        "configuration": {path: text_hash(root, path) for path in configuration_files(root, units)},
        "rows": rows,
        "measured_rows": measured_rows,
    }


class Void:
    """What a change voids in one results file: the whole (with the reasons) or some rows."""

    def __init__(self):
        self.whole = []        # reasons the whole file is void
        self.rows = set()      # rows void on their own
        self.changed = []      # files whose code changed, for the message
        self.same_code = []    # units whose text changed but whose object did not
        self.notes = []

    def __bool__(self):
        return bool(self.whole or self.rows)


def voided(root, results_path, results, build=None):
    """The Void of a results file (its parsed JSON `results`) against the tree; `build` is the
    current build's read_build() of its targets, or None when there is none."""
    results_file = RESULTS_FILES[results_path]
    held = results[RECORD]
    void = Void()
    for path, expected in sorted(held["scripts"].items()):
        if text_hash(root, path) != expected:
            void.whole.append("its measuring %s changed" % path)
    changed_units = set()
    for path, expected in sorted(held["code"].items()):
        if text_hash(root, path) != expected:
            void.changed.append(path)
            changed_units |= {unit for unit, entry in held["units"].items() if path == unit or path in entry["reads"]}
    configuration = held["configuration"]
    configuration_changed = sorted(path for path, expected in configuration.items()
                                   if text_hash(root, path) != expected)
    void.changed += configuration_changed
    if configuration_changed:
        if build is None:
            void.whole.append("the build's configuration changed (%s) and there is no current build to "
                              "compare the compile commands with" % ", ".join(configuration_changed[:3]))
        else:
            if set(build["units"]) != set(held["units"]):
                void.whole.append("the units linked changed")
            if build["link"] != held["link"]:
                void.whole.append("a link command changed")
            changed_units |= {unit for unit, entry in held["units"].items()
                              if unit in build["units"] and build["units"][unit]["flags"] != entry["flags"]}
    if build is not None:
        for unit, entry in sorted(held["units"].items()):
            now_unit = build["units"].get(unit)
            if now_unit is None:
                continue
            if now_unit["object"] != entry["object"] or now_unit["flags"] != entry["flags"]:
                # Code the text does not show: a generated header, a system header, the compiler.
                changed_units.add(unit)
            elif unit in changed_units and results_file.same_object_suffices:
                changed_units.discard(unit)
                void.same_code.append(unit)
    if changed_units:
        owners = {}
        for row, units in held["rows"].items():
            for unit in units:
                owners.setdefault(unit, set()).add(row)
        measured = set(held.get("measured_rows", []))
        shared = sorted(unit for unit in changed_units if unit not in owners)
        if shared or not measured:
            void.whole.append("code every figure depends on changed (%s)" % ", ".join((shared or sorted(changed_units))[:4]))
        else:
            void.rows = set().union(*(owners[unit] for unit in changed_units)) & measured
    return void


def current_build(root, results_file, build=build_record.BUILD):
    """The current build of `results_file`'s programs, or (None, why not)."""
    try:
        return build_record.read_build(root, results_file.targets, build), None
    except build_record.BuildMissing as missing:
        return None, str(missing)


def load(root, results_path):
    with open(os.path.join(root, results_path), encoding="utf-8") as file:
        return json.load(file)


def check(root, results_path, builds=None):
    """("ok" | "failed" | "skipped", message) for one results file. `builds` caches the current
    build by targets."""
    results_file = RESULTS_FILES[results_path]
    if not os.path.exists(os.path.join(root, results_path)):
        return "failed", "%s is missing" % results_path
    results = load(root, results_path)
    commit = results.get(KEY)
    if not commit:
        return "failed", "%s names no %s: it cannot say which code it measured" % (results_path, KEY)
    if commit.endswith(UNCOMMITTED):
        return "failed", "%s was measured with uncommitted changes on %s" % (results_path, commit[:-len(UNCOMMITTED)])
    if RECORD not in results:
        return "failed", ("%s has no %s record: measure it anew: %s" % (results_path, RECORD, results_file.measured_by))
    builds = {} if builds is None else builds
    key = tuple(results_file.targets)
    if key not in builds:
        builds[key] = current_build(root, results_file)
    build, why_not = builds[key]
    void = voided(root, results_path, results, build)
    basis = "" if build else " (no current build to compare objects with: %s)" % why_not
    if not void:
        same = (", the same code generated from %d changed unit(s)" % len(void.same_code)) if void.same_code else ""
        return "ok", "%s: its code is as measured at %s%s%s" % (results_path, commit[:12], same, basis)
    shown = ", ".join(void.changed[:6]) + (" and %d more" % (len(void.changed) - 6) if len(void.changed) > 6 else "")
    if void.whole:
        return "failed", ("%s was measured at %s; since then %s%s. Measure it anew: %s%s" % (
            results_path, commit[:12], "; ".join(void.whole), " (%s)" % shown if shown else "", results_file.measured_by,
            basis))
    mend = ("%s %s" % (results_file.mend, results_path)) if results_file.mend else results_file.measured_by
    return "failed", ("%s was measured at %s; since then the code of %d row(s) changed (%s: %s). Measure "
                      "them anew: %s%s" % (results_path, commit[:12], len(void.rows), ", ".join(sorted(void.rows)),
                                           shown, mend, basis))


def head_if_clean(root, results_files, build=build_record.BUILD):
    """HEAD's hash, or an error naming the uncommitted changes to what these results record."""
    if not has_history(root):
        raise SystemExit("results_provenance: no git history, so results cannot name their code's commit")
    paths = {"CMakePresets.json", "cmake", ":(glob)**/CMakeLists.txt"}
    for results in results_files:
        results_file = RESULTS_FILES[results]
        paths |= set(results_file.scripts)
        try:
            made = build_record.read_build(root, results_file.targets, build, require_current=False)
            paths |= {path for unit, entry in made["units"].items() for path in [unit] + entry["reads"]}
        except build_record.BuildMissing:
            paths |= {"src", "bench"}  # before the first build: all of the measured code's folders
    status = git(root, "status", "--porcelain", "--", *sorted(paths)).stdout.strip()
    status = "\n".join(line for line in status.splitlines() if not NOT_MEASURED.search(line))
    if status:
        raise SystemExit("results_provenance: uncommitted changes to the measured code; commit them first "
                         "(or set PRICE_MEASURE_UNCOMMITTED=1 to mark the results as such):\n" + status)
    return git(root, "rev-parse", "HEAD").stdout.strip()


def _set_entry(text, key, value, last=False):
    """`text` (a JSON object) with its top-level `key` set to `value`, every other byte as it was.
    A one-line value replaces a one-line entry; a `last` entry is the object's last."""
    json.loads(text)
    indent_match = re.match(r"\{\n(\s*)", text)
    indent = indent_match.group(1) if indent_match else ""
    if last:
        body = json.dumps(value, indent=1, sort_keys=True).replace("\n", "\n" + indent)
        cut = re.search(r',\s*"%s":' % key, text)
        head = text[:cut.start()] if cut else text[:text.rindex("}")].rstrip()
        separator = "," if head.strip() != "{" else ""
        text = head + separator + "\n" + indent + '"%s": ' % key + body + "\n}\n"
    else:
        entry = '"%s": %s' % (key, json.dumps(value))
        existing = re.compile(r'^(\s*)"%s":\s*(?:"[^"]*"|null)' % key, re.MULTILINE)
        if existing.search(text):
            text = existing.sub(lambda match: match.group(1) + entry, text, count=1)
        else:
            opening = text.index("{") + 1
            if indent_match:
                text = text[:opening] + "\n" + indent + entry + "," + text[opening:]
            else:
                text = text[:opening] + entry + ("," if text[opening:].strip() != "}" else "") + text[opening:]
    json.loads(text)
    return text


def stamp(path, commit, provenance=None):
    """Sets the top-level code_commit of a JSON file and, when given, its provenance record (last),
    leaving every other byte as it was."""
    with open(path, encoding="utf-8") as file:
        text = file.read()
    text = _set_entry(text, KEY, commit)
    if provenance is not None:
        text = _set_entry(text, RECORD, provenance, last=True)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)
    compact_results.compact_file(path)


def status(root, results_files):
    """Lines saying what is void in each results file and what mends it."""
    builds = {}
    return [check(root, results, builds) for results in results_files]


def main(arguments):
    if len(arguments) >= 2 and arguments[0] == "commit":
        unknown = [results for results in arguments[1:] if results not in RESULTS_FILES]
        if unknown:
            sys.exit("results_provenance: no dependencies listed for %s" % ", ".join(unknown))
        try:
            print(head_if_clean(ROOT, arguments[1:]))
        except SystemExit:
            if os.environ.get("PRICE_MEASURE_UNCOMMITTED") != "1":
                raise
            head = git(ROOT, "rev-parse", "HEAD").stdout.strip() if has_history(ROOT) else "unknown"
            print(head + UNCOMMITTED)
    elif len(arguments) >= 3 and arguments[0] == "stamp":
        for path in arguments[2:]:
            relative = os.path.relpath(os.path.abspath(path), ROOT).replace(os.sep, "/")
            if relative not in RESULTS_FILES:
                sys.exit("results_provenance: no dependencies listed for %s" % relative)
            try:
                stamp(path, arguments[1], record(ROOT, relative))
            except build_record.BuildMissing as missing:
                sys.exit("results_provenance: cannot record what %s measured: %s" % (relative, missing))
    elif arguments[:1] == ["status"]:
        unknown = [results for results in arguments[1:] if results not in RESULTS_FILES]
        if unknown:
            sys.exit("results_provenance: not a results file: %s (they are: %s)" % (", ".join(unknown),
                                                                                   ", ".join(sorted(RESULTS_FILES))))
        for state, message in status(ROOT, arguments[1:] or sorted(RESULTS_FILES)):
            print("%-7s %s" % (state, message))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
