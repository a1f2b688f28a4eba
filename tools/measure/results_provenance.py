"""Which code each committed results file measured, and which of its figures a change has voided.

Every results file is JSON with a top-level "code_commit" (the commit measured, with no
uncommitted change to what it records) and, last, "provenance": the path of the record that the
results files share (bench/companion/results/provenance.json, one entry a line). It holds, for each
results file, what was measured (the programs, their units, the measuring scripts, the CMake
files, the rows and inputs in the file) and, once for every file measured at one commit, a
snapshot of that commit's build (build_record.py): the toolchain (the compiler and the libraries'
versions, the optional rows built), each unit's compile command, object file and the repository's
files the compiler read for it, each program's link command, the rows' own units, and the code
text (code_text.py: comments and blank lines left out) of each file and of each entry of the
manifests (the rows', bench/companion/techniques/rows.json, and the inputs',
bench/companion/workloads/inputs.json).

The text decides, no git needed:
- a measuring script whose code changed voids the whole file;
- a source or header whose code changed voids the units that read it; a unit that is one row's own
  voids that row (nothing in a file that leaves the row out); a unit of the program that moves none
  of the file's figures (RESULTS_FILES: what each leaves out) voids nothing; any other, the file;
- a row's entry of the rows' manifest voids that row; an input's entry, the figures on that input;
  the words (about, what) nothing; a row or an input the manifest has and a file lacks voids
  nothing: it is missing, and `remeasure --missing` measures just those beside the anchors;
- a CMake file whose code changed voids the whole file, unless a build on the measuring toolchain
  shows the same compile and link commands.
Objects refine this on the toolchain that measured (the same compiler and libraries, the same
optional rows built) with a current build: a unit whose text changed but whose object file is byte
for byte the one measured is not void (a fold that generates the same code), except for the results
of other compilers (toolchains, build cost). On any other build, or none, the text alone decides,
and the check says so in one line.

    python3 -m tools.measure.results_provenance commit RESULTS...
        prints HEAD's hash, or fails naming what is changed
    python3 -m tools.measure.results_provenance stamp HASH RESULTS...
        writes code_commit and the record from the build into each results file and the shared record
    python3 -m tools.measure.results_provenance status [--build=DIR] [RESULTS...]
        what is void or missing, row by row, and what mends it
    python3 -m tools.measure.results_provenance accept-same-objects [RESULTS...]
        for results whose code text changed but whose objects, built now on the measuring toolchain,
        are those measured: records the new text (as of HEAD), so that it stands without a build;
        refused when any unit that reads a changed text compiles to another object
    python3 -m tools.measure.results_provenance migrate
        moves records kept inside the results files into the shared record (again: no change)
"""

import json
import os
import re
import subprocess
import sys
import tempfile

from tools.measure import build_record, compact_results
from tools.measure.code_text import code_text

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
KEY = "code_commit"
RECORD = "provenance"
SHARED = "bench/companion/results/provenance.json"  # the record the results files share
UNCOMMITTED = "+uncommitted"
SKIPPED = 77  # CTest's SKIP_RETURN_CODE for this check
ROW_UNITS = "bench/companion/techniques/rows.json"  # the rows' manifest
INPUTS = "bench/companion/workloads/inputs.json"  # the inputs' manifest
ANCHORS = ["hand_written", "parse_spirit_quick_new"]
# An entry's words: what the README says of it and the library it is written with, read by nothing
# that measures.
WORDS = ("what", "library_name")
# The parts of the manifests besides their entries that nothing measured reads (the libraries' words
# among them).
MANIFEST_WORDS = ("about", "sets", "instead", "libraries")


def _benchmark_rows(results):
    return sorted({entry["name"].split("/", 1)[0] for entry in results.get("benchmarks", [])})


def _benchmark_inputs(results):
    """The inputs of a run's benchmarks, "row/input" (the repetitions' run name where there is one)."""
    names = {entry.get("run_name") or entry["name"] for entry in results.get("benchmarks", [])
             if entry.get("run_type") != "aggregate" or "run_name" in entry}
    return sorted({name.split("/")[1] for name in names if name.count("/") >= 1})


def _block_cache_rows(results):
    return sorted({entry["name"].split("/", 1)[0] for run in results.get("runs", []) for entry in run["benchmarks"]})


def _named(key, field):
    return lambda results: sorted({entry[field] for entry in results.get(key, []) if entry.get(field)})


def _build_cost_rows(results):
    return sorted({row for entry in results.get("techniques", []) for row in entry.get("rows", [])})


class ResultsFile:
    """How a results file is measured: the programs (Ninja targets of the Release build) whose
    objects its figures come from, the repository files its measuring reads besides them, its rows
    (None: its figures are one whole) and the command that measures it.

    leaves_out: the units of its programs, besides the rows' own, whose code moves none of its
    figures (a regular expression; ".*": every unit but the rows'). every_row: it holds a figure of
    every row of the manifest that the build has, so that a row it lacks is missing; floors: the
    floor rows among them (rows.json's floor: true), which a tally or the build cost does not take.
    inputs: the inputs it measured, when it holds a figure of every input of the inputs' manifest."""

    def __init__(self, targets, scripts, measured_by, rows=None, same_object_suffices=True, mend=None,
                 leaves_out=None, every_row=False, inputs=None, floors=True):
        self.targets = targets
        self.scripts = scripts
        self.measured_by = measured_by
        self.rows = rows
        # Results of other compilers than the Release build's: its objects say nothing of theirs.
        self.same_object_suffices = same_object_suffices
        # The command that re-measures only some rows of the file, when there is one.
        self.mend = mend
        self.leaves_out = re.compile(leaves_out) if leaves_out else None
        self.every_row = every_row
        self.floors = floors
        self.inputs = inputs

    def leaves(self, unit):
        """Whether `unit`'s code moves none of this file's figures (see leaves_out)."""
        return bool(self.leaves_out and self.leaves_out.match(unit))


COMPANION = "scripts/measure-companion.sh"
REMEASURE = "python3 -m tools.measure.remeasure"
PROGRAMS = "bench/companion/programs/"
WORKLOADS = "bench/companion/workloads/"
# The companion program's units that one kind of its runs alone calls: the latency rows, and the
# tally of a prices file.
LATENCY_UNITS = PROGRAMS + r"latency_(rows|run)\.cpp"
TALLY_UNITS = "(%sfile_rows|%s(text_agreement|tally_[a-z_]+|chunk_findings|price_file|progress_meter))\\.cpp" % (
    PROGRAMS, WORKLOADS)
NEITHER = "^(%s|%s)$" % (LATENCY_UNITS, TALLY_UNITS)
RESULTS_FILES = {
    "bench/companion/results/run.json": ResultsFile(
        ["price_companion_benchmark"], [COMPANION], COMPANION, _benchmark_rows, mend=REMEASURE,
        leaves_out=NEITHER, every_row=True, inputs=_benchmark_inputs),
    "bench/companion/results/instructions.json": ResultsFile(
        ["price_companion_counts"], [COMPANION, "tools/measure/count_instructions.py",
                                     "tools/measure/allocation_functions.txt"],
        COMPANION, _named("rows", "technique"), mend=REMEASURE, leaves_out=NEITHER, every_row=True,
        inputs=_named("rows", "input")),
    "bench/companion/results/prices_file.json": ResultsFile(
        ["price_companion_benchmark"], [COMPANION, "bench/companion/workloads/awkward_prices.txt"],
        COMPANION, _named("techniques", "name"), mend=REMEASURE, leaves_out="^%s$" % LATENCY_UNITS,
        every_row=True, floors=False),
    "bench/companion/results/threads.json": ResultsFile(
        ["price_companion_benchmark"], ["scripts/measure-threads.sh"], "scripts/measure-threads.sh",
        _benchmark_rows, mend=REMEASURE, leaves_out=NEITHER, every_row=True),
    "bench/companion/results/latency.json": ResultsFile(
        ["price_companion_benchmark"], ["scripts/measure-latency.sh"], "scripts/measure-latency.sh",
        _named("rows", "name"), leaves_out="^%s$" % TALLY_UNITS, every_row=True),
    "bench/companion/results/boost_regex_block_cache.json": ResultsFile(
        ["price_companion_benchmark"], ["scripts/boost-regex-block-cache.sh"], "scripts/boost-regex-block-cache.sh",
        _block_cache_rows, leaves_out=NEITHER),
    # Each library's steps, measured whole; the rows among them are its rows, the others none of its figures.
    "bench/companion/results/ablation.json": ResultsFile(
        ["price_companion_ablation"], ["scripts/measure-ablation.sh", "tools/measure/measure_ablation.py",
                                       "tools/measure/count_instructions.py"], "scripts/measure-ablation.sh",
        _named("steps", "row")),
    "docs/results/exactness.json": ResultsFile(
        ["price_exactness"], ["bench/exactness/measure_exactness.sh"],
        "cmake --build --preset release --target update_exactness_page"),
    # The compile of each technique's units: the program's other units move none of its figures.
    "bench/companion/results/build_cost.json": ResultsFile(
        ["price_companion_benchmark"], ["scripts/measure-build-cost.sh", "tools/measure/measure_build_cost.py",
                                        "tools/measure/companion_rows.py"],
        "scripts/measure-build-cost.sh", _build_cost_rows, same_object_suffices=False, mend=REMEASURE,
        leaves_out=".*", every_row=True, floors=False),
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
    """The hash of the code text of `path` in the tree, or of one entry of a manifest
    ("MANIFEST#rows/NAME"); None when there is no such file or entry."""
    if "#" in path:
        return manifest_entries(root).get(path)
    try:
        with open(os.path.join(root, path), encoding="utf-8", errors="surrogateescape") as file:
            return build_record.digest(code_text(path, file.read()))
    except (FileNotFoundError, IsADirectoryError, NotADirectoryError):
        return None


def _read_manifest(root, path):
    try:
        with open(os.path.join(root, path), encoding="utf-8") as file:
            return json.load(file)
    except FileNotFoundError:
        return {}


def manifest_entries(root):
    """{"MANIFEST#LIST/NAME": hash} of every entry of the rows' and the inputs' manifests, its words
    left out, and "MANIFEST#" for what else the manifest says that a build reads (the reference)."""
    entries = {}
    for manifest, lists in ((ROW_UNITS, ("rows", "shared")), (INPUTS, ("inputs",))):
        listed = _read_manifest(root, manifest)
        if not listed:
            continue
        for name in lists:
            for entry in listed.get(name, []):
                kept = {key: value for key, value in entry.items() if key not in WORDS}
                entries["%s#%s/%s" % (manifest, name, entry["name"])] = build_record.digest(
                    json.dumps(kept, sort_keys=True))
        rest = {key: value for key, value in listed.items() if key not in lists + MANIFEST_WORDS}
        entries[manifest + "#"] = build_record.digest(json.dumps(rest, sort_keys=True))
    return entries


def row_units(root):
    """{row: units that are that row's own}, from the rows' manifest."""
    listed = _read_manifest(root, ROW_UNITS)
    shared = {entry["name"]: entry["units"] for entry in listed.get("shared", [])}
    owned = {}
    for row in listed.get("rows", []):
        units = list(row.get("units", [])) + [unit for name in row.get("shared", []) for unit in shared[name]]
        owned[row["name"]] = sorted(set(owned.get(row["name"], [])) | set(units))
    return owned


def floor_rows(root):
    """The floor rows of the rows' manifest (floor: true): timed beside the parsers, no parser."""
    return {row["name"] for row in _read_manifest(root, ROW_UNITS).get("rows", []) if row.get("floor")}


def manifest_rows(root):
    """[(row, its library or None)] of the rows' manifest, in its order."""
    return [(row["name"], row.get("library")) for row in _read_manifest(root, ROW_UNITS).get("rows", [])]


def manifest_inputs(root):
    """The inputs' names, in the manifest's order; [] where there is no inputs' manifest."""
    return [entry["name"] for entry in _read_manifest(root, INPUTS).get("inputs", [])]


def configuration_files(root, units):
    """The CMake files that the compile and link commands of `units` come from: the presets, the
    cmake/ folder's, and the CMakeLists.txt of each unit's folder and of every folder above it.
    The manifests are read entry by entry (manifest_entries)."""
    found = {"CMakePresets.json"}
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


def optional_rows_built(root, units):
    """The rows of an optional library whose units are all among `units` (a build's)."""
    owned = row_units(root)
    return sorted(row for row, library in manifest_rows(root)
                  if library and owned.get(row) and all(unit in units for unit in owned[row]))


def toolchain_of(root, made):
    """The toolchain of a read_build(): the compiler, the libraries, the optional rows built."""
    found = dict(made.get("toolchain") or build_record.toolchain(root))
    found["optional_rows"] = optional_rows_built(root, made.get("compiled") or made["units"])
    return found


def describe(toolchain):
    """"g++ 12.2.0 and Boost 1.81.0" (and the optional rows it leaves out, when asked)."""
    if not toolchain:
        return "a toolchain it does not name"
    boost = toolchain.get("libraries", {}).get("boost")
    return toolchain["compiler"] + (" and Boost %s" % boost if boost else "")


def toolchain_difference(measured, now):
    """Why a build's toolchain `now` is not the one `measured`, in words, or None when it is."""
    if not measured:
        return "the record names no toolchain"
    differences = []
    if measured["compiler"] != now["compiler"]:
        differences.append(now["compiler"])
    libraries = sorted(name for name in set(measured["libraries"]) | set(now["libraries"])
                       if measured["libraries"].get(name) != now["libraries"].get(name))
    differences += ["%s %s" % (name, now["libraries"][name]) if name in now["libraries"] else "no %s" % name
                    for name in libraries]
    left_out = sorted(set(measured.get("optional_rows", [])) - set(now.get("optional_rows", [])))
    if left_out:
        differences.append("without the rows %s" % ", ".join(left_out))
    return ", ".join(differences) or None


def _units_of(entry):
    return {unit: {"object": value["object"], "flags": value["flags"],
                   "reads": [path for path in value["reads"] if not NOT_MEASURED.search(path)]}
            for unit, value in sorted(entry.items())}


def record(root, results, build=build_record.BUILD):
    """(what `results` measured, the snapshot of the build that measured it), from the tree and
    the current build."""
    results_file = RESULTS_FILES[results]
    made = build_record.read_build(root, results_file.targets, build)
    units = _units_of(made["units"])
    files = {path for unit, entry in units.items() for path in [unit] + entry["reads"]}
    files = sorted(path for path in files if not NOT_MEASURED.search(path))
    measured = load(root, results)
    configuration = configuration_files(root, units)
    entries = manifest_entries(root)
    # Every row's own units, those of rows this file leaves out too: a change to them voids nothing here.
    rows = {row: [unit for unit in owned if unit in units] for row, owned in sorted(row_units(root).items())}
    snapshot = {
        "toolchain": toolchain_of(root, made),
        "programs": {" ".join(results_file.targets): {"units": sorted(units), "configuration": configuration,
                                                      "link": made["link"]}},
        "rows": {row: owned for row, owned in rows.items() if owned},
        "text": {path: text_hash(root, path) for path in files + results_file.scripts + configuration},
        "units": units,
    }
    snapshot["text"].update(entries)
    measured_by = {
        "programs": " ".join(results_file.targets),
        "scripts": results_file.scripts,
        "measured_rows": results_file.rows(measured) if results_file.rows else [],
    }
    if results_file.inputs:
        measured_by["measured_inputs"] = results_file.inputs(measured)
    return measured_by, snapshot


def load(root, results_path):
    with open(os.path.join(root, results_path), encoding="utf-8") as file:
        return json.load(file)


def load_shared(root):
    """The shared record: {"about", "results": {results: what it measured}, "snapshots": {key: snapshot}}."""
    try:
        shared = load(root, SHARED)
    except FileNotFoundError:
        shared = {}
    shared.setdefault("about", ABOUT)
    shared.setdefault("results", {})
    shared.setdefault("snapshots", {})
    return shared


ABOUT = ("What each results file measured and, once for all the files measured at one commit, that "
         "commit's build: written by tools/measure/results_provenance.py when a file is measured "
         "(stamp), read by the test results_match_code.")


def _one_line(value):
    return json.dumps(value, sort_keys=True)


def _lines(value, indent, depth):
    """JSON of `value` with its objects opened `depth` levels deep, each entry below on one line."""
    if depth == 0 or not isinstance(value, dict) or not value:
        return _one_line(value)
    inner = " " * (indent + 1)
    body = ",\n".join(inner + json.dumps(key) + ": " + _lines(item, indent + 1, depth - 1)
                      for key, item in sorted(value.items()))
    return "{\n" + body + "\n" + " " * indent + "}"


def save_shared(root, shared):
    """Writes the shared record, one entry a line, leaving out the snapshots no results file names."""
    named = {entry["at"] for entry in shared["results"].values()} | {
        entry["same_objects_at"] for entry in shared["results"].values() if entry.get("same_objects_at")}
    shared["snapshots"] = {key: value for key, value in shared["snapshots"].items() if key in named}
    text = "{\n"
    text += ' "about": %s,\n' % json.dumps(shared["about"])
    text += ' "results": %s,\n' % _lines(shared["results"], 1, 1)
    text += ' "snapshots": %s\n' % _lines(shared["snapshots"], 1, 3)
    text += "}\n"
    json.loads(text)
    with open(os.path.join(root, SHARED), "w", encoding="utf-8") as file:
        file.write(text)


def add_snapshot(shared, commit, snapshot):
    """The key under which `snapshot` (of a build at `commit`) is kept: the commit's own, merged with
    what is there, or one of its own when a build of the same commit made other objects (another
    toolchain)."""
    key = commit
    number = 1
    while key in shared["snapshots"]:
        held = shared["snapshots"][key]
        agrees = held["toolchain"] == snapshot["toolchain"] and all(
            held["units"].get(unit, entry) == entry for unit, entry in snapshot["units"].items()) and all(
            held["programs"].get(name, program) == program for name, program in snapshot["programs"].items())
        if agrees:
            for part in ("programs", "rows", "text", "units"):
                held[part].update(snapshot[part])
            return key
        number += 1
        key = "%s/%d" % (commit, number)
    shared["snapshots"][key] = snapshot
    return key


def stamp(path, commit, provenance=None, root=ROOT):
    """Sets the top-level code_commit of a JSON file and, when given its record (a pair from
    record()), the reference to the shared record (last), where it writes that record; every other
    byte as compact_results leaves it."""
    compact_results.compact_file(path)
    with open(path, encoding="utf-8") as file:
        text = file.read()
    text = _set_entry(text, KEY, commit)
    if provenance is not None:
        measured_by, snapshot = provenance
        relative = os.path.relpath(os.path.abspath(path), root).replace(os.sep, "/")
        shared = load_shared(root)
        measured_by = dict(measured_by, commit=commit, at=add_snapshot(shared, commit, snapshot))
        shared["results"][relative] = measured_by
        save_shared(root, shared)
        text = _set_entry(text, RECORD, SHARED, last=True)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)


class Void:
    """What a change voids in one results file: the whole (with the reasons), some rows or inputs;
    and what it lacks."""

    def __init__(self):
        self.whole = []        # reasons the whole file is void
        self.rows = set()      # rows void on their own
        self.inputs = set()    # inputs whose figures are void
        self.changed = []      # files whose code changed, for the message
        self.same_code = []    # units whose text changed but whose object did not
        self.notes = []        # what the check could not compare, in words
        self.missing_rows = []
        self.missing_inputs = []
        self.left_out = []     # rows of the manifest this build leaves out

    def __bool__(self):
        return bool(self.whole or self.rows or self.inputs)


def measured_record(root, results_path, results, shared=None):
    """(what the file measured, its program's units, configuration and link commands with it, a function from a path to its text as measured, the snapshot),
    from the shared record; raises KeyError when the record has no entry for the file."""
    shared = load_shared(root) if shared is None else shared
    measured_by = dict(shared["results"][results_path])
    snapshot = shared["snapshots"][measured_by["at"]]
    program = snapshot["programs"][measured_by["programs"]]
    measured_by.update(targets=measured_by["programs"].split(), units=program["units"],
                       configuration=program["configuration"], link=program["link"])
    accepted = set(measured_by.get("same_objects", []))
    later = shared["snapshots"].get(measured_by.get("same_objects_at"), {"text": {}})

    def expected(path):
        return later["text"].get(path) if path in accepted else snapshot["text"].get(path)
    return measured_by, expected, snapshot


def units_as_accepted(measured_by, snapshot):
    """{unit: its record} of what a file measured, each unit's reads as last accepted (a header
    renamed or newly included since the measuring is read from then on)."""
    reads = measured_by.get("reads", {})
    return {unit: dict(snapshot["units"][unit], reads=reads.get(unit, snapshot["units"][unit]["reads"]))
            for unit in measured_by["units"]}


def comparable(root, snapshot, build):
    """Whether the objects of `build` (a read_build() or None) can stand for those measured, and
    if not, why, in one line."""
    if build is None:
        return False, None
    now = toolchain_of(root, build)
    difference = toolchain_difference(snapshot.get("toolchain"), now)
    if difference:
        return False, "measured with %s; this build: %s: objects not compared" % (
            describe(snapshot.get("toolchain")), difference)
    return True, None


def voided(root, results_path, results, build=None, shared=None):
    """The Void of a results file (its parsed JSON `results`) against the tree; `build` is the
    current build's read_build() of its targets, or None when there is none."""
    results_file = RESULTS_FILES[results_path]
    measured_by, expected, snapshot = measured_record(root, results_path, results, shared)
    units = units_as_accepted(measured_by, snapshot)
    void = Void()
    same_toolchain, why_not = comparable(root, snapshot, build)
    if why_not:
        void.notes.append(why_not)
    for path in measured_by["scripts"]:
        if text_hash(root, path) != expected(path):
            void.whole.append("its measuring %s changed" % path)
    changed_units = set()
    paths = sorted({path for unit, entry in units.items() for path in [unit] + entry["reads"]})
    for path in paths:
        if text_hash(root, path) != expected(path):
            void.changed.append(path)
            changed_units |= {unit for unit, entry in units.items() if path == unit or path in entry["reads"]}
    measured_rows = set(measured_by.get("measured_rows", []))
    owners = {}
    for row, owned in snapshot["rows"].items():
        for unit in owned:
            if unit in units:
                owners.setdefault(unit, set()).add(row)
    has_rows = bool(owners)
    _voided_by_entries(root, results_file, measured_by, snapshot, units, has_rows, expected, void)
    configuration_changed = [path for path in measured_by["configuration"] if text_hash(root, path) != expected(path)]
    void.changed += configuration_changed
    if configuration_changed:
        if not same_toolchain:
            void.whole.append("the build's configuration changed (%s) and there is no current build on the "
                              "measuring toolchain to compare the compile commands with" % ", ".join(configuration_changed[:3]))
        else:
            if any(unit not in build["units"] for unit in units):
                void.whole.append("a unit measured is no longer built")
            # A new row's units are membership, and a new unit of code the file's figures never run
            # (another kind of run's harness) moves none of them.
            new_units = sorted(unit for unit in build["units"] if unit not in units
                               and not _new_rows_unit(root, unit, snapshot)
                               and not results_file.leaves(unit))
            if new_units:
                void.whole.append("units were added to its programs (%s)" % ", ".join(new_units[:3]))
            if any(build["link"].get(target) != measured_by["link"].get(target) for target in measured_by["targets"]):
                void.whole.append("a link command changed (or was not recorded)")
            changed_units |= {unit for unit, entry in units.items()
                              if unit in build["units"] and build["units"][unit]["flags"] != entry["flags"]}
    if same_toolchain and results_file.same_object_suffices:
        for unit in sorted(changed_units):
            now_unit = build["units"].get(unit)
            if now_unit and now_unit["object"] == units[unit]["object"] and now_unit["flags"] == units[unit]["flags"]:
                changed_units.discard(unit)
                void.same_code.append(unit)
    if changed_units:
        harness = sorted(unit for unit in changed_units if unit not in owners and not results_file.leaves(unit))
        if harness or (not measured_rows and any(unit in owners for unit in changed_units)):
            void.whole.append("code every figure depends on changed (%s)" % ", ".join((harness or sorted(changed_units))[:4]))
        else:
            void.rows |= set().union(set(), *(owners.get(unit, set()) for unit in changed_units)) & measured_rows
    unbuilt = []
    if build is not None:
        built = optional_rows_built(root, build.get("compiled") or build["units"])
        unbuilt = [row for row, library in manifest_rows(root) if library and row not in built]
        # Said of the rows it measured; a row the build cannot make is not missing from any file.
        void.left_out = [row for row in unbuilt if any(unit in units for unit in snapshot["rows"].get(row, []))]
    _missing(root, results_file, results, void, unbuilt)
    return void


def _new_rows_unit(root, unit, snapshot):
    """Whether `unit` is the own unit of a row the snapshot's manifest did not have."""
    return any(unit in owned for row, owned in row_units(root).items() if row not in snapshot["rows"])


def _voided_by_entries(root, results_file, measured_by, snapshot, units, has_rows, expected, void):
    """What changed entries of the manifests void: a row's entry its row, a shared entry the rows
    that share it, an input's entry the figures on that input."""
    measured_rows = set(measured_by.get("measured_rows", []))
    measured_inputs = set(measured_by.get("measured_inputs", []))
    current = _read_manifest(root, ROW_UNITS)
    sharing = {}
    for row in current.get("rows", []):
        for name in row.get("shared", []):
            sharing.setdefault(name, set()).add(row["name"])
    for key in sorted(key for key in snapshot["text"] if "#" in key):
        if text_hash(root, key) == expected(key):
            continue
        manifest, entry = key.split("#", 1)
        kind, _, name = entry.partition("/")
        if manifest == ROW_UNITS and kind in ("rows", "shared"):
            rows = {name} if kind == "rows" else sharing.get(name, set())
            rows = {row for row in rows if any(unit in units for unit in snapshot["rows"].get(row, []))}
            if not rows:
                continue
            void.changed.append(key)
            if measured_rows:
                void.rows |= rows & measured_rows
            else:
                void.whole.append("the manifest's entry of %s changed" % ", ".join(sorted(rows)))
        elif manifest == INPUTS and kind == "inputs":
            if name in measured_inputs:
                void.changed.append(key)
                void.inputs.add(name)
        elif not entry and (has_rows if manifest == ROW_UNITS else measured_inputs):
            void.changed.append(key)
            void.whole.append("%s changed besides its entries" % manifest)


def _missing(root, results_file, results, void, unbuilt):
    """The rows and inputs of the manifests that a results file lacks, but for the rows this build
    leaves out (`unbuilt`)."""
    if results_file.every_row and results_file.rows:
        held = set(results_file.rows(results))
        floors = set() if results_file.floors else floor_rows(root)
        void.missing_rows = [row for row, _ in manifest_rows(root)
                             if row not in held and row not in unbuilt and row not in floors]
    if results_file.inputs:
        held = set(results_file.inputs(results))
        void.missing_inputs = [name for name in manifest_inputs(root) if name not in held]


def current_build(root, results_file, build=build_record.BUILD):
    """The current build of `results_file`'s programs, or (None, why not)."""
    try:
        return build_record.read_build(root, results_file.targets, build), None
    except build_record.BuildMissing as missing:
        return None, str(missing)


def check(root, results_path, builds=None, build=build_record.BUILD, notes=None):
    """("ok" | "failed" | "skipped", message) for one results file; what it could not compare is
    added to `notes`. `builds` caches the current build by targets."""
    results_file = RESULTS_FILES[results_path]
    notes = [] if notes is None else notes
    if not os.path.exists(os.path.join(root, results_path)):
        return "failed", "%s is missing" % results_path
    results = load(root, results_path)
    commit = results.get(KEY)
    if not commit:
        return "failed", "%s names no %s: it cannot say which code it measured" % (results_path, KEY)
    if commit.endswith(UNCOMMITTED):
        return "failed", "%s was measured with uncommitted changes on %s" % (results_path, commit[:-len(UNCOMMITTED)])
    shared = load_shared(root)
    if RECORD not in results:
        return "failed", ("%s has no %s record: measure it anew: %s" % (results_path, RECORD, results_file.measured_by))
    if isinstance(results[RECORD], dict):
        return "failed", ("%s keeps its record inside: python3 -m tools.measure.results_provenance migrate" % results_path)
    if results_path not in shared["results"] or shared["results"][results_path].get("commit") != commit:
        return "failed", ("%s has no record of its own in %s (measured at %s): measure it anew: %s" % (
            results_path, results[RECORD], commit[:12], results_file.measured_by))
    builds = {} if builds is None else builds
    key = tuple(results_file.targets)
    if key not in builds:
        builds[key] = current_build(root, results_file, build)
    made, why_not = builds[key]
    void = voided(root, results_path, results, made, shared)
    if made is None:
        notes.append("no current build to compare objects with (%s): the text alone decides" % why_not)
    notes += void.notes
    if void.left_out:
        notes.append("this build leaves out the rows %s: their figures stand as measured, not compared" %
                     ", ".join(void.left_out))
    failures = []
    shown = ", ".join(void.changed[:6]) + (" and %d more" % (len(void.changed) - 6) if len(void.changed) > 6 else "")
    mend = ("%s %s" % (results_file.mend, results_path)) if results_file.mend else results_file.measured_by
    if void.whole:
        failures.append("since then %s%s. Measure it anew: %s" % (
            "; ".join(void.whole), " (%s)" % shown if shown else "", results_file.measured_by))
    elif void:
        parts = []
        if void.rows:
            parts.append("the code of %d row(s) changed (%s)" % (len(void.rows), ", ".join(sorted(void.rows))))
        if void.inputs:
            parts.append("the input(s) %s changed" % ", ".join(sorted(void.inputs)))
        failures.append("since then %s (%s). Measure them anew: %s" % (" and ".join(parts), shown, mend))
    if void.missing_rows or void.missing_inputs:
        lacks = []
        if void.missing_rows:
            lacks.append("the row(s) %s" % ", ".join(void.missing_rows))
        if void.missing_inputs:
            lacks.append("the input(s) %s" % ", ".join(void.missing_inputs))
        if results_file.mend:
            failures.append("it lacks %s of the manifests: measure just those beside the anchors: %s --missing" % (
                " and ".join(lacks), REMEASURE))
        else:
            failures.append("it lacks %s of the manifests: it is measured whole: %s" % (
                " and ".join(lacks), results_file.measured_by))
    if failures:
        return "failed", "%s was measured at %s; %s" % (results_path, commit[:12], " ".join(failures))
    same = (", the same code generated from %d changed unit(s)" % len(void.same_code)) if void.same_code else ""
    accepted = shared["results"][results_path].get("same_objects_at")
    accepted = (", its changed text shown the same objects at %s" % accepted[:12]) if accepted else ""
    return "ok", "%s: its code is as measured at %s%s%s" % (results_path, commit[:12], same, accepted)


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


def status(root, results_files, build=build_record.BUILD):
    """[(state, message)] of each results file, then [("note", message)] of what was not compared."""
    builds, notes = {}, []
    states = [check(root, results, builds, build, notes) for results in results_files]
    return states + [("note", note) for note in unique(notes)]


def unique(lines):
    seen = []
    for line in lines:
        if line not in seen:
            seen.append(line)
    return seen


def accept_same_objects(root, results_files, build=build_record.BUILD):
    """For each results file whose code text changed since it was measured: with a current build on
    the measuring toolchain, every unit that reads a changed text must compile to the object and
    with the command recorded; then the new text is recorded as of HEAD. Returns the lines to
    print; raises SystemExit, recording nothing, when any does not."""
    shared = load_shared(root)
    refusals, accepted = [], {}
    head = git(root, "rev-parse", "HEAD").stdout.strip() if has_history(root) else None
    if not head:
        raise SystemExit("results_provenance: no git history, so the text cannot be said to be HEAD's")
    builds = {}
    for results_path in results_files:
        results_file = RESULTS_FILES[results_path]
        if results_path not in shared["results"]:
            refusals.append("%s: no record in %s" % (results_path, SHARED))
            continue
        measured_by, expected, snapshot = measured_record(root, results_path, None, shared)
        units = units_as_accepted(measured_by, snapshot)
        changed = [path for path in sorted({p for unit, entry in units.items() for p in [unit] + entry["reads"]})
                   if text_hash(root, path) != expected(path)]
        configuration = [path for path in measured_by["configuration"] if text_hash(root, path) != expected(path)]
        other = [path for path in measured_by["scripts"] + sorted(key for key in snapshot["text"] if "#" in key)
                 if text_hash(root, path) != expected(path)]
        if not changed and not other and not configuration:
            continue
        if other:
            refusals.append("%s: not code that compiles to an object: %s" % (results_path, ", ".join(other)))
            continue
        # Units whose code moves none of this file's figures: their text may change freely.
        left_out = {unit for unit in units if results_file.leaves(unit)
                    and not any(unit in owned for owned in snapshot["rows"].values())}
        compiled_changed = [path for path in changed
                            if any(path == unit or path in entry["reads"] for unit, entry in units.items()
                                   if unit not in left_out)]
        if compiled_changed and not results_file.same_object_suffices:
            refusals.append("%s: results of other compilers than this build's; its objects say nothing of theirs"
                            % results_path)
            continue
        key = tuple(results_file.targets)
        if key not in builds:
            builds[key] = current_build(root, results_file, build)
        made, why_not = builds[key]
        if made is None:
            refusals.append("%s: no current build (%s)" % (results_path, why_not))
            continue
        same_toolchain, difference = comparable(root, snapshot, made)
        if not same_toolchain:
            refusals.append("%s: %s" % (results_path, difference))
            continue
        if configuration:
            # A build file's text may change while every compile and link command stays as measured:
            # the check with this build then voids nothing.
            void = voided(root, results_path, load(root, results_path), made, shared)
            if void:
                refusals.append("%s: the build's configuration changed (%s) and with it %s" % (
                    results_path, ", ".join(configuration), "; ".join(void.whole) or
                    "the rows %s" % ", ".join(sorted(void.rows))))
                continue
            changed = sorted(set(changed) | set(configuration))
        differing = sorted(unit for unit, entry in units.items()
                           if unit not in left_out and (unit in changed or set(entry["reads"]) & set(changed))
                           and (made["units"].get(unit, {}).get("object") != entry["object"]
                                or made["units"].get(unit, {}).get("flags") != entry["flags"]))
        if differing:
            refusals.append("%s: compiles to other objects: %s (measure it anew: %s)" % (
                results_path, ", ".join(differing), results_file.mend and "%s %s" % (results_file.mend, results_path)
                or results_file.measured_by))
            continue
        # What each unit reads now: a renamed or newly included header is followed from here on.
        reads = {unit: [path for path in made["units"][unit]["reads"] if not NOT_MEASURED.search(path)]
                 for unit in units if unit in made["units"]}
        reads = {unit: now for unit, now in reads.items() if sorted(now) != sorted(units[unit]["reads"])}
        newly_read = sorted({path for now in reads.values() for path in now} - {
            path for entry in units.values() for path in entry["reads"]} - set(units))
        accepted[results_path] = (sorted(set(changed) | set(newly_read)), reads)
    if refusals:
        raise SystemExit("results_provenance: refused, nothing recorded:\n  " + "\n  ".join(refusals))
    dirty = git(root, "status", "--porcelain", "--", *sorted({p for paths, _ in accepted.values() for p in paths})).stdout.strip() \
        if accepted else ""
    if dirty:
        raise SystemExit("results_provenance: refused, the changed text is not committed:\n" + dirty)
    lines = []
    for results_path, (changed, reads) in sorted(accepted.items()):
        measured_by = shared["results"][results_path]
        if reads:
            measured_by["reads"] = dict(sorted(dict(measured_by.get("reads", {}), **reads).items()))
        kept = set(measured_by.get("same_objects", []))
        if measured_by.get("same_objects_at") and measured_by["same_objects_at"] != head:
            earlier = shared["snapshots"][measured_by["same_objects_at"]]["text"]
            carried = {path: earlier[path] for path in kept if path not in changed}
        else:
            carried = {}
        later = shared["snapshots"].setdefault(head, {"toolchain": None, "programs": {}, "rows": {}, "text": {}, "units": {}})
        later["text"].update(carried)
        later["text"].update({path: text_hash(root, path) for path in changed})
        measured_by["same_objects_at"] = head
        measured_by["same_objects"] = sorted(kept | set(changed))
        lines.append("%s: the same objects at %s from the changed %s" % (results_path, head[:12], ", ".join(changed)))
    if accepted:
        save_shared(root, shared)
    return lines or ["nothing to accept: no results file's code text changed"]


def _recover_entries(root, commit):
    """The manifests' entries at `commit`, from git; None when git cannot show them."""
    if not has_history(root):
        return None
    entries = {}
    for manifest in (ROW_UNITS, INPUTS):
        shown = git(root, "show", "%s:%s" % (commit, manifest))
        if shown.returncode != 0:
            if manifest == ROW_UNITS:
                return None
            continue
        with_it = _manifest_root(manifest, shown.stdout)
        entries.update(manifest_entries(with_it.name))
        with_it.cleanup()
    return entries


def _manifest_root(manifest, text):
    """A scratch root holding `manifest` with `text`, to read its entries as the tree's are read."""
    folder = tempfile.TemporaryDirectory()
    os.makedirs(os.path.dirname(os.path.join(folder.name, manifest)), exist_ok=True)
    with open(os.path.join(folder.name, manifest), "w", encoding="utf-8") as file:
        file.write(text)
    return folder


def migrate(root, build=build_record.BUILD):
    """Moves each results file's record kept inside it (as written before the shared record) into
    the shared record; a file that already refers to the shared record is left as it is. The
    toolchain, which those records did not name, is the current build's when its objects are those
    recorded (every unit whose text is unchanged, at least one); its link commands likewise."""
    shared = load_shared(root)
    lines = []
    for results_path, results_file in sorted(RESULTS_FILES.items()):
        path = os.path.join(root, results_path)
        if not os.path.exists(path):
            continue
        results = load(root, results_path)
        held = results.get(RECORD)
        if not isinstance(held, dict):
            continue
        commit = results[KEY]
        units = _units_of(held["units"])
        text = dict(held["code"])
        text.update(held["scripts"])
        configuration = dict(held["configuration"])
        entries = _recover_entries(root, commit) if ROW_UNITS in configuration else None
        if entries is not None:
            del configuration[ROW_UNITS]
            text.update(entries)
        text.update(configuration)
        made, _ = current_build(root, results_file, build)
        toolchain, link, how = None, {}, "no current build of the same objects: the toolchain is not named"
        if made is not None:
            unchanged = [unit for unit, entry in units.items()
                         if all(text_hash(root, p) == text.get(p) for p in [unit] + entry["reads"])]
            same = [unit for unit in unchanged if made["units"].get(unit, {}).get("object") == units[unit]["object"]]
            if unchanged and len(same) == len(unchanged):
                toolchain = toolchain_of(root, made)
                how = "the toolchain of the current build, whose objects are those recorded (%d units)" % len(same)
                link = {target: made["link"][target] for target, value in held["link"].items()
                        if made["whole_link"].get(target) == value}
        program = {"units": sorted(units), "configuration": sorted(configuration), "link": link}
        snapshot = {"toolchain": toolchain, "programs": {" ".join(held["targets"]): program},
                    "rows": held.get("rows", {}), "text": text, "units": units}
        measured_by = {
            "programs": " ".join(held["targets"]),
            "scripts": sorted(held["scripts"]),
            "measured_rows": held.get("measured_rows", []),
        }
        if results_file.inputs:
            measured_by["measured_inputs"] = results_file.inputs(results)
        if results_file.rows and not measured_by["measured_rows"]:
            measured_by["measured_rows"] = results_file.rows(results)
        measured_by.update(commit=commit, at=add_snapshot(shared, commit, snapshot))
        shared["results"][results_path] = measured_by
        with open(path, encoding="utf-8") as file:
            text_of_file = file.read()
        save_shared(root, shared)
        with open(path, "w", encoding="utf-8") as file:
            file.write(_set_entry(text_of_file, RECORD, SHARED, last=True))
        lines.append("%s: moved into %s; %s" % (results_path, SHARED, how))
    return lines or ["every results file refers to %s already" % SHARED]


def _build_argument(arguments):
    build = build_record.BUILD
    for argument in list(arguments):
        if argument.startswith("--build="):
            build = argument.split("=", 1)[1]
            arguments.remove(argument)
    return build


def _results_arguments(arguments):
    paths = [os.path.relpath(os.path.abspath(path), ROOT).replace(os.sep, "/") for path in arguments]
    unknown = [results for results in paths if results not in RESULTS_FILES]
    if unknown:
        sys.exit("results_provenance: not a results file: %s (they are: %s)" % (", ".join(unknown),
                                                                               ", ".join(sorted(RESULTS_FILES))))
    return paths or sorted(RESULTS_FILES)


def main(arguments):
    arguments = list(arguments)
    build = _build_argument(arguments)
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
                stamp(path, arguments[1], record(ROOT, relative, build))
            except build_record.BuildMissing as missing:
                sys.exit("results_provenance: cannot record what %s measured: %s" % (relative, missing))
    elif arguments[:1] == ["status"]:
        for state, message in status(ROOT, _results_arguments(arguments[1:]), build):
            print("%-7s %s" % (state, message))
    elif arguments[:1] == ["accept-same-objects"]:
        for line in accept_same_objects(ROOT, _results_arguments(arguments[1:]), build):
            print(line)
    elif arguments == ["migrate"]:
        for line in migrate(ROOT, build):
            print(line)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
