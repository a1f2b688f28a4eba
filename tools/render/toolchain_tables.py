"""The report on each toolchain as Markdown, from docs/results/toolchains.json
(measure/toolchain_results.py): the tables and notes of docs/toolchains.md, and the README's
sample report and summary.
"""

import textwrap

from tools.render.decision_table import Figure

from tools.render.number_formats import as_printed, fixed, grouped, ratio


def ns_per_call(results, row):
    return row["median_s"] * 1e9 / results["loop_count"]


def table(results):
    lines = ["| Toolchain | Loop | Median s | Min – max s | ns per call | Instructions per call | × fastest |",
             "|---|---|---:|---:|---:|---:|---:|"]
    for toolchain in results["toolchains"]:
        for index, row in enumerate(toolchain["loops"]):
            ns = ns_per_call(results, row)
            lines.append("| %s | `%s` | %s | %s – %s | %s | %s | %s |" % (
                toolchain["label"] if index == 0 else "", row["loop"], fixed(row["median_s"], 3),
                fixed(row["min_s"], 3), fixed(row["max_s"], 3), grouped(int(ns + 0.5)) if ns >= 100 else fixed(ns, 1),
                grouped(row["instructions"]) if row["instructions"] is not None else "–",
                fixed(row["times_fastest"], 2)))
    return "\n".join(lines)


def method(results):
    runs = results["runs"]
    return "\n".join([
        "The same code built %d ways, each report run %d times, round by round, so that a change in"
        % (len(results["toolchains"]), runs),
        "the machine's load falls on every toolchain alike.",
        "",
        "- Seconds are for %s calls, as the report prints them: the median of the %d runs and"
        % (results["loop_count"], runs),
        "  their range.",
        "- \"× fastest\" is the loop's time over the fastest loop's time in the same run, the median of the",
        "  %d runs." % runs,
    ])


def machine(results):
    facts = results["machine"]
    items = [
        "Run: %s, of the code of commit `%s`." % (facts["started"], (results.get("code_commit") or "?")[:12]),
        "Machine: %s; %s." % (facts["machine"], facts["system"]),
        "Load: the one-minute load average, read before the first report and after each one, went "
        "from %s to %s. The seconds carry the noise of whatever else ran; the instruction counts do "
        "not." % (facts["load_low"], facts["load_high"]),
        "Compilers: %s; %s; %s. Boost %s, %s, %s, %s." % (
            facts["gxx"], facts["clang"], facts["mingw"], facts["boost"], facts["libc"], facts["valgrind"],
            facts["wine"]),
    ]
    return "\n".join(textwrap.fill(item, width=99, initial_indent="- ", subsequent_indent="  ",
                                    break_long_words=False, break_on_hyphens=False) for item in items)


def _rows(results, name):
    for toolchain in results["toolchains"]:
        if toolchain["name"] == name:
            return {row["entry"]: row for row in toolchain["loops"]}
    raise KeyError(name)


def listed(words):
    return words[0] if len(words) == 1 else ", ".join(words[:-1]) + " and " + words[-1]


def summary(results):
    """The README's paragraph: how far the toolchain moves each kind of loop."""
    qi = ["parse_spirit_quick", "parse_spirit_quick_new", "parse_spirit_grammar"]
    names = {"parse_spirit_quick": "the static inline expression", "parse_spirit_quick_new": "the local one",
             "parse_spirit_grammar": "the grammar"}

    def over(toolchains, entries, figure, shown):
        values = [figure(_rows(results, name)[entry]) for name in toolchains for entry in entries]
        return "%s to %s" % (shown(min(values)), shown(max(values)))

    def ns(row):
        return ns_per_call(results, row)

    def instructions(row):
        return row["instructions"]

    native = [t["name"] for t in results["toolchains"] if t["name"] != "mingw-O3"]
    clang = ["clang-O2", "clang-O3"]
    clang2, clang3 = _rows(results, "clang-O2"), _rows(results, "clang-O3")
    # Slower only where the runs' ranges lie apart: the one tie rule of the pages.
    slower = [e for e in qi if clang3[e]["median_s"] > clang2[e]["median_s"] and not Figure(
        clang3[e]["median_s"], clang3[e].get("min_s", clang3[e]["median_s"]), clang3[e].get("max_s", clang3[e]["median_s"])
    ).overlaps(Figure(clang2[e]["median_s"], clang2[e].get("min_s", clang2[e]["median_s"]),
                      clang2[e].get("max_s", clang2[e]["median_s"])))]
    clause = "; its -O3 is slower than its -O2 for %s" % listed([names[e] for e in slower]) if slower else ""
    wine, gcc = _rows(results, "mingw-O3"), _rows(results, "gcc-O3")
    wine_qi = [wine[e]["median_s"] / gcc[e]["median_s"] for e in qi]
    return textwrap.fill("Built with g++ 12 -O3 the Qi loops take %s ns a call (%s instructions), with clang 14 %s ns "
            "(%s instructions%s), while the regex loop needs %s instructions with every native build. Under "
            "wine the regex loop takes %s times as long as the native g++ -O3 build, the Qi loops %s to "
            "%s times." % (
                over(["gcc-O3"], qi, ns, fixed), over(["gcc-O3"], qi, instructions, grouped),
                over(clang, qi, ns, fixed), over(clang, qi, instructions, grouped), clause,
                over(native, ["parse_xpressive"], instructions, grouped),
                ratio(wine["parse_xpressive"]["median_s"] / gcc["parse_xpressive"]["median_s"]),
                ratio(min(wine_qi)), ratio(max(wine_qi))), width=99)


def sample_report(results):
    """The report of the Release build as the program prints it: the run whose regex loop took the
    median time, or, for results that kept no single runs, the medians."""
    toolchain = next(t for t in results["toolchains"] if t["name"] == "gcc-O3")
    loops = toolchain["loops"]
    if all("seconds" in row for row in loops):
        regex = loops[0]["seconds"]
        run = sorted(range(len(regex)), key=lambda index: regex[index])[(len(regex) - 1) // 2]
        seconds = [row["seconds"][run] for row in loops]
        said = "Run %d of the %d of the %s build in the [report on each toolchain](docs/toolchains.md):" % (
            run + 1, len(regex), toolchain["label"])
    else:
        seconds = [row["median_s"] for row in loops]
        said = ("The %s build's medians from the [report on each toolchain](docs/toolchains.md), in the "
                "form of one report:" % toolchain["label"])
    lines = [textwrap.fill(said, width=99, break_long_words=False), "", "```",
             "Loop count:  %d" % results["loop_count"], "Parsing:  42.5"]
    lines += ["%s:  %s" % (row["loop"], as_printed(value)) for row, value in zip(loops, seconds)]
    return "\n".join(lines + ["```"])
