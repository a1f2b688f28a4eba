"""The README's table of the companion's rows, from the rows' manifest: each row's name and its
words ("what"), two rows in a row of the table where they follow each other with the same words."""

from tools.measure import companion_rows


def table(path=companion_rows.MANIFEST):
    lines = ["| Technique | What it is |", "|---|---|"]
    groups = []
    for row in companion_rows.rows(path):
        if groups and groups[-1][1] == row["what"]:
            groups[-1][0].append(row["name"])
        else:
            groups.append(([row["name"]], row["what"]))
    for names, what in groups:
        lines.append("| %s | %s |" % (", ".join("`%s`" % name for name in names), what))
    return "\n".join(lines) + "\n"
