"""The guide's table of inputs, from the inputs' manifest (measure/companion_inputs.py): a line an
input in its order, then what --prices=FILE times instead."""

from tools.measure import companion_inputs


def table(path=companion_inputs.MANIFEST):
    lines = ["| Input | Text(s) |", "|---|---|"]
    for entry in companion_inputs.inputs(path):
        if "text" in entry:
            texts = "`%s`" % entry["text"] + (", " + entry["what"] if entry.get("what") else "")
        else:
            texts = entry["what"]
        lines.append("| `%s` | %s |" % (entry["name"], texts))
    instead = companion_inputs.instead(path)
    lines.append("| `%s` | %s |" % (instead["name"], instead["what"]))
    return "\n".join(lines)
