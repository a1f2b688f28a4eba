"""The guide's "What to pick": for each kind of user, first what it cannot do without (a feed
handler needs reentrancy, no allocation, exact decimals and the whole tape; tail latency needs
reentrancy), then the rows left ranked by the figure that decides. The runner-up is the best row
of another library (rows.json's library_name), so that a row of the pick's own library is never
offered as the alternative. Beside it, every row's standing: its library, whether that is
maintained, how far its decimals are exact, whether it allocates on the tape or may run on several
threads at once, how it reads the tally's negative mixed number and what it costs to build with
every unit it needs.

One tie rule for every figure: two rows tie when their ranges overlap. A range is the lowest and
the highest of the repetitions (the runs' "min" and "max", the build's rounds); a latency
percentile, read once, is a count of the clock's steps and stands for half a step either way."""

import re
import statistics

from tools.measure import companion_rows, row_libraries
from tools.render import floor_rows, latency_table, threads_table
from tools.render.number_formats import grouped, ratio, short_rate, significant, three_or_grouped as number

PRICE_SCALE = 160000  # units of a price a currency unit (src/price/price.hpp)
MIXED = re.compile(r"^\s*-\d+ \d+/\d+\s*$")


class Figure:
    """A measured figure and its range; `key` orders rows best first (lower is better)."""

    def __init__(self, value, low, high, key=None):
        self.value, self.low, self.high = value, low, high
        self.key = value if key is None else key

    def overlaps(self, other):
        return self.low <= other.high and other.low <= self.high


def overlap_all(a, b):
    """The tie rule for a row's figure: for figures read one after the other (a tuple), the first
    decides the tie and the next only places the rows within it."""
    return a[0].overlaps(b[0]) if isinstance(a, tuple) else a.overlaps(b)


def key_of(figure):
    return tuple(f.key for f in figure) if isinstance(figure, tuple) else figure.key


def exponent(value):
    """1.7 × 10^10: two significant digits, the power of ten written out."""
    mantissa, power = ("%.1e" % value).split("e")
    return "%s × 10^%d" % (mantissa, int(power))


def price_text(units):
    return ("%.10f" % (units / PRICE_SCALE)).rstrip("0").rstrip(".")


class Standing:
    """What a row is, beside what it measures: from the manifest, the exactness run, the counts and
    the tally."""

    def __init__(self, name, library, maintained, exact_below, allocations, not_reentrant, mixed, build, tape):
        self.name, self.library, self.maintained = name, library, maintained
        self.exact_below, self.allocations, self.not_reentrant = exact_below, allocations, not_reentrant
        self.mixed, self.build, self.tape = mixed, build, tape


def exact_below(exactness, names):
    """{row: the smallest magnitude of the exactness run's notations below which every text came
    out exact; None where none came out wrong}."""
    if not exactness:
        return {}
    found = {}
    for notation in _tables(exactness["report"]):
        for row, cell in notation.items():
            if row in names and cell != "all exact":
                value = float(cell.replace(",", ""))
                found[row] = min(value, found.get(row, value))
            else:
                found.setdefault(row, None)
    return found


def _tables(report):
    """The "Exact below" cell of each row, a dict a table of the report."""
    tables = []
    for line in report.splitlines():
        if line.startswith("### "):
            tables.append({})
        elif tables and line.startswith("| `"):
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            tables[-1][cells[0].strip("`")] = cells[-1]
    return [table for table in tables if table]


def mixed_readings(tally):
    """(text, {row: units read}, reference's units): the tally's recorded prices for one negative
    mixed number (`-2 1/32` where the file has it), every row of the tally not named in a finding
    on it reading it as the tally's reference does. (None, {}, None) without one."""
    findings = [f for f in tally.get("findings", []) if MIXED.match(f.get("text", ""))]
    texts = [f["text"].strip() for f in findings]
    if not texts:
        return None, {}, None
    text = "-2 1/32" if "-2 1/32" in texts else texts[0]
    on_text = [f for f in findings if f["text"].strip() == text]
    reference = on_text[0].get("reference_price")
    read = {row["name"]: reference for row in tally.get("techniques", [])}
    for finding in on_text:
        read[finding["technique"]] = finding.get("price") if finding["kind"] == "differs" else None
    return text, read, reference


def compile_figure(report, units, compiler="g++"):
    """The compile time of a set of units with every round's times added up: median, and the
    lowest and highest round; None when a unit was not measured."""
    by_unit = {(u["compiler"], u["unit"]): u for u in report.get("units", [])}
    parts = [by_unit.get((compiler, unit)) for unit in units]
    if not parts or None in parts:
        return None
    rounds = [sum(p["seconds"][i] for p in parts) for i in range(min(len(p["seconds"]) for p in parts))]
    return Figure(statistics.median(rounds), min(rounds), max(rounds))


def every_unit(row, shared):
    """The units a row cannot be built without: its own and those it shares."""
    return list(row["units"]) + [unit for name in row.get("shared", []) for unit in shared.get(name, [])]


def thread_rates(threads):
    """{row: {threads: Figure of prices per second}}, the key negated so that more is better."""
    found = {}
    for technique, count, _, figures in threads_table.threaded_rows(threads):
        median, low, high = (figures.get(name, {}).get("items_per_second") for name in ("median", "min", "max"))
        if median is not None:
            low = median if low is None else low
            high = median if high is None else high
            found.setdefault(technique, {})[count] = Figure(median, low, high, key=-median)
    return found


def latency_figures(latency):
    """{row: (p99.9, p99.99) as Figures of half the clock's step either way}."""
    # A clock finer than the coarsest step clock_step looks for is taken to step in 5 ns.
    step = latency_table.clock_step(latency) or 5
    found = {}
    for name, ns in latency_table.rows(latency)[1:]:
        found[name] = tuple(Figure(ns[p], ns[p] - step / 2, ns[p] + step / 2) for p in ("p99.9", "p99.99"))
    return found, step


class Picks:
    """Everything the decision table reads, from the committed results or a run of one's own."""

    def __init__(self, manifest_rows, libraries, companion, build_cost, threads, latency, tally, exactness,
                 shared_units, where="the tape"):
        # where: what the "tape" cells of companion parsed, in words (a file of one's own prices).
        self.where = where
        # The floor is no parser: no kind of user is offered it, and it has no standing.
        self.manifest = {row["name"]: row for row in manifest_rows if row["name"] not in floor_rows.FLOORS}
        self.rows = [name for name in self.manifest if (name, "tape") in companion.rows
                     and "median" in companion.rows[(name, "tape")]] or list(self.manifest)
        self.companion = companion
        self.rates = thread_rates(threads) if threads else {}
        self.most = max(threads_table.thread_counts({r: dict(c) for r, c in self.rates.items()}) or [1])
        self.latency, self.step = latency_figures(latency) if latency else ({}, 0)
        self.mixed_text, readings, self.mixed_reference = mixed_readings(tally or {})
        borders = exact_below(exactness, set(self.manifest))
        self.standing = {}
        for name in self.rows:
            row = self.manifest[name]
            cell = companion.rows.get((name, "tape"), {})
            tape = (Figure(cell["median"], cell.get("min", cell["median"]), cell.get("max", cell["median"]))
                    if "median" in cell else None)
            library = row.get("library_name", name)
            self.standing[name] = Standing(
                name, library, libraries.get(library, {}).get("maintained", "not said"), borders.get(name, "?"),
                cell.get("allocations"), row.get("not_reentrant"), readings.get(name, "?") if readings else "?",
                compile_figure(build_cost, every_unit(row, shared_units)) if build_cost else None, tape)

    # What a kind of user cannot do without: (name, test of a Standing, how a row that fails reads).
    def needs(self):
        return {
            "reentrancy": (lambda s: not s.not_reentrant, lambda s: "not reentrant"),
            "no allocation": (lambda s: s.allocations == 0,
                              lambda s: "%s allocations a price" % significant(s.allocations)
                              if s.allocations is not None else "not counted"),
            "exact decimals": (lambda s: s.exact_below is None,
                               lambda s: "exact below %s only" % exponent(s.exact_below)
                               if isinstance(s.exact_below, float) else "exactness not measured"),
            "the whole tape": (lambda s: s.tape is not None, lambda s: "no figure on " + self.where),
        }

    def rate(self, name):
        return self.rates.get(name, {}).get(self.most)

    def kinds(self):
        """(who, needs, candidates, figure of a row or None, heading, how a Figure reads)."""
        tape = ("ns a price on " + self.where, lambda s: s.tape, lambda f: number(f.value))
        grammar = [n for n in self.rows if self.manifest[n]["family"] in ("Spirit", "grammar libraries")]
        regex = [n for n in self.rows if self.manifest[n]["family"] == "regular expressions"]
        return [
            ("A feed handler: many prices, every nanosecond counts",
             ["reentrancy", "no allocation", "exact decimals", "the whole tape"], self.rows) + tape,
            ("A grammar a reader can follow", [], grammar) + tape,
            ("It must be a regular expression", [], regex) + tape,
            ("Build time", [], self.rows, "s to compile with g++, every unit it needs",
             lambda s: s.build, lambda f: number(f.value)),
            ("Many cores", ["reentrancy"], self.rows, "prices/s on %d threads" % self.most,
             lambda s: self.rate(s.name), lambda f: short_rate(f.value)),
            ("Tail latency", ["reentrancy"], self.rows, "ns at p99.9, then p99.99, the timer's cost taken off",
             lambda s: self.latency.get(s.name), lambda f: "%s (%s)" % (grouped(f[0].value), grouped(f[1].value))),
        ]

    def decide(self, who, needs, candidates, heading, figure, shown):
        """The pick, the runner-up and what the needs left out, as a dictionary."""
        tests = self.needs()
        weighed = [n for n in candidates if n in self.standing]
        standing = [self.standing[n] for n in weighed if figure(self.standing[n])]
        standing.sort(key=lambda s: key_of(figure(s)))
        left = [s for s in standing if all(tests[need][0](s) for need in needs)]
        result = {"who": who, "needs": needs, "heading": heading, "left": left, "weighed": weighed,
                  "pick": None, "second": None, "closest": None, "ties": [], "figure": figure, "shown": shown}
        if not left:
            return result
        pick = left[0]
        result["pick"] = pick
        others = [s for s in left if s.library != pick.library]
        result["second"] = others[0] if others else None
        if not others:
            # None of another library meets every need: the best that misses only one, and which.
            missing_one = [s for s in standing if s.library != pick.library
                           and sum(not tests[need][0](s) for need in needs) == 1]
            if missing_one:
                closest = missing_one[0]
                result["closest"] = (closest, next(tests[need][1](closest) for need in needs
                                                   if not tests[need][0](closest)))
        result["ties"] = [s for s in left[1:] if overlap_all(figure(s), figure(pick))]
        if result["second"]:
            result["second_ties"] = [s for s in others[1:] if overlap_all(figure(s), figure(result["second"]))
                                     and s not in result["ties"]]
        return result

    def decisions(self):
        return [self.decide(who, needs, candidates, heading, figure, shown)
                for who, needs, candidates, heading, figure, shown in self.kinds()]


def how_sure(decision):
    """Whether the pick's place rests on ranges apart, and which rows tie."""
    pick, second, ties = decision["pick"], decision["second"], decision["ties"]
    if pick is None:
        return "–"
    then = " at the first figure, the second placing them" if isinstance(decision["figure"](pick), tuple) else ""
    parts = []
    other = [s.name for s in ties if s.library != pick.library]
    if other:
        parts.append("a tie: %s %s with the pick%s" % (code(other), "ties" if len(other) == 1 else "tie", then))
    elif second is not None:
        parts.append("apart: no row of another library overlaps the pick's range")
    same = [s.name for s in ties if s.library == pick.library]
    if same:
        parts.append("%s, of the same library, %s with the pick%s" % (
            code(same), "ties" if len(same) == 1 else "tie", then))
    if decision.get("second_ties"):
        names = [s.name for s in decision["second_ties"]]
        parts.append("%s %s with the runner-up%s" % (code(names), "ties" if len(names) == 1 else "tie", then))
    if not parts:
        parts.append("no other row meets every need")
    return "; ".join(parts)


def code(names):
    names = ["`%s`" % name for name in names]
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def multiple(pick, other):
    """The other row's figure over the pick's (the first figure of those read in turn)."""
    a, b = (pick[0].value, other[0].value) if isinstance(pick, tuple) else (pick.value, other.value)
    return ratio(b / a) + "×" if a > 0 else "–"


def table(picks):
    lines = ["| Who you are | Needs first | Rows left | Pick | Runner-up: another library | The figure that decides "
             "| Pick's | Runner-up's | How sure |",
             "|---|---|---:|---|---|---|---:|---:|---|"]
    for d in picks.decisions():
        pick, second, figure, shown = d["pick"], d["second"], d["figure"], d["shown"]
        needs = ", ".join(d["needs"]) or "–"
        left = "%d of %d" % (len(d["left"]), len(d["weighed"]))
        if pick is None:
            lines.append("| %s | %s | %s | none | – | %s | – | – | – |" % (d["who"], needs, left, d["heading"]))
            continue
        if second is not None:
            runner, theirs = "`%s` (%s)" % (second.name, second.library), "%s (%s)" % (
                shown(figure(second)), multiple(figure(pick), figure(second)))
        elif d["closest"]:
            closest, why = d["closest"]
            runner, theirs = "none; the first that misses one need: `%s` (%s), %s" % (
                closest.name, closest.library, why), "%s (%s)" % (shown(figure(closest)),
                                                               multiple(figure(pick), figure(closest)))
        else:
            runner, theirs = "none", "–"
        lines.append("| %s | %s | %s | `%s` (%s) | %s | %s | %s | %s | %s |" % (
            d["who"], needs, left, pick.name, pick.library, runner, d["heading"], shown(figure(pick)), theirs,
            how_sure(d)))
    return "\n".join(lines)


def standing_table(picks):
    """Every row the table weighs, with what decides before the figures do."""
    mixed = "reads `%s` as" % picks.mixed_text if picks.mixed_text else "reads a negative mixed number"
    lines = ["| Row | Library | Maintained | Exact below | Allocations a price (tape) | Reentrant | %s "
             "| Build s, g++, every unit (min – max) | ns a price, tape (min – max) |" % mixed,
             "|---|---|---|---:|---:|---|---:|---:|---:|"]
    for name in picks.rows:
        s = picks.standing[name]
        exact = ("every price tried" if s.exact_below is None else
                 exponent(s.exact_below) if isinstance(s.exact_below, float) else "–")
        allocations = "–" if s.allocations is None else significant(s.allocations)
        mixed_cell = ("–" if s.mixed == "?" else "refused" if s.mixed is None else
                      price_text(s.mixed) + (", as the tally's reference" if s.mixed == picks.mixed_reference else ""))
        lines.append("| `%s` | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            name, s.library, s.maintained, exact, allocations, "no" if s.not_reentrant else "yes", mixed_cell,
            span(s.build), span(s.tape)))
    return "\n".join(lines)


def span(figure):
    if figure is None:
        return "–"
    return "%s (%s – %s)" % (number(figure.value), number(figure.low), number(figure.high))


def first_screen(picks):
    """One line a kind of user, for the project's README: the pick and the runner-up."""
    lines = []
    for d in picks.decisions():
        if d["pick"] is None:
            continue
        tail = ""
        if d["second"] is not None:
            tail = "; runner-up `%s`%s" % (d["second"].name, ", a tie" if d["second"] in d["ties"] else "")
        needs = " (needs %s)" % ", ".join(d["needs"]) if d["needs"] else ""
        lines.append("- **%s**%s: `%s`%s." % (d["who"].split(":")[0], needs, d["pick"].name, tail))
    return "\n".join(lines)


def picks(manifest_path, companion, build_cost, threads, latency, tally, exactness):
    """The Picks of a set of results, the rows and libraries from the manifest at manifest_path."""
    manifest = companion_rows.manifest(manifest_path)
    shared = {entry["name"]: entry["units"] for entry in manifest["shared"]}
    return Picks(manifest["rows"], row_libraries.libraries(manifest_path), companion, build_cost, threads, latency,
                 tally, exactness, shared)
