"""Which code each committed results file measured, and whether that code has changed since.

Every results file is JSON with a top-level "code_commit": the full hash of the commit that was
checked out, with no uncommitted change to the paths below, when it was measured. The measuring
scripts get the hash from this program and refuse to measure when those paths have changes of
their own; the documents' check fails when their code (the text without comments and blank lines,
code_text.py) differs between that commit and the working tree, committed or not, and when the
results say they were measured with uncommitted changes.

    python3 -m tools.measure.results_provenance commit RESULTS...
        prints HEAD's hash, or fails naming what is changed
    python3 -m tools.measure.results_provenance stamp HASH RESULTS...
        writes "code_commit": HASH into each results file
"""

import json
import os
import re
import subprocess
import sys

from tools.measure.code_text import code_text

# The code each results file depends on (git pathspecs from the root of the repository): a change
# to any of it can move a figure, so it must come with new results. The build configuration (flags,
# presets, options, toolchain files) and the script that measures count as code too.
BUILD_CONFIGURATION = ["CMakeLists.txt", "CMakePresets.json", "cmake", ":(glob)src/**/CMakeLists.txt",
                       ":(glob)bench/**/CMakeLists.txt"]
COMPANION_CODE = ["src/price", "bench/companion/techniques", "bench/companion/workloads",
                  "bench/companion/programs"] + BUILD_CONFIGURATION
COMPANION_RUN = COMPANION_CODE + ["scripts/measure-companion.sh"]
DEPENDS_ON = {
    "bench/companion/results/run.json": COMPANION_RUN,
    "bench/companion/results/instructions.json": COMPANION_RUN + ["tools/measure/count_instructions.py",
                                                                "tools/measure/allocation_functions.txt"],
    "bench/companion/results/prices_file.json": COMPANION_RUN,
    "bench/companion/results/threads.json": COMPANION_CODE + ["scripts/measure-threads.sh"],
    "bench/companion/results/latency.json": COMPANION_CODE + ["scripts/measure-latency.sh"],
    "bench/companion/results/boost_regex_block_cache.json": COMPANION_CODE + ["scripts/boost-regex-block-cache.sh"],
    # The ablation's steps and the rows among them.
    "bench/companion/results/ablation.json": COMPANION_CODE + ["bench/companion/ablation", "tools/measure/measure_ablation.py",
                                                             "tools/measure/count_instructions.py",
                                                             "scripts/measure-ablation.sh"],
    "docs/results/exactness.json": ["src/price", "bench/companion/techniques", "bench/companion/workloads/text_store.*",
                                    "bench/exactness"] + BUILD_CONFIGURATION,
    # The techniques' units and how they are compiled; the list of units and its measurer.
    "bench/companion/results/build_cost.json": ["src/price", "bench/companion/techniques",
                                                "tools/measure/companion_rows.py",
                                                "tools/measure/measure_build_cost.py",
                                                "scripts/measure-build-cost.sh"] + BUILD_CONFIGURATION,
    # The driver's loops and the entries they call; the programs that count their instructions.
    "docs/results/toolchains.json": ["src/driver", "src/price", "tests/driver/call_costs/*.cpp",
                                     "tests/driver/call_costs/*.hpp", "tests/driver/call_costs/CMakeLists.txt",
                                     "tools/measure/allocation_functions.txt", "tools/measure/toolchain_results.py",
                                     "scripts/compare-toolchains.sh"] + BUILD_CONFIGURATION,
}

# What writes each results file, for the message that asks for a new measurement.
MEASURED_BY = {
    "bench/companion/results/run.json": "scripts/measure-companion.sh",
    "bench/companion/results/instructions.json": "scripts/measure-companion.sh",
    "bench/companion/results/prices_file.json": "scripts/measure-companion.sh",
    "docs/results/exactness.json": "cmake --build --preset release --target update_exactness_page",
    "docs/results/toolchains.json": "scripts/compare-toolchains.sh",
    "bench/companion/results/build_cost.json": "scripts/measure-build-cost.sh",
    "bench/companion/results/threads.json": "scripts/measure-threads.sh",
    "bench/companion/results/latency.json": "scripts/measure-latency.sh",
    "bench/companion/results/ablation.json": "scripts/measure-ablation.sh",
    "bench/companion/results/boost_regex_block_cache.json": "scripts/boost-regex-block-cache.sh",
}
# Tests sit beside the code they test, and notes beside both; a change to one moves no figure.
NOT_MEASURED = [":(exclude,glob)**/*_test.cpp", ":(exclude,glob)**/*_test.cmake", ":(exclude,glob)**/*.md"]

KEY = "code_commit"
UNCOMMITTED = "+uncommitted"
SKIPPED = 77  # CTest's SKIP_RETURN_CODE for this check


def git(root, *arguments):
    return subprocess.run(["git", "-C", root] + list(arguments), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)


def history_missing(root):
    """Why git cannot compare commits here, or None when it can."""
    try:
        head = git(root, "rev-parse", "--verify", "HEAD")
    except OSError:
        return "git is not installed"
    if head.returncode != 0:
        return "no git history here (%s)" % (head.stderr.strip().splitlines() or ["?"])[0]
    # A tarball unpacked inside some other repository must not be compared with that one's history.
    top = git(root, "rev-parse", "--show-toplevel").stdout.strip()
    if not top or os.path.realpath(top) != os.path.realpath(root):
        return "%s is not the root of a git work tree" % root
    return None


def has_history(root):
    return history_missing(root) is None


def recorded_commit(root, results):
    with open(os.path.join(root, results), encoding="utf-8") as file:
        return json.load(file).get(KEY)


def check(root, results):
    """("ok" | "failed" | "skipped", message) for one results file."""
    paths = DEPENDS_ON[results]
    if not os.path.exists(os.path.join(root, results)):
        return "failed", "%s is missing" % results
    commit = recorded_commit(root, results)
    if not commit:
        return "failed", "%s names no %s: it cannot say which code it measured" % (results, KEY)
    if commit.endswith(UNCOMMITTED):
        return "failed", "%s was measured with uncommitted changes on %s" % (results, commit[:-len(UNCOMMITTED)])
    missing = history_missing(root)
    if missing:
        return "skipped", "%s: %s, so its code (%s) cannot be compared" % (results, missing, commit[:12])
    if git(root, "cat-file", "-e", commit + "^{commit}").returncode != 0:
        return "skipped", ("%s: commit %s is not in this clone's history (shallow?), so its code cannot "
                           "be compared" % (results, commit[:12]))
    files = changed_code(root, commit, paths)
    if files is None:
        return "skipped", "%s: git diff failed" % results
    if files:
        shown = ", ".join(files[:6]) + (" and %d more" % (len(files) - 6) if len(files) > 6 else "")
        return "failed", ("%s was measured at %s; since then code it depends on changed (%s). Measure "
                          "it anew: %s" % (results, commit[:12], shown, MEASURED_BY[results]))
    return "ok", "%s: its code is as measured at %s" % (results, commit[:12])


def file_at(root, commit, path):
    """The text of `path` at `commit`, or in the working tree when `commit` is None; "" when absent."""
    if commit is None:
        try:
            with open(os.path.join(root, path), encoding="utf-8", errors="surrogateescape") as file:
                return file.read()
        except (FileNotFoundError, IsADirectoryError):
            return ""
    shown = git(root, "show", "%s:%s" % (commit, path))
    return shown.stdout if shown.returncode == 0 else ""


def changed_code(root, commit, paths):
    """The files among `paths` whose code (code_text) differs between `commit` and the working tree,
    committed or not; those not committed are marked so. None when git fails."""
    pathspec = ["--", *paths, *NOT_MEASURED]
    tracked = git(root, "diff", "--name-only", commit, *pathspec)
    untracked = git(root, "ls-files", "--others", "--exclude-standard", *pathspec)
    uncommitted = git(root, "diff", "--name-only", "HEAD", *pathspec)
    if tracked.returncode or untracked.returncode or uncommitted.returncode:
        return None
    dirty = set(uncommitted.stdout.split()) | set(untracked.stdout.split())
    changed = []
    for path in sorted(set(tracked.stdout.split()) | set(untracked.stdout.split())):
        if code_text(path, file_at(root, commit, path)) != code_text(path, file_at(root, None, path)):
            changed.append(path + (" (uncommitted)" if path in dirty else ""))
    return changed


def head_if_clean(root, results_files):
    """HEAD's hash, or an error naming the uncommitted changes to the code of these results."""
    if not has_history(root):
        raise SystemExit("results_provenance: no git history, so results cannot name their code's commit")
    paths = sorted({path for results in results_files for path in DEPENDS_ON[results]})
    status = git(root, "status", "--porcelain", "--", *paths, *NOT_MEASURED).stdout.strip()
    if status:
        raise SystemExit("results_provenance: uncommitted changes to the measured code; commit them first "
                         "(or set PRICE_MEASURE_UNCOMMITTED=1 to mark the results as such):\n" + status)
    return git(root, "rev-parse", "HEAD").stdout.strip()


def stamp(path, commit):
    """Sets the top-level code_commit of a JSON file, leaving every other byte as it was."""
    with open(path, encoding="utf-8") as file:
        text = file.read()
    json.loads(text)  # only a JSON object is stamped
    entry = '"%s": %s' % (KEY, json.dumps(commit))
    existing = re.compile(r'^(\s*)"%s":\s*(?:"[^"]*"|null)' % KEY, re.MULTILINE)
    if existing.search(text):
        text = existing.sub(lambda match: match.group(1) + entry, text, count=1)
    else:
        opening = text.index("{") + 1
        indent = re.match(r"\n(\s*)", text[opening:])
        if indent:
            text = text[:opening] + "\n" + indent.group(1) + entry + "," + text[opening:]
        else:
            text = text[:opening] + entry + ("," if text[opening:].strip() != "}" else "") + text[opening:]
    json.loads(text)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)


def main(arguments):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    if len(arguments) >= 2 and arguments[0] == "commit":
        unknown = [results for results in arguments[1:] if results not in DEPENDS_ON]
        if unknown:
            sys.exit("results_provenance: no dependencies listed for %s" % ", ".join(unknown))
        try:
            print(head_if_clean(root, arguments[1:]))
        except SystemExit:
            if os.environ.get("PRICE_MEASURE_UNCOMMITTED") != "1":
                raise
            head = git(root, "rev-parse", "HEAD").stdout.strip() if has_history(root) else "unknown"
            print(head + UNCOMMITTED)
    elif len(arguments) >= 3 and arguments[0] == "stamp":
        for path in arguments[2:]:
            stamp(path, arguments[1])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
