"""The ablation (bench/companion/results/ablation.json) as Markdown: each library's steps with
their ns and instructions per parse on each text, and how much the formulation matters: the
literal transcription of the reference grammar or pattern (the library's literal row) over the
library's fastest faithful formulation, text by text. A faithful formulation is a step that is a
row: the rows are held to the reference on every notation (the row tests, the field fuzzer),
where a step that is no row may read the ablation's texts and not the rest. Besides its single texts
the ablation may read the tape's texts in turn ("tape"), an input and not a text."""

from tools.render.companion_tables import count_word
from tools.render.number_formats import grouped, times, whole_or_three as number

# The row of each library that transcribes the reference grammar or pattern as it is written.
LITERAL = {"Spirit Qi": "parse_spirit_quick_new", "Boost.Parser": "boost_parser_per_call", "CTRE": "ctre_one_pattern", "PCRE2": "pcre2_jit",
           "RE2": "re2", "Boost.Regex": "boost_regex", "std::regex": "std_regex", "Spirit X3": "spirit_x3",
           "PEGTL": "pegtl", "Xpressive, from_chars": "xpressive_from_chars"}


def libraries(results):
    """The libraries in the order of their first step, each with its steps in order, each step a
    list of its figures in the order of the texts."""
    order = []
    steps = {}
    for figure in results["steps"]:
        library = figure["library"]
        if library not in steps:
            order.append(library)
            steps[library] = {}
        steps[library].setdefault(figure["step"], []).append(figure)
    return [(library, list(steps[library].items())) for library in order]


def shown_text(text):
    """A text of the ablation as its headings write it: `42.5`, and the tape as an input."""
    return "the tape" if text == "tape" else "`%s`" % text


def every_text(results):
    """"all three texts", counted from the results."""
    return "all %s texts" % count_word(len(results["texts"]))


def faithful(figures):
    return figures[0]["row"] is not None and all(figure["reads"] for figure in figures)


def fastest_rows(steps):
    """Per text, the figure of the fastest of `steps` that is a faithful formulation (a row that
    reads every text); None when there is none."""
    rows = [figures for _, figures in steps if faithful(figures)]
    if not rows:
        return None
    return [min((figures[i] for figures in rows), key=lambda figure: figure["ns"]) for i in range(len(rows[0]))]


def table(results):
    texts = results["texts"]
    lines = ["| Library | Step | Row | " + " | ".join("%s ns | instr." % shown_text(text) for text in texts) + " |",
             "|---|---|---|" + "---:|---:|" * len(texts)]
    for library, steps in libraries(results):
        for index, (name, figures) in enumerate(steps):
            cells = []
            for figure in figures:
                if figure["reads"]:
                    cells += [number(figure["ns"]), grouped(round(figure["instructions"]))]
                else:
                    cells += ["(%s)" % number(figure["ns"]), "(%s)" % grouped(round(figure["instructions"]))]
            row = "`%s`" % figures[0]["row"] if figures[0]["row"] else ""
            lines.append("| %s | %s | %s | %s |" % (library if index == 0 else "", name, row, " | ".join(cells)))
    lines.append("")
    lines.append("In parentheses: a step that does not read that text as the inline Qi entry does (an early step "
                 "that lacks a notation, or a match that converts nothing); its figure is not that of a parse.")
    return "\n".join(lines)


def spreads(results):
    """Per library: (literal step, fastest faithful step per text, literal/fastest per text)."""
    out = []
    for library, steps in libraries(results):
        # A library of no literal transcription (the hand-written parser) has no spread: without
        # this, its steps that are no row would match the missing literal row's None.
        if library not in LITERAL:
            continue
        literal = next((figures for _, figures in steps if figures[0]["row"] == LITERAL[library]), None)
        fastest = fastest_rows(steps)
        if literal is None or fastest is None:
            continue
        per_text = [(row["step"], row["row"], mine["ns"] / row["ns"]) for mine, row in zip(literal, fastest)]
        out.append((library, literal[0]["step"], per_text))
    return out


def alternatives(results):
    """Per library, each step that is no row but reads what the library's rows read, reads every
    text, and takes less time on every text than the library's fastest row on that text: (library,
    step, its ns over that row's, its instructions over that row's), the factors text by text."""
    out = []
    for library, steps in libraries(results):
        fastest = fastest_rows(steps)
        if fastest is None:
            continue
        for name, figures in steps:
            if figures[0]["row"] is not None or not figures[0]["every_notation"] or not all(f["reads"] for f in figures):
                continue
            ns = [figure["ns"] / row["ns"] for figure, row in zip(figures, fastest)]
            if max(ns) < 1:
                instructions = [figure["instructions"] / row["instructions"] for figure, row in zip(figures, fastest)]
                out.append((library, name, ns, instructions))
    return out


def alternatives_sentence(results):
    """The formulations, no row, that take less time than their library's rows on every text."""
    found = alternatives(results)
    if not found:
        return ("- No formulation that reads what its library's rows read takes less time than the library's "
                "rows on %s." % every_text(results))
    return "\n".join("- %s: %s takes %s to %s the time of the library's fastest row, text by text, and %s to %s "
                     "its instructions." % (library, name, times(min(ns)), times(max(ns)), times(min(counts)),
                                           times(max(counts))) for library, name, ns, counts in found)


def rows_not_fastest(results):
    """A message for each library whose rows a formulation no row beats on every text in both time
    and instructions: that formulation should be the library's row."""
    return ["%s: '%s' takes less time and fewer instructions than every row of the library on every text: "
            "it should be the library's row" % (library, name)
            for library, name, _, counts in alternatives(results) if max(counts) < 1]


def spread_table(results):
    texts = results["texts"]
    lines = ["| Library | Literal | " + " | ".join("%s: fastest faithful, literal over it" % shown_text(text)
                                                  for text in texts)
             + " |", "|---|---|" + "---|" * len(texts)]
    for library, literal, per_text in spreads(results):
        cells = ["`%s`, %s" % (row, times(factor)) for _, row, factor in per_text]
        lines.append("| %s | `%s` | %s |" % (library, LITERAL[library], " | ".join(cells)))
    return "\n".join(lines)


def spread_sentence(results):
    """One sentence a library where the formulation matters by two times or more."""
    sentences = []
    for library, _, per_text in spreads(results):
        factors = [factor for _, _, factor in per_text]
        if max(factors) >= 2:
            sentences.append("%s: formulation matters by %s to %s (`%s` over `%s`)." % (
                library, times(min(factors)), times(max(factors)), LITERAL[library],
                "`, `".join(sorted({row for _, row, _ in per_text}))))
    return "\n".join("- " + sentence for sentence in sentences) if sentences else "- No library's formulation matters by two times."


REGEX_LIBRARIES = ["CTRE", "PCRE2", "RE2", "Boost.Regex", "std::regex", "Xpressive, from_chars"]
SUCCESSORS = ["Spirit X3", "Boost.Parser"]


def fastest_faithful(results, library):
    """Per text, the ns of the library's fastest step that reads every text."""
    for name, steps in libraries(results):
        if name == library:
            fastest = fastest_rows(steps)
            return [figure["ns"] for figure in fastest] if fastest else None
    return None


def verdicts(results):
    """The what-to-pick sentences the ablation bears: which regex engine is fastest written well,
    and what Spirit's successors cost against Qi written well."""
    texts = results["texts"]
    present = [library for library in REGEX_LIBRARIES if fastest_faithful(results, library)]
    best = {library: fastest_faithful(results, library) for library in present}
    winners = {min(present, key=lambda library: best[library][i]) for i in range(len(texts))}
    sentences = []
    if len(winners) == 1:
        winner = winners.pop()
        second = min((library for library in present if library != winner),
                     key=lambda library: max(best[library][i] / best[winner][i] for i in range(len(texts))))
        factors = [best[second][i] / best[winner][i] for i in range(len(texts))]
        sentences.append("Written well, %s is the fastest regex engine on %s of the ablation, the next "
                         "(%s) taking %s to %s its time." % (winner, every_text(results), second, times(min(factors)),
                                                             times(max(factors))))
    else:
        sentences.append("Written well, no one regex engine is the fastest on %s of the ablation."
                         % every_text(results))
    qi = fastest_faithful(results, "Spirit Qi")
    for library in SUCCESSORS:
        mine = fastest_faithful(results, library)
        if qi and mine:
            factors = [mine[i] / qi[i] for i in range(len(texts))]
            sentences.append("Written well, %s takes %s to %s the time of Qi's faster entry." % (
                library, times(min(factors)), times(max(factors))))
    return " ".join(sentences)


def step_by_step(results):
    """Per library, where the time goes, text by text: a step that adds to the one before it ("+ ...")
    over that step, one written otherwise ("... instead") over the step it stands for, every other
    step over the library's literal row."""
    texts = results["texts"]
    lines = []
    for library, steps in libraries(results):
        literal = next(((name, figures) for name, figures in steps if figures[0]["row"] == LITERAL.get(library)), None)
        parts = []
        for index, (name, figures) in enumerate(steps):
            earlier = [step for step in steps[:index] if not step[0].endswith("instead")]
            if name.endswith("instead") and index > 0:
                base_name, base = steps[index - 1]
            elif name.startswith("+") and earlier:
                base_name, base = earlier[-1]
            elif literal is not None and name != literal[0]:
                base_name, base = literal
            else:
                continue
            factors = [figures[i]["ns"] / base[i]["ns"] for i in range(len(texts))]
            low, high = times(min(factors)), times(max(factors))
            parts.append("%s: %s the time of %s" % (name, low if low == high else "%s to %s" % (low, high),
                                                    "the step before" if name.startswith("+") or name.endswith("instead") else "`%s`" % literal[1][0]["row"]))
        if parts:
            lines.append("- %s, by text: %s." % (library, "; ".join(parts)))
    return "\n".join(lines)


def block(results):
    return "\n\n".join([table(results), step_by_step(results), spread_table(results), spread_sentence(results),
                        alternatives_sentence(results)])
