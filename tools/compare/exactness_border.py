"""The exactness border of some rows, per notation, from the results file of price_exactness
(--results), whose report is a Markdown page: its tables hold a row per technique, the last cell
"Exact below". Only those tables are read, each cell as the program wrote it.

    python3 -m tools.compare.exactness_border EXACTNESS.json OUTPUT.json SAMPLES ROW...
"""

import json
import sys


def borders(report, rows):
    """[{"notation": title, "exact_below": {row: cell}}] for each "### " table of the report."""
    notations = []
    current = None
    for line in report.splitlines():
        if line.startswith("### "):
            current = {"notation": line[4:].strip(), "exact_below": {}}
            notations.append(current)
        elif current is not None and line.startswith("| `"):
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            name = cells[0].strip("`")
            if name in rows:
                current["exact_below"][name] = cells[-1]
    notations = [n for n in notations if n["exact_below"]]
    missing = [row for row in rows if not any(row in n["exact_below"] for n in notations)]
    if missing:
        raise ValueError("no exactness figures for " + ", ".join(missing))
    return notations


def main(arguments):
    if len(arguments) < 5:
        sys.exit(__doc__)
    with open(arguments[1], encoding="utf-8") as file:
        report = json.load(file)["report"]
    try:
        notations = borders(report, arguments[4:])
    except ValueError as error:
        sys.exit("exactness_border.py: %s" % error)
    with open(arguments[2], "w", encoding="utf-8") as file:
        json.dump({"samples": int(arguments[3]), "rows": arguments[4:], "notations": notations}, file, indent=2)
        file.write("\n")


if __name__ == "__main__":
    main(sys.argv)
