"""Measures what each companion technique costs to build, and writes the results file
(bench/companion/results/build_cost.json unless told); documents/write_documents.py writes the
page's tables from it (render/build_cost_tables.py).

    python3 -m tools.measure.measure_build_cost [--build-dir DIR]... [--compilers g++,clang] [--only NAME]... [--runs N]
                          [--json FILE]

The translation units of each technique come from the rows' manifest (companion_rows.py); the
command that compiles each one is the build's own, from DIR/compile_commands.json (or, without
it, from ninja's compilation database), so the flags are exactly the project's. Every unit is
compiled RUNS times (5 unless told), one compile at a time, round by round so that a change in
the machine's load falls on every unit alike. Beside each unit a generated unit that holds only
the library headers it reaches is compiled the same way: what the library costs before the parser
adds its own.

- Time: wall-clock seconds of the whole compile (driver, compiler proper, assembler).
- Memory: GNU time's %M, the ru_maxrss that wait4 returns for the driver, which the kernel takes
  as the largest of the driver's own and of every descendant it waited for: the peak resident
  set of the largest process of the compile (cc1plus for g++, the single clang process for
  clang), not a sum of processes.
- Machine code: the bytes of every .text section of the object (.text and the .text.* sections
  that hold inline and template functions).
- Libraries at run time: the shared libraries of the companion benchmark's link line and ldd
  that define a symbol the technique's objects leave undefined.

Needs GNU time (Debian: time) and binutils; stdlib only.
"""

import argparse
import datetime
import json
import os
import platform
import re
import shlex
import statistics
import subprocess
import sys
import time

from tools.measure import companion_rows
from tools.render.number_formats import fixed

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(TOOLS, "..", ".."))
MANIFEST = companion_rows.MANIFEST
GNU_TIME = "/usr/bin/time"
# The C and C++ run-time libraries every technique shares; named once, not per row.
BASE_LIBRARIES = ("libstdc++.so", "libm.so", "libc.so", "libgcc_s.so", "ld-linux", "libpthread.so", "libdl.so")


def run(command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options)


def relative(path):
    return os.path.relpath(path, ROOT)


# --- the build's compile commands -------------------------------------------------------------


def compile_database(build_dir):
    """[{"directory", "file", "arguments"}] of the build, dependency-file flags left out."""
    path = os.path.join(build_dir, "compile_commands.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as file:
            entries = json.load(file)
    elif os.path.exists(os.path.join(build_dir, "build.ninja")):
        entries = json.loads(run(["ninja", "-C", build_dir, "-t", "compdb"]).stdout)
    else:
        sys.exit(f"{build_dir}: neither compile_commands.json nor build.ninja; configure it first")
    database = []
    for entry in entries:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        kept = []
        skip = False
        for argument in arguments:
            if skip:
                skip = False
            elif argument in ("-MT", "-MF", "-MQ"):
                skip = True
            elif argument not in ("-MD", "-MMD"):
                kept.append(argument)
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        database.append({"directory": entry["directory"], "file": source, "arguments": kept})
    return database


def compiler_of(arguments):
    """("g++" or "clang", "g++ 12.2.0", first line of --version) of a compile command's compiler."""
    compiler = arguments[0]
    banner = run([compiler, "--version"]).stdout.splitlines()[0]
    family = "clang" if "clang" in banner else "g++"
    option = "-dumpversion" if family == "clang" else "-dumpfullversion"
    return family, f"{family} {run([compiler, option]).stdout.strip()}", banner


def with_output(arguments, directory, source, replacement_source, output):
    """The command compiling `replacement_source` into `output` in place of `source`'s own."""
    changed = []
    skip = False
    for argument in arguments:
        if skip:
            changed.append(output)
            skip = False
        elif argument == "-o":
            changed.append(argument)
            skip = True
        elif not argument.startswith("-") and os.path.realpath(os.path.join(directory, argument)) == source:
            changed.append(replacement_source)
        else:
            changed.append(argument)
    return changed


def flags_of(arguments, source):
    """The command's options without compiler, source, output and -c."""
    flags = []
    skip = False
    for argument in arguments[1:]:
        if skip:
            skip = False
        elif argument == "-o":
            skip = True
        elif argument == "-c" or (os.path.isabs(argument) and os.path.realpath(argument) == source):
            continue
        else:
            flags.append(argument)
    return flags


# --- the library headers a unit reaches -------------------------------------------------------


def search_dirs(unit):
    """The include directories of the unit's command, its own and the compiler's, longest first."""
    flags = [f for f in flags_of(unit["arguments"], unit["file"]) if not f.startswith(("-W", "-O", "-D"))]
    probe = [unit["arguments"][0], *flags, "-E", "-v", "-x", "c++", os.devnull, "-o", os.devnull]
    listing = run(probe, cwd=unit["directory"]).stderr.splitlines()
    dirs = []
    inside = False
    for line in listing:
        if line.startswith("#include") and "search starts here" in line:
            inside = True
        elif line.startswith("End of search list"):
            inside = False
        elif inside:
            dirs.append(os.path.realpath(line.strip().split(" (")[0]))
    return sorted(set(dirs), key=len, reverse=True)


def spelling(path, dirs):
    for directory in dirs:
        if path.startswith(directory + os.sep):
            return path[len(directory) + 1:]
    return path


def library_headers(unit):
    """The headers outside the repository that the unit or one of the project's own headers
    includes, in the order the compiler first opens them, as the unit's command resolves them
    (conditional includes as the flags leave them): the library the unit depends on."""
    trace = [*with_output(unit["arguments"], unit["directory"], unit["file"], unit["file"], os.devnull), "-E", "-H"]
    lines = run(trace, cwd=unit["directory"]).stderr.splitlines()
    dirs = search_dirs(unit)
    # A library's headers unpacked into a folder of the build (scripts/fetch-newer-headers.sh) lie
    # inside the repository but are no more its own than the system's: they come in with -isystem.
    arguments = unit["arguments"]
    foreign = [os.path.realpath(os.path.join(unit["directory"], arguments[i + 1]))
               for i, a in enumerate(arguments[:-1]) if a == "-isystem"]
    foreign += [os.path.realpath(os.path.join(unit["directory"], a[len("-isystem"):]))
                for a in arguments if a.startswith("-isystem") and a != "-isystem"]

    return headers_of_trace(lines, unit["file"], unit["directory"], dirs, foreign)


def headers_of_trace(lines, source, directory, dirs, foreign, root=ROOT):
    """library_headers from the compiler's -H trace (a line of dots a level, then the path):
    each header outside `root`, or inside one of the `foreign` folders, that a header of the
    project (or the unit itself) includes, spelled as the search folders `dirs` reach it."""
    def is_own(path):
        return path.startswith(root + os.sep) and not any(path.startswith(d + os.sep) for d in foreign)

    stack = [source]  # the includer at each depth
    found = []
    for line in lines:
        match = re.match(r"^(\.+) (.+)$", line)
        if not match:
            continue
        depth = len(match.group(1))
        header = os.path.realpath(os.path.join(directory, match.group(2)))
        del stack[depth:]
        includer = stack[-1]
        stack.append(header)
        if not is_own(header) and is_own(includer):
            name = spelling(header, dirs)
            if name not in found:
                found.append(name)
    return found


def leading_defines(path):
    """The #define lines before the unit's code starts: settings a library header needs."""
    defines = []
    with open(path, encoding="utf-8") as file:
        in_comment = False
        for line in file:
            text = line.strip()
            if in_comment:
                in_comment = "*/" not in text
                continue
            if text.startswith("/*"):
                in_comment = "*/" not in text
                continue
            if not text or text.startswith("//"):
                continue
            if not text.startswith("#"):
                break
            if re.match(r"#\s*define\b", text):
                defines.append(text)
    return defines


def headers_unit_text(unit, headers, defines):
    lines = [f"// Generated by {relative(__file__)}: the library headers of {relative(unit['file'])} alone."]
    lines += defines
    lines += [f"#include <{header}>" for header in headers]
    return "\n".join(lines) + "\n"


# --- one compile --------------------------------------------------------------------------------


def compile_once(arguments, directory, output, stats):
    if os.path.exists(output):
        os.remove(output)
    env = dict(os.environ, LC_ALL="C")
    start = time.perf_counter()
    done = subprocess.run([GNU_TIME, "-f", "%M %U %S", "-o", stats, *arguments], cwd=directory, env=env,
                          capture_output=True, text=True)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"compile failed ({done.returncode}): {shlex.join(arguments)}\n{done.stderr}")
    with open(stats, encoding="utf-8") as file:
        kib, user, system = file.read().split()[-3:]
    return {"seconds": seconds, "cpu_seconds": float(user) + float(system), "peak_kib": int(kib)}


def text_bytes(path):
    total = 0
    for line in run(["size", "-A", path]).stdout.splitlines():
        parts = line.split()
        if len(parts) >= 2 and (parts[0] == ".text" or parts[0].startswith(".text.")):
            total += int(parts[1])
    return total


def undefined_symbols(path):
    symbols = set()
    for line in run(["nm", "-u", "--format=posix", path]).stdout.splitlines():
        parts = line.split()
        if len(parts) >= 2 and parts[1] == "U":
            symbols.add(parts[0])
    return symbols


# --- the libraries a technique needs at run time ----------------------------------------------


def benchmark_program(build_dir):
    return os.path.join(build_dir, "bench", "companion", "price_companion_benchmark")


def loaded_libraries(build_dir):
    """{real path: name} of the shared libraries ldd finds for the companion benchmark."""
    libraries = {}
    for line in run(["ldd", benchmark_program(build_dir)]).stdout.splitlines():
        match = re.match(r"\s*(\S+) => (\S+) \(", line)
        if match:
            libraries[os.path.realpath(match.group(2))] = match.group(1)
    return libraries


def candidate_libraries(build_dir):
    """({real path: name}, [real paths on the link line]) of the shared libraries the companion
    benchmark is linked with or loads; (None, []) when the benchmark is not built."""
    if not os.path.exists(benchmark_program(build_dir)):
        return None, []
    libraries = loaded_libraries(build_dir)
    linked = []
    ninja = os.path.join(build_dir, "build.ninja")
    if os.path.exists(ninja):
        with open(ninja, encoding="utf-8") as file:
            text = file.read()
        block = re.search(r"^build bench/companion/price_companion_benchmark:.*?(?=^build |\Z)", text, re.S | re.M)
        if block:
            for match in re.finditer(r"(\S+\.so(?:\.[0-9][^\s]*)?)(?=\s|$)", block.group(0)):
                path = os.path.realpath(match.group(1))
                if os.path.exists(path) and path not in linked:
                    linked.append(path)
                    libraries.setdefault(path, os.path.basename(path))
    return libraries, linked


_dynamic_symbols = {}


def dynamic_symbols(path):
    """The names a shared library exports, read once."""
    cache = _dynamic_symbols
    if path not in cache:
        names = set()
        for line in run(["nm", "-D", "--defined-only", "--format=posix", path]).stdout.splitlines():
            parts = line.split()
            if parts:
                names.add(parts[0].split("@")[0])
        cache[path] = names
    return cache[path]


def library_entry(path, name):
    return {"name": name, "path": path, "file_bytes": os.path.getsize(path), "text_bytes": text_bytes(path),
            "base": name.startswith(BASE_LIBRARIES)}


def libraries_needed(objects, candidates):
    undefined = set()
    for path in objects:
        undefined |= undefined_symbols(path)
    needed = []
    for path, name in sorted(candidates.items(), key=lambda item: item[1]):
        hits = undefined & dynamic_symbols(path)
        if hits:
            needed.append({"name": name, "symbols": len(hits)})
    return needed


# --- figures ------------------------------------------------------------------------------------


def summary(values):
    return {"median": statistics.median(values), "min": min(values), "max": max(values)}


def machine_info():
    cpu = platform.processor()
    try:
        for line in run(["lscpu"]).stdout.splitlines():
            if line.startswith("Model name:"):
                cpu = line.split(":", 1)[1].strip()
    except (OSError, subprocess.CalledProcessError):
        pass
    return {"cpu": cpu, "logical_cpus": os.cpu_count(), "kernel": platform.release(),
            "system": platform.platform()}


def common_flags(units):
    lists = [flags_of(u["arguments"], u["file"]) for u in units]
    if not lists:
        return []
    return [flag for flag in lists[0] if all(flag in other for other in lists[1:])
            and not flag.startswith("-I")]


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", action="append", dest="build_dirs",
                        help="a configured build directory, one per compiler (default build/release and build/clang)")
    parser.add_argument("--compilers", help="only these compilers, comma-separated: g++, clang")
    parser.add_argument("--only", action="append", help="only this technique or row (repeatable)")
    parser.add_argument("--runs", type=int, default=5, help="compiles of each unit (default 5)")
    parser.add_argument("--json", default=os.path.join(ROOT, "bench/companion/results/build_cost.json"),
                        help="the results file to write (default the committed one)")
    arguments = parser.parse_args()
    if arguments.runs < 1:
        parser.error("--runs must be at least 1")
    return arguments


def select(manifest, only):
    techniques = manifest["techniques"]
    if only:
        wanted = set(only)
        techniques = [t for t in techniques if t["name"] in wanted or wanted & set(t["rows"])]
        unknown = wanted - {t["name"] for t in techniques} - {r for t in techniques for r in t["rows"]}
        if unknown:
            sys.exit(f"no technique or row named {', '.join(sorted(unknown))} in {relative(MANIFEST)}")
    used = {name for t in techniques for name in t.get("shared", [])}
    shared = [s for s in manifest["shared"] if s["name"] in used]
    return techniques, shared


def unit_sources(groups):
    """Every translation unit of the groups (techniques and shared parts), each once, in order."""
    sources = []
    for group in groups:
        for path in group["units"]:
            if path not in sources:
                sources.append(path)
    return sources


def units_of_build(database, sources, build_dir):
    """The build's compile command of each source (paths from the root), as units."""
    by_file = {}
    for entry in database:
        by_file.setdefault(entry["file"], entry)
    units = []
    for path in sources:
        entry = by_file.get(os.path.realpath(os.path.join(ROOT, path)))
        if entry is None:
            sys.exit(f"{build_dir}: no compile command for {path}; is the companion configured there?")
        units.append(dict(entry, source=path))
    return units


def prepare_unit(unit, scratch):
    """The unit's object and its commands in `scratch`, and its headers-alone unit written there."""
    stem = os.path.join(scratch, unit["source"].replace("/", "__"))
    unit["object"] = stem + ".o"
    unit["compile"] = with_output(unit["arguments"], unit["directory"], unit["file"], unit["file"], unit["object"])
    # Reading the headers also brings them into the page cache before the first timed compile.
    unit["headers"] = library_headers(unit)
    unit["defines"] = leading_defines(unit["file"])
    unit["headers_source"] = stem + ".headers.cpp"
    with open(unit["headers_source"], "w", encoding="utf-8") as file:
        file.write(headers_unit_text(unit, unit["headers"], unit["defines"]))
    unit["headers_object"] = stem + ".headers.o"
    unit["headers_compile"] = with_output(unit["arguments"], unit["directory"], unit["file"],
                                          unit["headers_source"], unit["headers_object"])
    unit["stats"] = stem + ".time"
    unit["runs"] = []
    unit["headers_runs"] = []


def prepare_compilers(build_dirs, sources, wanted_compilers):
    """[{"family", "version", "banner", "build_dir", "units"}], one a build directory whose compiler
    is wanted (all when None), each unit ready to compile."""
    compilers = []
    for build_dir in build_dirs:
        build_dir = os.path.abspath(build_dir)
        units = units_of_build(compile_database(build_dir), sources, build_dir)
        family, version, banner = compiler_of(units[0]["arguments"])
        if wanted_compilers and family not in wanted_compilers:
            continue
        scratch = os.path.join(build_dir, "build_cost")
        os.makedirs(scratch, exist_ok=True)
        for unit in units:
            prepare_unit(unit, scratch)
        compilers.append({"family": family, "version": version, "banner": banner, "build_dir": build_dir,
                          "units": units})
    if not compilers:
        sys.exit("no build directory of the compilers asked for")
    return compilers


def compile_rounds(compilers, runs):
    """Every unit and its headers alone compiled `runs` times, round by round, into each unit's
    "runs" and "headers_runs"; the seconds it took and the load average before, at each round and
    after."""
    load_before = os.getloadavg()
    started = time.time()
    load_during = []
    for _ in range(runs):
        load_during.append(os.getloadavg()[0])
        for compiler in compilers:
            for unit in compiler["units"]:
                unit["runs"].append(compile_once(unit["compile"], unit["directory"], unit["object"], unit["stats"]))
                unit["headers_runs"].append(compile_once(unit["headers_compile"], unit["directory"],
                                                         unit["headers_object"], unit["stats"]))
    return {"seconds": time.time() - started, "before": load_before, "during": load_during,
            "after": os.getloadavg()}


METHOD = {
    "time": "wall-clock seconds of the compiler driver, one compile at a time, round by round",
    "memory": "GNU time %M: ru_maxrss of the driver from wait4, the largest resident set of "
              "any process of the compile tree (cc1plus for g++)",
    "text": "bytes of .text and .text.* sections of the object (size -A)",
    "headers_alone": "a generated unit with the #define lines before the unit's code and an "
                     "#include of every header outside the repository that the unit or one of "
                     "the project's own headers includes, compiled with the unit's command",
    "libraries": "shared libraries of the companion benchmark's link line and ldd that define a "
                 "symbol the objects leave undefined",
}


def report_head(runs, timing, baseline, machine):
    """The report's fields about the run as a whole, its lists still empty."""
    return {
        "generated_by": "scripts/measure-build-cost.sh (tools/measure/measure_build_cost.py)",
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "runs": runs,
        "measuring_seconds": round(timing["seconds"], 1),
        "machine": dict(machine, load_average_before=[round(x, 2) for x in timing["before"]],
                        load_average_after=[round(x, 2) for x in timing["after"]],
                        load_average_at_each_round=[round(x, 2) for x in timing["during"]]),
        "method": METHOD,
        "baseline": baseline,
        "compilers": [],
        "units": [],
        "techniques": [],
        "shared": [],
        "libraries": {},
    }


def compiler_entry(compiler):
    return {"name": compiler["family"], "version": compiler["version"], "banner": compiler["banner"],
            "path": compiler["units"][0]["arguments"][0], "build_dir": relative(compiler["build_dir"]),
            "common_flags": shlex.join(common_flags(compiler["units"]))}


def unit_entry(unit, family, candidates):
    """One unit's figures with one compiler: its compiles and those of its headers alone, from
    the runs, and what its object holds and needs."""
    def compiles(runs):
        return {"seconds": [round(r["seconds"], 4) for r in runs],
                "cpu_seconds": [round(r["cpu_seconds"], 2) for r in runs],
                "peak_kib": [r["peak_kib"] for r in runs]}

    return {
        "compiler": family,
        "unit": unit["source"],
        "command": shlex.join(flags_of(unit["arguments"], unit["file"])).replace(ROOT, "$REPO"),
        **compiles(unit["runs"]),
        "text_bytes": text_bytes(unit["object"]),
        "object_bytes": os.path.getsize(unit["object"]),
        "libraries": (libraries_needed([unit["object"]], candidates) if candidates is not None else None),
        "headers_alone": {
            "defines": unit["defines"],
            "includes": unit["headers"],
            **compiles(unit["headers_runs"]),
            "text_bytes": text_bytes(unit["headers_object"]),
        },
    }


def group_figures(figures, runs):
    """A technique's (or shared part's) figures from those of its units with one compiler: per
    round its units' seconds added up, since the build pays for each of them, and the largest
    peak."""
    seconds = [sum(f["seconds"][i] for f in figures) for i in range(runs)]
    headers = [sum(f["headers_alone"]["seconds"][i] for f in figures) for i in range(runs)]
    peak = [max(f["peak_kib"][i] for f in figures) for i in range(runs)]
    headers_peak = [max(f["headers_alone"]["peak_kib"][i] for f in figures) for i in range(runs)]
    result = {
        "compile_seconds": summary(seconds),
        "peak_mib": statistics.median(peak) / 1024,
        "text_bytes": sum(f["text_bytes"] for f in figures),
        "headers_alone_seconds": summary(headers),
        "headers_alone_peak_mib": statistics.median(headers_peak) / 1024,
    }
    result["headers_share"] = result["headers_alone_seconds"]["median"] / result["compile_seconds"]["median"]
    return result


def group_entries(groups, compilers, unit_figures, runs, candidates):
    """The report's entries of the groups (techniques, or shared parts), each with its figures
    by compiler; `unit_figures` maps (compiler, unit) to (figures, unit)."""
    entries = []
    for group in groups:
        entry = {k: group[k] for k in ("name", "family", "rows", "units", "shared") if k in group}
        entry["figures"] = {}
        for compiler in compilers:
            family = compiler["family"]
            parts = [unit_figures[(family, path)] for path in group["units"]]
            figures = group_figures([p[0] for p in parts], runs)
            if candidates is not None:
                figures["libraries"] = [n["name"] for n in libraries_needed([p[1]["object"] for p in parts],
                                                                              candidates)]
            entry["figures"][family] = figures
        entries.append(entry)
    return entries


def add_times_baseline(entries, baseline_name):
    """Each entry's figures by compiler also as multiples of the baseline technique's ("times_baseline";
    None without the baseline)."""
    baseline = next((e for e in entries if e["name"] == baseline_name), None)
    for entry in entries:
        for family, figures in entry["figures"].items():
            if baseline is None:
                figures["times_baseline"] = None
                continue
            base = baseline["figures"][family]
            figures["times_baseline"] = {
                "compile_seconds": figures["compile_seconds"]["median"] / base["compile_seconds"]["median"],
                "peak_mib": figures["peak_mib"] / base["peak_mib"],
                "text_bytes": figures["text_bytes"] / base["text_bytes"] if base["text_bytes"] else None,
                "headers_alone_seconds": (figures["headers_alone_seconds"]["median"]
                                          / base["headers_alone_seconds"]["median"]),
            }


def write_report(report, path):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as file:
        json.dump(round_floats(report), file, indent=1)
        file.write("\n")


def main():
    arguments = parse_arguments()
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit(f"{GNU_TIME} not found: install GNU time (Debian package time)")
    manifest = companion_rows.build_cost_manifest()
    techniques, shared = select(manifest, arguments.only)
    build_dirs = arguments.build_dirs or [os.path.join(ROOT, "build/release"), os.path.join(ROOT, "build/clang")]
    wanted_compilers = set(arguments.compilers.split(",")) if arguments.compilers else None
    compilers = prepare_compilers(build_dirs, unit_sources([*techniques, *shared]), wanted_compilers)

    timing = compile_rounds(compilers, arguments.runs)

    report = report_head(arguments.runs, timing, manifest["baseline"], machine_info())
    candidates, linked = candidate_libraries(compilers[0]["build_dir"])
    if candidates is not None:
        for path, name in candidates.items():
            report["libraries"][name] = library_entry(path, name)
    unit_figures = {}
    for compiler in compilers:
        report["compilers"].append(compiler_entry(compiler))
        for unit in compiler["units"]:
            figures = unit_entry(unit, compiler["family"], candidates)
            report["units"].append(figures)
            unit_figures[(compiler["family"], unit["source"])] = (figures, unit)
    report["techniques"] = group_entries(techniques, compilers, unit_figures, arguments.runs, candidates)
    report["shared"] = group_entries(shared, compilers, unit_figures, arguments.runs, candidates)
    add_times_baseline(report["techniques"] + report["shared"], manifest["baseline"])
    if candidates is not None:
        # On the link line but not among what the program loads: the linker (--as-needed, Debian's
        # default) found nothing that needs it.
        loaded = set(loaded_libraries(compilers[0]["build_dir"]))
        report["libraries_linked_but_not_loaded"] = sorted({candidates[path] for path in linked if path not in loaded})

    write_report(report, arguments.json)
    print(f"wrote {arguments.json} after {fixed(timing['seconds'])} s of compiles; "
          f"load average {fixed(timing['before'][0], 2)} before, {fixed(timing['after'][0], 2)} after")


def round_floats(value):
    if isinstance(value, float):
        return float(f"{value:.4g}") if abs(value) < 1e4 else round(value, 1)
    if isinstance(value, dict):
        return {k: round_floats(v) for k, v in value.items()}
    if isinstance(value, list):
        return [round_floats(v) for v in value]
    return value


if __name__ == "__main__":
    main()
