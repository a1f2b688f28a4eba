"""What the prose of the companion's README and of the project's README says in words, each as a
test on the committed results: the documents' check fails, quoting the words, when a new run no
longer bears them out, so that the sentence is rewritten with the figures it rests on."""

from tools.documents import claim_words as W
from tools.render import threads_table

FINDINGS = "docs/findings.md"
METHODS = "docs/methods.md"
from tools.render.companion_tables import REFERENCE, REGEX_ROWS, SINGLE_INPUTS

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

    def rate(technique, inputs):
        return [get(technique, name, "instructions") / get(technique, name) for name in inputs]

    def extra_per_call(name):
        return get("xpressive_match_per_call", name, "instructions") - get("xpressive_from_chars", name, "instructions")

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
        ("A hand-written split with `std::from_chars` or fast_float ... takes about two and a half times its "
         "time on the mix", W.within("about two and a half times", [r for t in splits for r in ratios(t, REFERENCE, ["mix"])])),
        ("a tenth to two thirds more on whole and mixed numbers",
         W.within("a tenth to two thirds more", [r for t in splits for r in ratios(t, REFERENCE, whole_and_mixed)])),
        ("and more than twice its time on decimals",
         W.within("more than twice", [r for t in splits for r in ratios(t, REFERENCE, decimals)])),
        ("The hand-written parser gains most on short decimals",
         max(split_gain, key=split_gain.get) in ("sample", "negative_decimal")),
        ("fast_float takes a tenth or so fewer instructions than libstdc++'s `from_chars` on the decimals",
         W.within("a tenth or so fewer", ratios("fast_float", "from_chars", decimals, "instructions"))),
        ("`strtod` costs from a few times to over ten times the hand-written parser",
         W.words("a few times").holds(min(ratios("strtod", REFERENCE, timed)))
         and W.words("over ten times").holds(max(ratios("strtod", REFERENCE, timed)))),
        ("`lexical_cast` on a range costs tens of times as much on decimals, with an allocation each",
         W.within("tens of times", ratios("lexical_cast_range", REFERENCE, decimals))
         and all(get("lexical_cast_range", name, "allocations") >= 1 for name in decimals)),
        ("and several times as much on whole and mixed numbers",
         W.within("several times", ratios("lexical_cast_range", REFERENCE, whole_and_mixed))),
        ("Spirit costs about one and a half to five times the hand-written parser and allocates nothing",
         W.within("about one and a half to five times", [r for t in spirit for r in ratios(t, REFERENCE, timed)])
         and all(get(t, name, "allocations") == 0 for t in spirit for name in timed)),
        ("In X3 the grammar is free: the four named rules take no more instructions than the inline expression "
         "on any input",
         W.within("no more", [get("spirit_x3_rules", n, "instructions") - get("spirit_x3", n, "instructions") for n in timed])),
        ("In Qi ... the grammar takes seventy to a hundred and twenty instructions per parse more than the inline "
         "expression",
         W.within("seventy to a hundred and twenty", [get("parse_spirit_grammar", n, "instructions") - get(q, n, "instructions")
                                     for q in ("parse_spirit_quick", "parse_spirit_quick_new") for n in timed])),
        ("X3 inline is faster than Qi inline on `42.5` and on the mix",
         all(get("spirit_x3", n) < 0.92 * get("parse_spirit_quick_new", n) for n in ("sample", "mix"))),
        ("and no slower on any other input",
         W.within("no slower", ratios("spirit_x3", "parse_spirit_quick_new", [n for n in timed if n not in ("sample", "mix")]))),
        ("Boost.Parser, Spirit's successor in Boost, written inline takes over five times the inline Qi expression's "
         "time on every input",
         W.within("over five times", ratios("boost_parser", "parse_spirit_quick_new", timed))),
        ("and as named rules from one and a half to five times the Qi grammar's, running more instructions than Qi in "
         "both forms, with no allocation",
         W.within("from one and a half to five times", ratios("boost_parser_rules", "parse_spirit_grammar", timed))
         and all(get(p, n, "instructions") > get(q, n, "instructions") for p, q in
                 (("boost_parser", "parse_spirit_quick_new"), ("boost_parser_rules", "parse_spirit_grammar")) for n in timed)
         and all(get(p, n, "allocations") == 0 for p in ("boost_parser", "boost_parser_rules") for n in timed)),
        ("PEGTL stands beside X3: it runs from about a tenth fewer to under half as many again instructions as X3, and on "
         "the tape it takes about X3's time",
         W.within("from about a tenth fewer to under half as many again", ratios("pegtl", "spirit_x3", timed, "instructions"))
         and W.within("about as many", ratios("pegtl", "spirit_x3", ["tape"]))),
        ("PCRE2 with its JIT is by far the fastest engine, several times the hand-written parser on the mix",
         W.within("several times", ratios("pcre2_jit", REFERENCE, ["mix"]))),
        ("PCRE2 with its JIT is by far the fastest engine ... with no allocation",
         by_mix[0] == "pcre2_jit" and W.words("by far").holds(get(by_mix[1], "mix") / get(by_mix[0], "mix"))
         and all(get("pcre2_jit", n, "allocations") == 0 for n in timed)),
        ("The regex entry's own Xpressive pattern with `std::from_chars` comes next",
         by_mix[1] == "xpressive_from_chars"),
        ("RE2, `std::regex` and Boost.Regex cost the most", set(by_mix[-4:]) == {"re2", "std_regex", "boost_regex",
                                                                               "parse_xpressive"}),
        (FINDINGS, "`std::regex` allocates on every match although its match object is kept, RE2 too; Boost.Regex and PCRE2 not at all",
         all(get(t, n, "allocations") >= 1 for t in ("re2", "std_regex") for n in timed)
         and all(get(t, n, "allocations") == 0 for t in ("boost_regex", "pcre2_jit") for n in timed)),
        ("made for every call (`xpressive_match_per_call`), it costs allocations and some thousands of "
         "instructions a parse, more than the rest of the match",
         all(get("xpressive_match_per_call", n, "allocations") >= 1 and
             W.words("some thousands").holds(extra_per_call(n)) and extra_per_call(n) > get("xpressive_from_chars", n, "instructions")
             for n in timed)),
        ("on `42.5` the conversion ... is most of the entry's instructions",
         get("xpressive_from_chars", "sample", "instructions") < get("parse_xpressive", "sample", "instructions") / 2),
        ("the engine ... takes most of the entry's instructions for `42`",
         get("xpressive_from_chars", "whole", "instructions") > get("parse_xpressive", "whole", "instructions") / 2),
        (METHODS, "tape's characters, their NULs and their ranges ... more than the L2 of our machine, less than its L3",
         caches.get(2, 0) < tape_bytes < caches.get(3, float("inf"))),
        ("Wall-clock and CPU time agree closely in the committed run",
         W.within("closely", [abs(cell["real_time"] - cell["median"]) / cell["median"] for cell in cells])),
        (METHODS, "`empty_loop/sample` costs well under a nanosecond per iteration, under one cycle",
         results.empty_loop * mhz / 1000 < 1),
        (METHODS, "The program's own ten-million-call loops ... take within a fifth of the time per call of the rows here",
         W.within("within a fifth", [ns / get(entry, "sample") for entry, ns in driver.items()])),
        (FINDINGS, "The parsers without a regex engine or a stream run at most as many instructions a nanosecond on the "
         "mix ... as on the fastest of the single texts, `strtod` far fewer",
         all(rate(t, ["mix"])[0] <= max(rate(t, SINGLE_INPUTS)) for t in plain)
         and rate("strtod", ["mix"])[0] < 0.75 * min(rate("strtod", SINGLE_INPUTS))),
        (FINDINGS, "`lexical_cast` on a range runs slower per instruction than most of them",
         max(rate("lexical_cast_range", SINGLE_INPUTS)) < sorted(plain_single)[len(plain_single) // 2]),
        (FINDINGS, "PCRE2's JIT code runs about as fast per instruction as the plain parsers",
         all(min(plain_single) <= r <= max(plain_single) for r in rate("pcre2_jit", SINGLE_INPUTS))),
        (FINDINGS, "PCRE2's JIT code runs about as fast per instruction as the plain parsers, and Boost.Regex slowest of all "
         "but CTRE and Boost.Parser",
         max(rate("boost_regex", SINGLE_INPUTS)) < min(r for t in results.techniques
                                                      if t not in ("boost_regex", "ctre", "boost_parser")
                                                      for r in rate(t, SINGLE_INPUTS))),
        (FINDINGS, "Boost.Regex slowest of all but CTRE and Boost.Parser, so that it takes fewer instructions than `std::regex` on every input and yet more time on most of them",
         all(get("boost_regex", n, "instructions") < get("std_regex", n, "instructions") for n in timed)
         and sum(get("boost_regex", n) > get("std_regex", n) for n in timed) > len(timed) / 2),
        (FINDINGS, "The mix costs more than the average of the single inputs, for the hand-written parser and for inline Qi "
         "about a quarter to a third more",
         W.within("about a quarter to a third more", [mix_over_single(REFERENCE), mix_over_single("parse_spirit_quick_new")])),
        (FINDINGS, "Now they take more on every input",
         all(r > 1 for t in splits for r in ratios(t, REFERENCE, timed, "instructions"))),
        (FINDINGS, "on `42.5` nearly three to three and a half times as many",
         W.within("nearly three to three and a half times", [r for t in splits for r in ratios(t, REFERENCE, ["sample"], "instructions")])),
        (FINDINGS, "The two inline Qi entries cost the same, to within a few instructions",
         W.within("to within a few instructions", [abs(get("parse_spirit_quick", n, "instructions")
                                                      - get("parse_spirit_quick_new", n, "instructions")) for n in timed])),
        (FINDINGS, "X3 inline takes fewer instructions than Qi inline on decimals and about as many on whole and mixed numbers",
         all(r < 1 for r in ratios("spirit_x3", "parse_spirit_quick_new", decimals, "instructions"))
         and W.within("about as many", ratios("spirit_x3", "parse_spirit_quick_new", whole_and_mixed, "instructions"))),
        (FINDINGS, "with `std::from_chars` it takes more instructions for `42` than for `42.5` ... With `lexical_cast` the "
         "order turns round",
         get("xpressive_from_chars", "whole", "instructions") > get("xpressive_from_chars", "sample", "instructions")
         and get("parse_xpressive", "whole", "instructions") < get("parse_xpressive", "sample", "instructions")),
        (FINDINGS, "`lexical_cast` on a character range takes thousands of instructions and an allocation for `42.5`, a few "
         "hundred and none for `42`",
         W.words("thousands").holds(get("lexical_cast_range", "sample", "instructions")) and get("lexical_cast_range", "sample",
                                                                             "allocations") >= 1
         and W.words("a few hundred").holds(get("lexical_cast_range", "whole", "instructions"))
         and get("lexical_cast_range", "whole", "allocations") == 0),
    ]


def build_claims(build_cost):
    """The companion's "What to pick" on what each technique costs to build (g++'s figures)."""
    gxx = {t["name"]: t["figures"]["g++"] for t in build_cost["techniques"]}

    def seconds(name):
        return gxx[name]["compile_seconds"]["median"]

    cheap = ["hand_written", "strtod", "from_chars", "double_conversion", "pcre2_jit", "re2"]
    both = {compiler: {t["name"]: t["figures"][compiler] for t in build_cost["techniques"]} for compiler in ("g++", "clang")}
    boost_parser_over_qi = [figures[p]["compile_seconds"]["median"] / figures[q]["compile_seconds"]["median"]
                            for figures in both.values()
                            for p, q in (("boost_parser", "parse_spirit_quick"), ("boost_parser_rules", "parse_spirit_grammar"))]
    qi = ["parse_spirit_quick", "parse_spirit_grammar"]
    x3 = ["spirit_x3", "spirit_x3_rules"]
    regex = ["std_regex", "boost_regex", "xpressive_from_chars", "parse_xpressive"]
    slowest = sorted(gxx, key=seconds)[-6:]
    return [
        ("the hand-written parser, `strtod`, `from_chars`, double-conversion and the two engines that come compiled "
         "(PCRE2, RE2) cost least: half a second or less and under a hundred MiB each",
         all(W.words("half a second or less").holds(seconds(t)) and W.words("under a hundred").holds(gxx[t]["peak_mib"])
             for t in cheap)
         and max(seconds(t) for t in cheap) < min(seconds(t) for t in gxx if t not in cheap)),
        ("X3 takes over three times `from_chars`'s time and over three times its memory",
         all(W.words("over three times").holds(seconds(t) / seconds("from_chars"))
             and W.words("over three times").holds(gxx[t]["peak_mib"] / gxx["from_chars"]["peak_mib"]) for t in x3)),
        ("Qi more than twice X3's time again, and most of either is the headers",
         W.words("more than twice").holds(min(seconds(t) for t in qi) / max(seconds(t) for t in x3))
         and W.within("most", [gxx[t]["headers_share"] for t in qi + x3])),
        ("Its successor is dearer still: Boost.Parser takes one and a half to two and a half times Qi's compile time "
         "with either compiler, under a fifth of it the headers",
         W.within("one and a half to two and a half times", boost_parser_over_qi)
         and W.within("under a fifth", [figures[p]["headers_share"] for figures in both.values()
                                        for p in ("boost_parser", "boost_parser_rules")])),
        ("PEGTL costs less than X3 to build, in time and in memory, with either compiler",
         all(f["pegtl"]["compile_seconds"]["median"] < f[x]["compile_seconds"]["median"]
             and f["pegtl"]["peak_mib"] < f[x]["peak_mib"] for f in both.values() for x in x3)),
        ("Xpressive, Boost.Parser, Boost.Regex and CTRE take the longest of all, five seconds or more each with g++, and "
         "`std::regex`, Boost.Regex and Xpressive bring the most machine code",
         set(slowest) == {"parse_xpressive", "xpressive_from_chars", "boost_parser", "boost_parser_rules", "boost_regex",
                          "ctre"}
         and all(seconds(t) >= 5 for t in slowest)
         and set(sorted(gxx, key=lambda t: gxx[t]["text_bytes"])[-4:]) == set(regex)),
        ("for `std::regex` and Boost.Regex the headers are a small part of it",
         W.within("a small part", [gxx[t]["headers_share"] for t in ("std_regex", "boost_regex")])),
    ]


def wine_claims(toolchains):
    """The Windows page on the .exe under wine."""
    rows = {t["name"]: {row["entry"]: row for row in t["loops"]} for t in toolchains["toolchains"]}
    wine, native = rows["mingw-O3"], rows["gcc-O3"]
    qi = ["parse_spirit_quick", "parse_spirit_quick_new", "parse_spirit_grammar"]
    return [
        ("the regex loop runs several times slower than natively",
         W.words("several times").holds(wine["parse_xpressive"]["median_s"] / native["parse_xpressive"]["median_s"])),
        ("the Qi loops run at native speed or up to an eighth slower",
         W.within("native speed or up to an eighth slower", [wine[e]["median_s"] / native[e]["median_s"] for e in qi])),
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
         W.within("well over ten times", [rows["gcc-O3"]["parse_xpressive"]["median_s"] / rows["gcc-O3"][e]["median_s"] for e in qi])),
        ("The toolchain moves the Qi loops far more than the regex loop",
         W.words("far more").holds(min(spread(e) - 1 for e in qi) / (spread("parse_xpressive") - 1))),
    ]


def threads_claims(run):
    """The companion's answer for a feed handler and the findings on many threads, on the committed
    threaded run."""
    rates = threads_table.medians(run)
    processor = threads_table.medians(run, "cpu_ns_per_price")
    up_to_8 = [1, 2, 4, 8]

    def growth(technique):
        per_count = processor[technique]
        return [per_count[n] / per_count[1] for n in up_to_8[1:] if n in per_count]

    def gains(technique):
        counts = [n for n in up_to_8 if n in rates[technique]]
        return all(rates[technique][a] < rates[technique][b] for a, b in zip(counts, counts[1:]))

    many = [t for t in processor if len(processor[t]) > 1]
    others = [t for t in many if t != "boost_regex"]
    boost = growth("boost_regex")
    boost_rates = rates["boost_regex"]
    past_a_few = [boost_rates[n] / boost_rates[4] for n in boost_rates if n > 4]
    below_twice = W.within("below twice", [g for t in others for g in growth(t)])
    within_a_fifth = [t for t in others if max(abs(g - 1) for g in growth(t)) <= 0.2]
    return [
        ("every technique that may be called from several threads gains with every thread added up to 8 threads, "
         "at from a little under half of linear to all of it in the committed run, except Boost.Regex, which falls "
         "to a third of linear by 8 threads",
         all(gains(t) for t in others)
         and W.within("from a little under half of linear to all of it",
                      [threads_table.efficiency(rates[t], n) for t in others for n in up_to_8[1:] if n in rates[t]])
         and W.words("a third").holds(threads_table.efficiency(boost_rates, 8))),
        (FINDINGS, "Its processor time per price grows with every thread added, to more than twice its one-thread "
         "figure at 8 threads in the committed run",
         all(a < b for a, b in zip(boost, boost[1:])) and W.words("more than twice").holds(boost[-1])),
        (FINDINGS, "its rate gains less than half again from 4 threads on",
         W.within("less than half again", past_a_few)),
        (FINDINGS, "for the other techniques the processor time per price stays below twice the one-thread figure up "
         "to 8 threads, within a fifth of it for about a third of them",
         below_twice and W.words("about a third").holds(len(within_a_fifth) / len(others))),
        (FINDINGS, "Every other technique that may be called from several threads gains with every thread added up "
         "to 8 threads, its processor time per price below twice its one-thread figure",
         all(gains(t) for t in others) and below_twice),
    ]
