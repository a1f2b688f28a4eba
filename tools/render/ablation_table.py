"""The ablation (bench/companion/results/ablation.json) as Markdown: each library's steps with
their ns and instructions per parse on each text, and how much the formulation matters: the
literal transcription of the reference grammar or pattern (the library's literal row) over the
fastest step that reads every text as the reference does, text by text."""

from tools.render.number_formats import grouped, times, whole_or_three as number

# The row of each library that transcribes the reference grammar or pattern as it is written.
LITERAL = {"Boost.Parser": "boost_parser_per_call", "CTRE": "ctre_one_pattern", "PCRE2": "pcre2_jit",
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


def reads_all(figures):
    return all(figure["reads"] for figure in figures)


def table(results):
    texts = results["texts"]
    lines = ["| Library | Step | Row | " + " | ".join("`%s` ns | instr." % text for text in texts) + " |",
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
        literal = next((figures for _, figures in steps if figures[0]["row"] == LITERAL.get(library)), None)
        faithful = [(name, figures) for name, figures in steps if reads_all(figures)]
        if literal is None or not faithful:
            continue
        per_text = []
        for i in range(len(results["texts"])):
            name, figures = min(faithful, key=lambda step: step[1][i]["ns"])
            per_text.append((name, figures[i]["row"], literal[i]["ns"] / figures[i]["ns"]))
        out.append((library, literal[0]["step"], per_text))
    return out


def spread_table(results):
    texts = results["texts"]
    lines = ["| Library | Literal | " + " | ".join("`%s`: fastest faithful, literal over it" % text for text in texts)
             + " |", "|---|---|" + "---|" * len(texts)]
    for library, literal, per_text in spreads(results):
        cells = ["%s, %s" % (name, times(factor)) for name, _, factor in per_text]
        lines.append("| %s | `%s` | %s |" % (library, LITERAL[library], " | ".join(cells)))
    return "\n".join(lines)


def spread_sentence(results):
    """One sentence a library where the formulation matters by two times or more."""
    sentences = []
    for library, _, per_text in spreads(results):
        factors = [factor for _, _, factor in per_text]
        if max(factors) >= 2:
            sentences.append("%s: formulation matters by %s to %s (`%s` against `%s`)." % (
                library, times(min(factors)), times(max(factors)), LITERAL[library],
                per_text[0][1] or per_text[0][0]))
    return "\n".join("- " + sentence for sentence in sentences) if sentences else "- No library's formulation matters by two times."


def block(results):
    return "\n\n".join([table(results), spread_table(results), spread_sentence(results)])
