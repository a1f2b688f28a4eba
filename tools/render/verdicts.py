"""Every sentence of the guide that sets techniques side by side, written from the committed results:
the decision table, the verdicts under it and the comparisons of the findings page. Nothing here
names a winner: each pick is the best row by the figure that decides, each comparison is worked out
from the figures and printed beside them, so that a new run that reorders the rows rewrites the
words with it. The rows and their families come from the list of rows (rows_of)."""

import json
import os
import statistics

from tools.measure import companion_rows
from tools.render import decision_table as decisions
from tools.render import threads_table
from tools.render import companion_tables, floor_rows
from tools.render.companion_tables import REFERENCE
from tools.render import latency_table
from tools.render.latency_table import rows as latency_rows
from tools.render.number_formats import grouped, ratio, short_rate, three_or_grouped as number

ROW_LIST = "bench/companion/techniques/rows.json"
EXACTNESS = "docs/results/exactness.json"
GRAMMAR_FAMILIES = ("Spirit", "grammar libraries")
REGEX_FAMILY = "regular expressions"


def rows_of(root):
    """{row: family}, in the order of the list of rows."""
    return {row["name"]: row["family"] for row in companion_rows.rows(os.path.join(root, ROW_LIST))}


def code(names):
    """`a`, `b` and `c`."""
    names = ["`%s`" % name for name in names]
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def times(value):
    return ratio(value) + "×"


def span(values, shown=times):
    low, high = min(values), max(values)
    return shown(low) if shown(low) == shown(high) else "%s to %s" % (shown(low), shown(high))


def difference(values, noun):
    """"3 to 11 fewer instructions", "74 to 115 more instructions", "from 2 fewer to 5 more
    instructions" or "as many instructions": the words follow the sign of the figures."""
    low, high = min(values), max(values)
    if low >= 0 and high == 0:
        return "as many %s" % noun
    if low >= 0:
        return "%s more %s" % (span([low, high], grouped), noun)
    if high <= 0:
        return "%s fewer %s" % (span([-high, -low], grouped), noun)
    return "from %s fewer to %s more %s" % (grouped(-low), grouped(high), noun)


def ranked(candidates, figure):
    """The candidates that have the figure, best (lowest) first."""
    return sorted((row for row in candidates if figure(row) is not None), key=figure)


class Data:
    """The committed results the verdicts read: the companion run and its counts, the build cost,
    the threaded run, the latency run and the prices-file tally."""

    def __init__(self, companion, build_cost, threads, latency, tally, families, picks=None):
        self.companion, self.build_cost, self.threads, self.latency = companion, build_cost, threads, latency
        self.tally, self.families, self.picks = tally, families, picks
        # The rows a verdict weighs: the floor is no parser, so no verdict names, counts or ranks it.
        self.rows = floor_rows.parsers(companion.techniques)
        # The inputs a sentence "by input" reads over: the run's and the manifest's.
        self.inputs = companion_tables.every_input(companion)
        self.rates = without_floors(threads_table.medians(threads))
        self.processor_time = without_floors(threads_table.medians(threads, "cpu_ns_per_price"))
        self.latency_ns = without_floors(dict(latency_rows(latency)[1:]))
        self.compile = {}
        for entry in build_cost["techniques"]:
            for row in entry["rows"]:
                self.compile[row] = entry["figures"]

    def family(self, names):
        return [row for row in self.rows if self.families.get(row) in names]

    def get(self, row, input_name, key="median"):
        cell = self.companion.rows.get((row, input_name), {})
        return cell.get(key)

    def gaps(self):
        """For one block: the inputs on which the rows it compares have their figures (taken), every
        input by default, and a sentence for each input left out (notes)."""
        return companion_tables.Gaps(self.companion.rows, self.rows, self.inputs)

    def tape(self, row):
        return self.get(row, "tape")

    def seconds(self, row, compiler="g++"):
        figures = self.compile.get(row, {}).get(compiler)
        return figures["compile_seconds"]["median"] if figures else None

    def mib(self, row, compiler="g++"):
        figures = self.compile.get(row, {}).get(compiler)
        return figures["peak_mib"] if figures else None

    def thread_counts(self):
        return threads_table.thread_counts(self.rates)

    def reentrant(self):
        return [row for row in self.rows if len(self.rates.get(row, {})) > 1]

    def efficiency(self, row, threads):
        return threads_table.efficiency(self.rates.get(row, {}), threads)

    def p(self, row, fraction):
        ns = self.latency_ns.get(row)
        return ns[fraction] if ns else None


def without_floors(by_row):
    return {row: value for row, value in by_row.items() if row not in floor_rows.FLOORS}


def load(root, companion):
    def read(path):
        with open(os.path.join(root, path), encoding="utf-8") as file:
            return json.load(file)
    results = "bench/companion/results/"
    build_cost, threads, latency, tally = (read(results + name) for name in (
        "build_cost.json", "threads.json", "latency.json", "prices_file.json"))
    picks = decisions.picks(os.path.join(root, ROW_LIST), companion, build_cost, threads, latency, tally,
                                 read(EXACTNESS))
    return Data(companion, build_cost, threads, latency, tally, rows_of(root), picks)


def decision_table(data):
    """The kinds of user, what each needs first, the pick and the runner-up (decision_table.py)."""
    return decisions.table(data.picks)


def standing_table(data):
    return decisions.standing_table(data.picks)


def first_screen(data):
    return decisions.first_screen(data.picks)


def spread_readings(data):
    """What the tally of the prices file says of negative mixed numbers, from the prices it
    recorded: the rows that read them otherwise than the tally's reference, and how each reads."""
    tally = data.tally
    differing = {}
    reference = {}
    for finding in tally.get("findings", []):
        text = finding.get("text", "").strip()
        if finding["kind"] == "differs" and decisions.MIXED.match(text):
            differing.setdefault(text, []).append((finding["technique"], finding["price"]))
            reference[text] = finding["reference_price"]
    mixed = tally.get("negative_mixed", {})
    if mixed.get("lines") is not None and not mixed.get("read_otherwise"):
        return ["Every row reads the negative mixed numbers of the committed tally of `%s` as the reference does."
                % os.path.basename(tally["file"])] if mixed["lines"] else []
    # One sentence for the texts that the same rows read alike otherwise.
    by_rows = {}
    for text, readings in differing.items():
        rows = tuple(row for row, _ in readings)
        prices = {price for _, price in readings}
        key = rows if len(prices) == 1 else tuple("%s:%s" % r for r in readings)
        by_rows.setdefault(key, (rows, []))[1].append((text, readings))
    sentences = []
    for rows, texts in by_rows.values():
        def read(readings):
            prices = sorted({price for _, price in readings})
            if len(prices) == 1:
                return decisions.price_text(prices[0])
            return and_list(["%s (`%s`)" % (decisions.price_text(price), row) for row, price in readings])
        sentences.append(
            "On a negative mixed number the rows do not agree: the tally's reference (`%s`) reads %s, and %s "
            "read %s (the prices recorded in the committed tally of `%s`)."
            % (tally.get("reference", "?"), and_list(["`%s` as %s" % (text, decisions.price_text(reference[text]))
                                                       for text, _ in texts]),
               code(list(rows)), ("it as " if len(texts) == 1 else "them as ") +
               and_list([read(readings) for _, readings in texts]), os.path.basename(tally["file"])))
    return sentences


def and_list(items):
    return items[0] if len(items) == 1 else ", ".join(items[:-1]) + " and " + items[-1]


def feed_handler(data):
    best = ranked(data.rows, data.tape)
    pick = best[0]
    converters = [row for row in ("from_chars", "fast_float") if data.tape(row) is not None]
    sentences = []
    if converters and REFERENCE in data.rows:
        sentences.append(
            "A split with a library's reader for the numbers (%s) takes %s the time a price of `%s` on the "
            "tape (%s ns against %s); the first row on the tape is `%s`." % (
                code(converters), " and ".join(times(data.tape(row) / data.tape(REFERENCE)) for row in converters),
                REFERENCE, " and ".join(number(data.tape(row)) for row in converters), number(data.tape(REFERENCE)),
                pick))
    allocating = [row for row in data.rows if (data.get(row, "tape", "allocations") or 0) > 0]
    sentences.append("Of the %d rows, %d call the allocator on the tape: %s."
                     % (len(data.rows), len(allocating), code(allocating) if allocating else "none"))
    sentences += spread_readings(data)
    return " ".join(sentences)


def grammar(data):
    spirit = data.family(["Spirit"])
    gaps = data.gaps()
    sentences = []
    if spirit:
        over = [data.get(row, name) / data.get(REFERENCE, name) for row in spirit
                for name in gaps.taken(spirit + [REFERENCE])]
        sentences.append("The Spirit rows take %s the time of `%s`, by input." % (span(over), REFERENCE))
    if "spirit_x3" in data.rows and "spirit_x3_rules" in data.rows:
        more = [data.get("spirit_x3_rules", n, "instructions") - data.get("spirit_x3", n, "instructions")
                for n in gaps.taken(["spirit_x3", "spirit_x3_rules"], keys="instructions")]
        sentences.append("X3's named rules run %s a parse than its inline expression, by input."
                         % difference(more, "instructions"))
    quick = [row for row in ("parse_spirit_quick", "parse_spirit_quick_new") if row in data.rows]
    if "parse_spirit_grammar" in data.rows and quick:
        more = [data.get("parse_spirit_grammar", n, "instructions") - data.get(row, n, "instructions")
                for row in quick for n in gaps.taken(["parse_spirit_grammar"] + quick, keys="instructions")]
        sentences.append("Qi's grammar runs %s a parse than %s, by input." % (
            difference(more, "instructions"), " and ".join("`%s`" % row for row in quick)))
    if "spirit_x3" in data.rows and "parse_spirit_quick_new" in data.rows:
        each = ["`%s` %s" % (n, times(data.get("spirit_x3", n) / data.get("parse_spirit_quick_new", n)))
                for n in gaps.taken(["spirit_x3", "parse_spirit_quick_new"])]
        sentences.append("`spirit_x3` over `parse_spirit_quick_new`, ns: %s." % ", ".join(each))
    for row, base in (("boost_parser", "parse_spirit_quick_new"), ("boost_parser_rules", "parse_spirit_grammar"),
                      ("boost_parser_per_call", "boost_parser"), ("pegtl", "spirit_x3")):
        if row in data.rows and base in data.rows:
            ns = [data.get(row, n) / data.get(base, n) for n in gaps.taken([row, base])]
            instructions = [data.get(row, n, "instructions") / data.get(base, n, "instructions")
                            for n in gaps.taken([row, base], keys="instructions")]
            sentences.append("`%s` over `%s`: %s the time and %s the instructions, by input." % (
                row, base, span(ns), span(instructions)))
    return " ".join(sentences + gaps.notes())


def regex(data):
    engines = data.family([REGEX_FAMILY])
    gaps = data.gaps()
    sentences = []
    if not engines:
        return ""
    order = ranked(engines, lambda row: data.get(row, "mix"))
    sentences.append("The regex rows on the mix, by ns a parse: %s." % ", ".join(
        "`%s` %s" % (row, number(data.get(row, "mix"))) for row in order))
    dearest = {}
    for name in gaps.taken(engines):
        row = max(engines, key=lambda r: data.get(r, name))
        dearest.setdefault(row, []).append("`%s`" % name)
    sentences.append("The dearest regex row, input by input: %s." % "; ".join(
        "`%s` on %s" % (row, ", ".join(names)) for row, names in dearest.items()))
    fastest = order[0]
    sentences.append("`%s` takes %s the time of `%s` on the mix." % (
        fastest, times(data.get(fastest, "mix") / data.get(REFERENCE, "mix")), REFERENCE))
    allocating = [row for row in engines if (data.get(row, "mix", "allocations") or 0) > 0]
    if allocating:
        sentences.append("Allocations a parse on the mix: %s." % ", ".join(
            "`%s` %s" % (row, number(data.get(row, "mix", "allocations"))) for row in allocating))
    if "xpressive_match_per_call" in data.rows and "xpressive_from_chars" in data.rows:
        more = [data.get("xpressive_match_per_call", n, "instructions") - data.get("xpressive_from_chars", n,
                                                                                   "instructions")
                for n in gaps.taken(["xpressive_match_per_call", "xpressive_from_chars"], keys="instructions")]
        sentences.append("A match object made for every call (`xpressive_match_per_call`) runs %s a parse "
                         "than a kept one (`xpressive_from_chars`), by input." % difference(more, "instructions"))
    if "ctre" in engines and "ctre_one_pattern" in engines:
        over = [data.get("ctre_one_pattern", n) / data.get("ctre", n)
                for n in gaps.taken(["ctre_one_pattern", "ctre"])]
        sentences.append("One pattern with every capture (`ctre_one_pattern`) takes %s the time of the same "
                         "notations as two patterns tried in turn (`ctre`), by input." % span(over))
    if "ctre" in engines and fastest != "ctre":
        over = [data.get("ctre", n) / data.get(fastest, n) for n in gaps.taken(["ctre", fastest])]
        fewer = ranked(engines, lambda row: data.get(row, "mix", "instructions"))
        sentences.append("`ctre` takes %s the time of `%s`, by input; on the mix it is %s of the %d regex rows "
                         "by instructions a parse, fewest first." % (span(over), fastest, place(fewer.index("ctre")),
                                                                   len(engines)))
    most = max(data.thread_counts())
    reentrant = data.reentrant()
    for row in (fastest, "boost_regex"):
        if row in reentrant and data.efficiency(row, most) is not None:
            first, last = tied_places(row, reentrant, lambda r: efficiency_range(data, r, most))
            sentences.append("At %d threads `%s` has an efficiency of %.2f, %s of the %d reentrant rows." % (
                most, row, data.efficiency(row, most), places(first, last), len(reentrant)))
    return " ".join(sentences + gaps.notes())


def efficiency_range(data, row, threads):
    """A row's efficiency at `threads` with the range its repetitions allow: the lowest rate there
    over the highest on one thread, and the other way round."""
    rates = data.picks.rates.get(row, {})
    one, many = rates.get(1), rates.get(threads)
    if not one or not many:
        return None
    return decisions.Figure(many.value / (threads * one.value), many.low / (threads * one.high),
                            many.high / (threads * one.low), key=-many.value / (threads * one.value))


def tied_places(row, rows, figure):
    """(first, last) place of `row` among `rows` best first by figure, the rows whose ranges
    overlap its own sharing its place: the one tie rule."""
    mine = figure(row)
    others = [figure(other) for other in rows if other != row and figure(other) is not None]
    ahead = sum(1 for f in others if f.key < mine.key and not f.overlaps(mine))
    tied = sum(1 for f in others if f.overlaps(mine))
    return ahead, ahead + tied


def places(first, last):
    """"seventh" or "seventh to ninth", for a place that ties span."""
    return place(first) if first == last else "%s to %s" % (place(first), place(last))


def place(index):
    """0 -> "first", 1 -> "second", ... as words for small places."""
    words = ["first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth", "ninth", "tenth"]
    if index < len(words):
        return words[index]
    n = index + 1
    suffix = "th" if 10 <= n % 100 <= 20 else {1: "st", 2: "nd", 3: "rd"}.get(n % 10, "th")
    return "%d%s" % (n, suffix)


def largest(index):
    """0 -> "the largest", 1 -> "second largest", ..."""
    return "the largest" if index == 0 else place(index) + " largest"


def build(data):
    sentences = []
    order = ranked(data.rows, data.seconds)
    light = [row for row in order if data.seconds(row) <= 2 * data.seconds(order[0])]
    sentences.append("The rows that compile in at most twice the time of `%s` with g++ (%s s): %s, %s s; "
                     "their compilers' peak memory %s MiB with g++ and %s MiB with clang." % (
                         order[0], number(data.seconds(order[0])), code(light),
                         span([data.seconds(row) for row in light], number),
                         span([data.mib(row) for row in light], number),
                         span([data.mib(row, "clang") for row in light if data.mib(row, "clang")], number)))
    pairs = [("spirit_x3", "from_chars"), ("parse_spirit_quick", "spirit_x3"), ("boost_parser", "parse_spirit_quick"),
             ("boost_parser_rules", "parse_spirit_grammar"), ("pegtl", "spirit_x3")]
    for row, base in pairs:
        if data.seconds(row) and data.seconds(base):
            sentences.append("`%s` over `%s`: %s the compile time with g++ and %s with clang, %s the memory "
                             "with g++." % (row, base, times(data.seconds(row) / data.seconds(base)),
                                            times(data.seconds(row, "clang") / data.seconds(base, "clang")),
                                            times(data.mib(row) / data.mib(base))))
    # Rows built from the same units share one compile: named together.
    entries = []
    for row in order[::-1]:
        if entries and data.compile[row] is data.compile[entries[-1][0]]:
            entries[-1].append(row)
        else:
            entries.append([row])
    sentences.append("The longest compiles with g++: %s." % ", ".join(
        "%s %s s" % (code(rows), number(data.seconds(rows[0]))) for rows in entries[:4]))
    return " ".join(sentences)


def threads(data):
    """The rates by thread count, over every count of the table: a row gains with a count only
    where its range there lies above its range at the count before."""
    counts = data.thread_counts()
    sentences = []
    reentrant = data.reentrant()
    rates = data.picks.rates

    def gains(row, a, b):
        return a in rates.get(row, {}) and b in rates[row] and rates[row][b].low > rates[row][a].high

    gaining = [row for row in reentrant if all(gains(row, a, b) for a, b in zip(counts, counts[1:]))]
    losing = [row for row in reentrant if row not in gaining]
    sentences.append("From 1 to %d threads, %d of the %d reentrant rows gain prices per second with every count "
                     "added, their ranges apart%s." % (counts[-1], len(gaining), len(reentrant),
                                                        "; not %s" % code(losing) if losing else ""))
    falls, level = [], []
    for row in losing:
        for a, b in zip(counts, counts[1:]):
            if a in rates.get(row, {}) and b in rates[row] and not gains(row, a, b):
                (falls if rates[row][b].high < rates[row][a].low else level).append((row, a, b))

    def steps(found):
        by_row = {}
        for row, a, b in found:
            by_row.setdefault(row, []).append("from %d to %d" % (a, b))
        return "; ".join("`%s` %s threads" % (row, and_list(parts)) for row, parts in by_row.items())
    if falls:
        sentences.append("The rate falls, the ranges apart: %s." % steps(falls))
    if level:
        sentences.append("Neither gain nor loss, the ranges overlapping: %s." % steps(level))
    top = counts[-1]
    effs = {row: data.efficiency(row, top) for row in reentrant if data.efficiency(row, top) is not None}
    low, high = min(effs, key=effs.get), max(effs, key=effs.get)
    sentences.append("Efficiency at %d threads: from %.2f (`%s`) to %.2f (`%s`)." % (top, effs[low], low,
                                                                                     effs[high], high))
    return " ".join(sentences)


def latency(data):
    """The latency run's reading, as under its table: the tails in ns and as multiples of p50."""
    calls = latency_table.allocator_calls(data.companion.counts, data.latency["context"].get("input", "tape"))
    return latency_table.reading(data.latency, calls)


def boost_regex_threads(data):
    """The processor time per price of Boost.Regex by thread count, beside the other rows'."""
    row = "boost_regex"
    if row not in data.processor_time:
        return ""
    own = data.processor_time[row]
    counts = [n for n in sorted(own) if n > 1]
    growth = {other: {n: t[n] / t[1] for n in t if 1 in t}
              for other, t in data.processor_time.items() if len(t) > 1}
    parts = ["%s× at %d" % (ratio(growth[row][n]), n) for n in counts]
    sentences = ["`%s`'s processor time per price over its one-thread figure: %s threads." % (row, ", ".join(parts))]
    ranges = without_floors(processor_time_ranges(data.threads))
    for n in counts:
        if n == 2 or n == counts[-1]:
            others = [other for other in growth if n in growth[other]]

            def grown(other):
                # Largest first; the range from the repetitions' lowest and highest times.
                one, many = ranges.get(other, {}).get(1), ranges.get(other, {}).get(n)
                if not one or not many:
                    return decisions.Figure(growth[other][n], growth[other][n], growth[other][n], -growth[other][n])
                return decisions.Figure(growth[other][n], many[0] / one[1], many[1] / one[0], -growth[other][n])
            first, last = tied_places(row, others, grown)
            sentences.append("At %d threads it is %s of the %d reentrant rows by that growth (the others %s)."
                             % (n, largest_places(first, last), len(others),
                                span([growth[o][n] for o in others if o != row])))
    return " ".join(sentences)


def processor_time_ranges(threads):
    """{row: {threads: (lowest, highest) processor time per price of the repetitions}}."""
    found = {}
    for technique, count, _, figures in threads_table.threaded_rows(threads):
        low, high = (figures.get(name, {}).get("cpu_ns_per_price") for name in ("min", "max"))
        if low is not None and high is not None:
            found.setdefault(technique, {})[count] = (low, high)
    return found


def largest_places(first, last):
    return largest(first) if first == last else "%s to %s" % (largest(first), largest(last))


def engine_rates(data):
    """Instructions a nanosecond on the single texts: the engines that run fewest per ns. The mix
    against the mean of the single texts, naming those it takes."""
    gaps = data.gaps()
    inputs = gaps.taken(data.rows, companion_tables.SINGLE_INPUTS, ("median", "instructions"))
    rate = {row: [data.get(row, n, "instructions") / data.get(row, n) for n in inputs] for row in data.rows}
    lowest = {}
    for i, name in enumerate(inputs):
        order = sorted(data.rows, key=lambda row: rate[row][i])
        lowest.setdefault(order[0], []).append("`%s`" % name)
    sentences = ["Fewest instructions a nanosecond, input by input: %s." % "; ".join(
        "`%s` on %s" % (row, ", ".join(names)) for row, names in lowest.items())]
    for row in ("ctre", "boost_parser", "pcre2_jit", "boost_regex"):
        if row in rate:
            sentences.append("`%s`: %s instructions a ns." % (row, span(rate[row], number)))
    named = [row for row in (REFERENCE, "parse_spirit_quick", "parse_spirit_quick_new", "spirit_x3")
             if row in data.rows]
    averaged = gaps.taken(named, companion_tables.SINGLE_INPUTS)
    over = ["`%s` %s" % (row, times(data.get(row, "mix") / statistics.mean(data.get(row, n) for n in averaged)))
            for row in named]
    if over:
        sentences.append("The mix over the mean of the single texts (%s), ns: %s." % (
            code(averaged), ", ".join(over)))
    return " ".join(sentences + gaps.notes())


def block_cache_reading(experiment):
    """What the experiment's table shows of each run: where its rate falls from one thread count
    to the next, and its processor time per price at the largest count."""
    sentences = []
    for run in experiment.get("runs", []):
        ranges = decisions.thread_rates(run)
        for technique, per_count in threads_table.medians(run).items():
            counts = sorted(per_count)
            # Each step from one count to the next by the one tie rule: a gain or a fall only where
            # the repetitions' ranges lie apart.
            spread = ranges.get(technique, {})
            kinds = {"grows": [], "falls": [], "is level, the ranges overlapping,": []}
            for a, b in zip(counts, counts[1:]):
                if a in spread and b in spread:
                    kind = ("grows" if spread[b].low > spread[a].high else
                            "falls" if spread[b].high < spread[a].low else "is level, the ranges overlapping,")
                else:
                    kind = "grows" if per_count[b] > per_count[a] else "falls"
                step = "%d to %d threads" % (a, b)
                if kind == "falls":
                    step += " (%s to %s)" % (short_rate(per_count[a]), short_rate(per_count[b]))
                kinds[kind].append(step)
            if not kinds["falls"] and not kinds["is level, the ranges overlapping,"]:
                trend = "grows with every count"
            else:
                trend = "; ".join("%s from %s" % (kind, and_list(steps)) for kind, steps in kinds.items() if steps)
            time = threads_table.medians(run, "cpu_ns_per_price").get(technique, {})
            growth = [time[n] / time[1] for n in counts if n > 1 and 1 in time and n in time]
            sentences.append("%s, run %s: the rate %s; processor time per price %s one thread's." % (
                run["build"], run["round"], trend,
                span(growth) if growth else "–"))
    return " ".join(sentences)
