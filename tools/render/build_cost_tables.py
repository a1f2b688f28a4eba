"""What each technique costs to build, as Markdown, from bench/companion/results/build_cost.json
(measure/measure_build_cost.py): the tables of docs/build_cost.md and the build columns of the
companion's "What to pick"."""

import copy
import statistics

from tools.render.number_formats import fixed, percent, three_or_grouped as number, times


def from_units(report):
    """The report with each technique's memory and times worked out again from its units' own
    compiles, as the measurer works them out: the figures it stores are rounded to four
    significant digits, and a table that rounds those again to three can be a unit off (a median
    of 125.47 MiB stored as 125.5 and shown as 126)."""
    report = copy.deepcopy(report)
    units = {(unit["compiler"], unit["unit"]): unit for unit in report.get("units", [])}
    for entry in report["techniques"] + report.get("shared", []):
        for compiler, figures in entry["figures"].items():
            parts = [units.get((compiler, path)) for path in entry.get("units", [])]
            if not parts or None in parts:
                continue
            runs = range(min(len(part["peak_kib"]) for part in parts))
            # Per round, the units' times added up and the largest of their memories.
            figures["peak_mib"] = statistics.median(max(p["peak_kib"][i] for p in parts) for i in runs) / 1024
            figures["headers_alone_peak_mib"] = statistics.median(
                max(p["headers_alone"]["peak_kib"][i] for p in parts) for i in runs) / 1024
            for key, of in (("compile_seconds", lambda p: p), ("headers_alone_seconds", lambda p: p["headers_alone"])):
                sums = [sum(of(p)["seconds"][i] for p in parts) for i in runs]
                figures[key] = {"median": statistics.median(sums), "min": min(sums), "max": max(sums)}
            figures["headers_share"] = figures["headers_alone_seconds"]["median"] / figures["compile_seconds"]["median"]
    return report


def multiples(report, entry, compiler):
    """The entry's figures over the baseline's with the same compiler, worked out from the figures
    the tables print beside them (after from_units), never from multiples stored by a run: a run
    that measured some techniques again stored theirs against a baseline the file does not keep."""
    baseline = next((e for e in report["techniques"] if e["name"] == report["baseline"]), None)
    if baseline is None or compiler not in baseline["figures"] or compiler not in entry["figures"]:
        return {}
    mine, base = entry["figures"][compiler], baseline["figures"][compiler]
    found = {}
    for key in ("compile_seconds", "headers_alone_seconds"):
        if mine.get(key) and base.get(key) and base[key]["median"]:
            found[key] = mine[key]["median"] / base[key]["median"]
    for key in ("peak_mib", "text_bytes"):
        if mine.get(key) is not None and base.get(key):
            found[key] = mine[key] / base[key]
    return found


def names(rows):
    return ", ".join(f"`{row}`" for row in rows)


def tables(report):
    report = from_units(report)
    machine = report["machine"]
    lines = [
        f"Measured {report['date']} by `scripts/measure-build-cost.sh` on {machine['cpu']} "
        f"({machine['logical_cpus']} logical CPUs, Linux {machine['kernel']}); load average "
        f"{machine['load_average_before'][0]} before the compiles, {machine['load_average_after'][0]} after "
        f"(at each round: {', '.join(str(x) for x in machine['load_average_at_each_round'])}). "
        f"Each unit compiled {report['runs']} time{'s' if report['runs'] > 1 else ''}, "
        "one compile at a time, round by round; "
        f"{fixed(report['measuring_seconds'])} s of compiles in all.",
        "",
    ]
    for compiler in report["compilers"]:
        lines.append(f"- {compiler['version']}, `{compiler['path']}` ({compiler['banner']}), "
                     f"build `{compiler['build_dir']}`: "
                     f"`{compiler['common_flags']}`, "
                     "with each unit's own `-D`, `-I` and `-pthread` from the build's compile commands.")
    lines.append("")
    lines += ["| Technique | Rows | Translation units |", "|---|---|---|"]
    for entry in report["techniques"] + report["shared"]:
        rows = names(entry["rows"]) if "rows" in entry else "shared by " + names(
            [t["name"] for t in report["techniques"] if entry["name"] in t.get("shared", [])])
        lines.append(f"| `{entry['name']}` | {rows} | {'<br>'.join(f'`{u}`' for u in entry['units'])} |")
    lines.append("")
    baseline = report["baseline"]
    for compiler in report["compilers"]:
        family = compiler["name"]
        lines += [
            f"### {compiler['version']}",
            "",
            f"× is the figure over `{baseline}`'s with the same compiler. Headers' share: the headers "
            "alone's median time over the technique's.",
            "",
            "| Technique | Compile s, median (min – max) | × | Peak MiB | × | .text KiB | × "
            "| Headers alone s | × | Headers alone MiB | Headers' share |",
            "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
        ]
        for entry in report["techniques"] + report["shared"]:
            f = entry["figures"][family]
            x = multiples(report, entry, family)
            c = f["compile_seconds"]
            h = f["headers_alone_seconds"]
            name = f"`{entry['name']}`" if "rows" in entry else f"`{entry['name']}` (shared)"
            lines.append(
                f"| {name} | {number(c['median'])} ({number(c['min'])} – {number(c['max'])}) "
                f"| {times(x.get('compile_seconds'))} | {number(f['peak_mib'])} | {times(x.get('peak_mib'))} "
                f"| {number(f['text_bytes'] / 1024)} | {times(x.get('text_bytes'))} "
                f"| {number(h['median'])} | {times(x.get('headers_alone_seconds'))} "
                f"| {number(f['headers_alone_peak_mib'])} | {percent(f['headers_share'])} |")
        lines.append("")
    if report["libraries"]:
        lines += libraries_table(report)
    lines += reading(report)
    return "\n".join(lines).rstrip() + "\n"


def pick_table(report):
    """The build beside the run, for the companion's "What to pick": each technique's g++ and clang
    compile times, g++'s memory and machine code, each as a multiple of the baseline's, and the
    shared libraries beyond those every program loads."""
    report = from_units(report)
    baseline = report["baseline"]
    lines = [f"| Technique | g++: compile s | g++: compiler MiB | g++: .text KiB | clang: compile s "
             f"| headers' share (g++) | run-time library |",
             "|---|---:|---:|---:|---:|---:|---|"]
    base_libraries = {name for name, entry in report["libraries"].items() if entry.get("base")}
    for entry in report["techniques"]:
        gxx, clang = entry["figures"]["g++"], entry["figures"]["clang"]
        x, y = multiples(report, entry, "g++"), multiples(report, entry, "clang")
        own = [name for name in gxx["libraries"] if name not in base_libraries]
        library = ", ".join(f"`{name}` ({number(report['libraries'][name]['file_bytes'] / 1024)} KiB)"
                            for name in own) or "–"
        lines.append(
            f"| {names(entry['rows'])} | {number(gxx['compile_seconds']['median'])} ({times(x.get('compile_seconds'))}) "
            f"| {number(gxx['peak_mib'])} ({times(x.get('peak_mib'))}) "
            f"| {number(gxx['text_bytes'] / 1024)} ({times(x.get('text_bytes'))}) "
            f"| {number(clang['compile_seconds']['median'])} ({times(y.get('compile_seconds'))}) "
            f"| {percent(gxx['headers_share'])} | {library} |")
    return "\n".join(lines) + "\n"


def libraries_table(report):
    base = sorted(name for name, lib in report["libraries"].items() if lib["base"])
    first = report["compilers"][0]["name"]
    lines = [
        "### Shared libraries at run time",
        "",
        "A library counts for a technique when it defines a symbol that the technique's objects leave "
        f"undefined. The C and C++ run-time libraries ({', '.join(f'`{b}`' for b in base)}) are loaded "
        f"by every program; the last column says which of them the technique's {first} objects call.",
        "",
        "| Technique | Libraries beyond the run time | File size | .text | Run-time libraries it calls |",
        "|---|---|---:|---:|---|",
    ]
    for entry in report["techniques"] + report["shared"]:
        found = {}
        for figures in entry["figures"].values():
            for name in figures.get("libraries", []):
                found[name] = report["libraries"][name]
        extra = [lib for lib in found.values() if not lib["base"]]
        calls = [name for name in entry["figures"][first].get("libraries", []) if report["libraries"][name]["base"]]
        calls_text = ", ".join(f"`{c}`" for c in calls) or "none"
        if not extra:
            lines.append(f"| `{entry['name']}` | none | – | – | {calls_text} |")
        for lib in extra:
            lines.append(f"| `{entry['name']}` | `{lib['name']}` | {number(lib['file_bytes'] / 1024)} KiB "
                         f"| {number(lib['text_bytes'] / 1024)} KiB | {calls_text} |")
    unused = report.get("libraries_linked_but_not_loaded") or []
    if unused:
        lines += ["", "On the companion benchmark's link line but not loaded by it, since nothing in the "
                  f"program needs a symbol of it: {', '.join(f'`{u}`' for u in unused)}."]
    lines.append("")
    return lines


def reading(report):
    """A few sentences computed from the tables above, so that they move with the figures."""
    report = from_units(report)
    entries = report["techniques"]
    if len(entries) < 3:
        return []
    lines = ["### Reading", ""]
    baseline = report["baseline"]
    for compiler in report["compilers"]:
        family = compiler["name"]

        def median_seconds(entry):
            return entry["figures"][family]["compile_seconds"]["median"]

        slowest = max(entries, key=median_seconds)
        heaviest = max(entries, key=lambda e: e["figures"][family]["peak_mib"])
        largest = max(entries, key=lambda e: e["figures"][family]["text_bytes"])
        fs = slowest["figures"][family]
        xs, xh = multiples(report, slowest, family), multiples(report, heaviest, family)
        fh = heaviest["figures"][family]
        fl = largest["figures"][family]
        lines.append(
            f"- {compiler['version']}: the slowest technique to compile is `{slowest['name']}`, "
            f"{number(median_seconds(slowest))} s ({times(xs.get('compile_seconds'))} `{baseline}`), "
            f"of which its headers alone take {percent(fs['headers_share'])}; the largest in memory "
            f"`{heaviest['name']}` with {number(fh['peak_mib'])} MiB ({times(xh.get('peak_mib'))}); "
            f"the most machine code `{largest['name']}` with {number(fl['text_bytes'] / 1024)} KiB of .text.")
    first = report["compilers"][0]
    families = []
    for entry in entries:
        if entry["family"] not in families:
            families.append(entry["family"])
    parts = []
    for family in families:
        members = [e["figures"][first["name"]] for e in entries if e["family"] == family]
        seconds = [m["compile_seconds"]["median"] for m in members]
        shares = [m["headers_share"] for m in members]
        span = number(min(seconds)) if len(members) == 1 else f"{number(min(seconds))} – {number(max(seconds))}"
        share = percent(min(shares)) if len(members) == 1 else f"{fixed(100 * min(shares))} – {percent(max(shares))}"
        parts.append(f"{family} {span} s, headers alone {share} of it")
    lines.append(f"- By family, with {first['version']} (median compile time; the headers alone's share): "
                 + "; ".join(parts) + ".")
    compiled = []
    for entry in entries:
        extra = [report["libraries"][n] for n in entry["figures"][first["name"]].get("libraries", [])
                 if not report["libraries"][n]["base"]]
        for lib in extra:
            seconds = entry["figures"][first["name"]]["compile_seconds"]["median"]
            compiled.append(f"`{entry['name']}` compiles in {number(seconds)} s "
                            f"and loads `{lib['name']}` ({number(lib['file_bytes'] / 1024)} KiB)")
    if compiled:
        lines.append("- Where the engine is a compiled library, the unit is small: " + "; ".join(compiled) + ".")
    if len(report["compilers"]) == 2:
        first, second = (c["name"] for c in report["compilers"])
        total = {c: sum(e["figures"][c]["compile_seconds"]["median"] for e in entries) for c in (first, second)}
        lines.append(f"- All techniques' units together: {number(total[first])} s with {first}, "
                     f"{number(total[second])} s with {second}.")
    lines.append("")
    return lines
