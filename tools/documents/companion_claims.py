"""What the prose of the companion's README and of the project's README says in words, each as a
test on the committed results: the documents' check fails, quoting the words, when a new run no
longer bears them out, so that the sentence is rewritten with the figures it rests on."""

from render.companion_tables import REFERENCE, REGEX_ROWS, SINGLE_INPUTS

TAPE_TEXTS = 1000000  # the tape's length, fixed in workloads/price_tape.cpp
RANGE_BYTES = 16      # one text's range, as the rows read it


def companion_claims(results, toolchains):
    """[(the words of the README, whether the results bear them out)]."""
    rows = results.rows
    timed = list(results.inputs)

    def get(technique, input_name, key="median"):
        return rows[(technique, input_name)][key]

    def ratios(technique, base, inputs, key="median"):
        return [get(technique, name, key) / get(base, name, key) for name in inputs]

    def within(values, low, high):
        return all(low <= value <= high for value in values)

    def rate(technique, inputs):
        return [get(technique, name, "instructions") / get(technique, name) for name in inputs]

    def mix_over_single(technique):
        return get(technique, "mix") / (sum(get(technique, name) for name in SINGLE_INPUTS) / len(SINGLE_INPUTS))

    splits = ["from_chars", "fast_float"]
    decimals = ["sample", "negative_decimal", "long_decimal"]
    whole_and_mixed = ["whole", "whole_fraction"]
    spirit = [t for t in results.techniques if "spirit" in t]
    regex = [t for t in results.techniques if t in REGEX_ROWS and t != "xpressive_match_per_call"]
    plain = [t for t in results.techniques if t not in REGEX_ROWS and t != "lexical_cast_range"]
    plain_single = [r for t in plain for r in rate(t, SINGLE_INPUTS)]
    by_mix = sorted(regex, key=lambda t: get(t, "mix"))
    split_gain = {name: max(ratios(t, REFERENCE, [name])[0] for t in splits) for name in timed}
    cells = [cell for cell in rows.values() if "median" in cell]
    caches = {cache["level"]: cache["size"] for cache in results.context.get("caches", [])
              if cache["type"] in ("Unified", "Data")}
    tape_bytes = TAPE_TEXTS * (get(REFERENCE, "tape", "bytes_per_second") / get(REFERENCE, "tape", "items_per_second")
                               + 1 + RANGE_BYTES)
    mhz = results.context.get("mhz_per_cpu", 0)
    driver = {row["entry"]: row["median_s"] * 1e9 / toolchains["loop_count"]
              for t in toolchains["toolchains"] if t["name"] == "gcc-O3" for row in t["loops"]}

    return [
        ("the hand-written parser is the limit on every input",
         all(get(REFERENCE, n, key) < get(t, n, key) for t in results.techniques if t != REFERENCE
             for n in timed for key in ("median", "instructions"))),
        ("A hand-written split with `std::from_chars` or fast_float ... takes two to two and a half times its "
         "time on the mix", within([r for t in splits for r in ratios(t, REFERENCE, ["mix"])], 1.8, 2.7)),
        ("somewhat more on whole and mixed numbers",
         within([r for t in splits for r in ratios(t, REFERENCE, whole_and_mixed)], 1.02, 1.7)),
        ("and two and a half times or more on decimals",
         within([r for t in splits for r in ratios(t, REFERENCE, decimals)], 2.4, 6)),
        ("The hand-written parser gains most on short decimals",
         max(split_gain, key=split_gain.get) in ("sample", "negative_decimal")),
        ("fast_float takes a tenth or so fewer instructions than libstdc++'s `from_chars` on the decimals",
         within(ratios("fast_float", "from_chars", decimals, "instructions"), 0.8, 0.95)),
        ("`strtod` costs from a few times to over ten times the hand-written parser",
         within(ratios("strtod", REFERENCE, timed), 1.5, 20) and max(ratios("strtod", REFERENCE, timed)) > 10),
        ("`lexical_cast` on a range costs tens of times as much on decimals, with an allocation each",
         within(ratios("lexical_cast_range", REFERENCE, decimals), 10, 100)
         and all(get("lexical_cast_range", name, "allocations") >= 1 for name in decimals)),
        ("and several times as much on whole and mixed numbers",
         within(ratios("lexical_cast_range", REFERENCE, whole_and_mixed), 3, 10)),
        ("Spirit costs one and a half to five or so times the hand-written parser and allocates nothing",
         within([r for t in spirit for r in ratios(t, REFERENCE, timed)], 1.2, 6)
         and all(get(t, name, "allocations") == 0 for t in spirit for name in timed)),
        ("In X3 the grammar is free: the four named rules take no more instructions than the inline expression "
         "on any input",
         all(get("spirit_x3_rules", n, "instructions") - get("spirit_x3", n, "instructions") <= 3 for n in timed)),
        ("In Qi ... the grammar takes about a hundred instructions per parse more than the inline expression",
         all(50 <= get("parse_spirit_grammar", n, "instructions") - get(q, n, "instructions") <= 200
             for q in ("parse_spirit_quick", "parse_spirit_quick_new") for n in timed)),
        ("X3 inline is faster than Qi inline on `42.5` and on the mix",
         all(get("spirit_x3", n) < 0.92 * get("parse_spirit_quick_new", n) for n in ("sample", "mix"))),
        ("and within a few per cent of it on whole and mixed numbers and the long decimal",
         within(ratios("spirit_x3", "parse_spirit_quick_new", ["whole", "whole_fraction", "long_decimal"]), 0.94, 1.06)),
        ("on the negative decimal the committed run has X3 slower, in a cell whose cv is over 20%",
         get("spirit_x3", "negative_decimal") > get("parse_spirit_quick_new", "negative_decimal")
         and get("spirit_x3", "negative_decimal", "cv") > 0.2),
        ("PCRE2 with its JIT is by far the fastest engine, several times the hand-written parser on the mix",
         3 <= ratios("pcre2_jit", REFERENCE, ["mix"])[0] <= 12),
        ("PCRE2 with its JIT is by far the fastest engine ..., with no allocation",
         by_mix[0] == "pcre2_jit" and get(by_mix[0], "mix") * 2 < get(by_mix[1], "mix")
         and all(get("pcre2_jit", n, "allocations") == 0 for n in timed)),
        ("The regex entry's own Xpressive pattern with `std::from_chars` comes next",
         by_mix[1] == "xpressive_from_chars"),
        ("RE2, `std::regex` and Boost.Regex cost the most", set(by_mix[-4:]) == {"re2", "std_regex", "boost_regex",
                                                                               "parse_xpressive"}),
        ("RE2 and `std::regex` with allocations on every parse; Boost.Regex and PCRE2 not at all",
         all(get(t, n, "allocations") >= 1 for t in ("re2", "std_regex") for n in timed)
         and all(get(t, n, "allocations") == 0 for t in ("boost_regex", "pcre2_jit") for n in timed)),
        ("made for every call (`xpressive_match_per_call`), it costs allocations and some thousands of "
         "instructions a parse, more than the rest of the match",
         all(get("xpressive_match_per_call", n, "allocations") >= 1 and
             1000 <= get("xpressive_match_per_call", n, "instructions") - get("xpressive_from_chars", n, "instructions")
             > get("xpressive_from_chars", n, "instructions") for n in timed)),
        ("on `42.5` the conversion ... is most of the entry's instructions",
         get("xpressive_from_chars", "sample", "instructions") < get("parse_xpressive", "sample", "instructions") / 2),
        ("the engine ... takes most of the entry's instructions for `42`",
         get("xpressive_from_chars", "whole", "instructions") > get("parse_xpressive", "whole", "instructions") / 2),
        ("the tape's characters, their NULs and their ranges ...: more than the L2 of our machine, less than its L3",
         caches.get(2, 0) < tape_bytes < caches.get(3, float("inf"))),
        ("Wall-clock and CPU time agree closely in the committed run",
         all(abs(cell["real_time"] - cell["median"]) <= 0.02 * cell["median"] for cell in cells)),
        ("`empty_loop/sample` costs well under a nanosecond per iteration, under one cycle",
         results.empty_loop * mhz / 1000 < 1),
        ("The program's own ten-million-call loops take about as long per call as the rows here",
         within([ns / get(entry, "sample") for entry, ns in driver.items()], 0.8, 1.25)),
        ("The parsers without a regex engine or a stream run at most as many instructions a nanosecond on the "
         "mix ... as on the fastest of the single texts, `strtod` far fewer",
         all(rate(t, ["mix"])[0] <= max(rate(t, SINGLE_INPUTS)) for t in plain)
         and rate("strtod", ["mix"])[0] < 0.75 * min(rate("strtod", SINGLE_INPUTS))),
        ("`lexical_cast` on a range runs slower per instruction than most of them",
         max(rate("lexical_cast_range", SINGLE_INPUTS)) < sorted(plain_single)[len(plain_single) // 2]),
        ("PCRE2's JIT code runs about as fast per instruction as the plain parsers",
         within(rate("pcre2_jit", SINGLE_INPUTS), 0.8 * min(plain_single), 1.2 * max(plain_single))),
        ("Boost.Regex [runs] slowest [per instruction] of all",
         max(rate("boost_regex", SINGLE_INPUTS)) < min(r for t in results.techniques if t != "boost_regex"
                                                      for r in rate(t, SINGLE_INPUTS))),
        ("[Boost.Regex] takes fewer instructions than `std::regex` on every input and yet more time on most of them",
         all(get("boost_regex", n, "instructions") < get("std_regex", n, "instructions") for n in timed)
         and sum(get("boost_regex", n) > get("std_regex", n) for n in timed) > len(timed) / 2),
        ("The mix costs more than the average of the single inputs, for the hand-written parser and for inline Qi "
         "about half as much again",
         1.3 <= mix_over_single(REFERENCE) <= 1.7 and 1.3 <= mix_over_single("parse_spirit_quick_new") <= 1.7),
        ("Now they take more on every input",
         all(r > 1 for t in splits for r in ratios(t, REFERENCE, timed, "instructions"))),
        ("on `42.5` about three times as many",
         within([r for t in splits for r in ratios(t, REFERENCE, ["sample"], "instructions")], 2.5, 3.6)),
        ("The two inline Qi entries cost the same, to within a few instructions",
         all(abs(get("parse_spirit_quick", n, "instructions") - get("parse_spirit_quick_new", n, "instructions")) <= 10
             for n in timed)),
        ("X3 inline takes fewer instructions than Qi inline on decimals and about as many on whole and mixed numbers",
         all(r < 1 for r in ratios("spirit_x3", "parse_spirit_quick_new", decimals, "instructions"))
         and within(ratios("spirit_x3", "parse_spirit_quick_new", whole_and_mixed, "instructions"), 0.9, 1.1)),
        ("with `std::from_chars` it takes more instructions for `42` than for `42.5`. With `lexical_cast` the "
         "order turns round",
         get("xpressive_from_chars", "whole", "instructions") > get("xpressive_from_chars", "sample", "instructions")
         and get("parse_xpressive", "whole", "instructions") < get("parse_xpressive", "sample", "instructions")),
        ("`lexical_cast` on a character range takes thousands of instructions and an allocation for `42.5`, a few "
         "hundred and none for `42`",
         get("lexical_cast_range", "sample", "instructions") >= 1000 and get("lexical_cast_range", "sample",
                                                                             "allocations") >= 1
         and 100 <= get("lexical_cast_range", "whole", "instructions") < 1000
         and get("lexical_cast_range", "whole", "allocations") == 0),
    ]


def build_claims(build_cost):
    """The companion's "What to pick" on what each technique costs to build (g++'s figures)."""
    gxx = {t["name"]: t["figures"]["g++"] for t in build_cost["techniques"]}

    def seconds(name):
        return gxx[name]["compile_seconds"]["median"]

    cheap = ["hand_written", "strtod", "from_chars", "pcre2_jit", "re2"]
    qi = ["parse_spirit_quick", "parse_spirit_grammar"]
    x3 = ["spirit_x3", "spirit_x3_rules"]
    regex = ["std_regex", "boost_regex", "xpressive_from_chars", "parse_xpressive"]
    slowest = sorted(gxx, key=seconds)[-3:]
    return [
        ("the hand-written parser, `strtod`, `from_chars` and the two engines that come compiled (PCRE2, RE2) "
         "cost least: well under half a second and under a hundred MiB each",
         all(seconds(t) < 0.5 and gxx[t]["peak_mib"] < 100 for t in cheap)
         and max(seconds(t) for t in cheap) < min(seconds(t) for t in gxx if t not in cheap)),
        ("X3 takes over three times `from_chars`'s time and over three times its memory",
         all(3.0 <= seconds(t) / seconds("from_chars") <= 4.8 and gxx[t]["peak_mib"] > 3 * gxx["from_chars"]["peak_mib"]
             for t in x3)),
        ("Qi more than twice X3's time again, and most of either is the headers",
         min(seconds(t) for t in qi) > 2 * max(seconds(t) for t in x3)
         and all(gxx[t]["headers_share"] > 0.5 for t in qi + x3)),
        ("Boost.Regex and Xpressive take the longest of all, and the three header-only regex engines bring the "
         "most machine code",
         set(slowest) == {"boost_regex", "xpressive_from_chars", "parse_xpressive"}
         and set(sorted(gxx, key=lambda t: gxx[t]["text_bytes"])[-4:]) == set(regex)),
        ("for `std::regex` and Boost.Regex the headers are a small part of it",
         all(gxx[t]["headers_share"] < 0.25 for t in ("std_regex", "boost_regex"))),
    ]


def wine_claims(toolchains):
    """The Windows page on the .exe under wine."""
    rows = {t["name"]: {row["entry"]: row for row in t["loops"]} for t in toolchains["toolchains"]}
    wine, native = rows["mingw-O3"], rows["gcc-O3"]
    qi = ["parse_spirit_quick", "parse_spirit_quick_new", "parse_spirit_grammar"]
    return [
        ("the regex loop runs several times slower than natively",
         wine["parse_xpressive"]["median_s"] > 2 * native["parse_xpressive"]["median_s"]),
        ("the Qi loops run at about native speed",
         all(wine[e]["median_s"] < 1.2 * native[e]["median_s"] for e in qi)),
    ]


def toolchain_claims(toolchains):
    """The project's README on the report of each toolchain."""
    rows = {t["name"]: {row["entry"]: row for row in t["loops"]} for t in toolchains["toolchains"]}
    qi = ["parse_spirit_quick", "parse_spirit_quick_new", "parse_spirit_grammar"]
    native = [name for name in rows if name != "mingw-O3"]

    def spread(entry):
        values = [rows[name][entry]["median_s"] for name in native]
        return max(values) / min(values)

    return [
        ("the regex parser takes well over ten times as long as each Qi parser",
         all(rows["gcc-O3"]["parse_xpressive"]["median_s"] > 10 * rows["gcc-O3"][e]["median_s"] for e in qi)),
        ("The toolchain moves the Qi loops far more than the regex loop",
         min(spread(e) for e in qi) > spread("parse_xpressive")),
    ]
