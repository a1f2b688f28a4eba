"""The companion's rows as bench/companion/techniques/rows.json lists them, one line a row, in the
order of its tables: the one place that names a row and says what it is (the file's "about" says
what each member means). The companion's CMakeLists.txt builds the rows from it; the build cost,
the renderers, the documents' claims and the scripts read it here.

    python3 -m tools.measure.companion_rows field   # the rows a user's parser is set beside, one a line
    python3 -m tools.measure.companion_rows check   # what is wrong with the manifest; exit 1 when anything is
"""

import functools
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MANIFEST = os.path.join(ROOT, "bench", "companion", "techniques", "rows.json")


@functools.lru_cache(maxsize=None)
def manifest(path=MANIFEST):
    with open(path, encoding="utf-8") as file:
        return json.load(file)


def rows(path=MANIFEST):
    """Every row, those of optional libraries too, as the manifest's dictionaries."""
    return manifest(path)["rows"]


def reference(path=MANIFEST):
    """The row the others are set against: the practical limit."""
    return manifest(path)["reference"]


def family(name, path=MANIFEST):
    """The names of the rows of family `name`, in order."""
    return [row["name"] for row in rows(path) if row["family"] == name]


def reading(notations, path=MANIFEST):
    """The names of the rows that read `notations` (inline_qi, qi_entry, regex_entry), in order."""
    return [row["name"] for row in rows(path) if row["notations"] == notations]


def with_arithmetic(arithmetic, path=MANIFEST):
    """The names of the rows whose arithmetic is `arithmetic` (correctly_rounded, exact, x3)."""
    return [row["name"] for row in rows(path) if row.get("arithmetic", "correctly_rounded") == arithmetic]


def field(path=MANIFEST):
    """The rows a user's parser is set beside, in order."""
    return [row["name"] for row in rows(path) if row.get("field")]


def floors(path=MANIFEST):
    """The floor rows (floor: true), in order: timed beside the parsers, but no parser."""
    return [row["name"] for row in rows(path) if row.get("floor")]


# "none": a floor row (floor: true), which reads the bytes and no price.
NOTATIONS = {"inline_qi", "qi_entry", "regex_entry", "none"}
ARITHMETIC = {"correctly_rounded", "exact", "x3"}
REQUIRED = ("name", "family", "units", "notations", "what")
# The companion's own parser sources that are no row's: the list of rows, the tests, the hook.
NOT_ROWS = ("techniques/techniques.cpp", "_test.cpp", "techniques/extra/")


def problems(path=MANIFEST, root=ROOT):
    """What is wrong with the manifest, one sentence each: a row without a member it must have, a
    name twice, notations or arithmetic of no known kind, a unit that is not in the tree, and a
    source of the companion's techniques that no row is built from (so it would not be built,
    nor its build costed)."""
    found = []
    names = set()
    shared = {entry["name"] for entry in manifest(path)["shared"]}
    listed = {unit for entry in manifest(path)["shared"] for unit in entry["units"]}
    for index, row in enumerate(rows(path)):
        name = row.get("name", "row %d" % index)
        found += ["%s has no %s" % (name, member) for member in REQUIRED if not row.get(member)]
        if not row.get("function") and not (row.get("call") and row.get("header")):
            found.append("%s has neither a function nor a call and its header" % name)
        if name in names:
            found.append("%s is named twice" % name)
        names.add(name)
        if row.get("notations") and row["notations"] not in NOTATIONS:
            found.append("%s reads notations of no known kind: %s" % (name, row["notations"]))
        if bool(row.get("floor")) != (row.get("notations") == "none"):
            found.append("%s: a floor row, and it alone, reads the notations none" % name)
        if row.get("arithmetic", "correctly_rounded") not in ARITHMETIC:
            found.append("%s has arithmetic of no known kind: %s" % (name, row["arithmetic"]))
        found += ["%s shares %s, which the manifest does not list" % (name, s)
                  for s in row.get("shared", []) if s not in shared]
        for unit in row.get("units", []):
            listed.add(unit)
            if not os.path.isfile(os.path.join(root, unit)):
                found.append("%s is built from %s, which is not in the tree" % (name, unit))
    if reference(path) not in names:
        found.append("the reference %s is no row" % reference(path))
    techniques = os.path.join(root, "bench", "companion", "techniques")
    for folder, _, files in os.walk(techniques):
        for file in files:
            unit = os.path.relpath(os.path.join(folder, file), root).replace(os.sep, "/")
            if unit.endswith(".cpp") and unit not in listed and not any(part in unit for part in NOT_ROWS):
                found.append("%s is the unit of no row: its row is missing from %s"
                             % (unit, os.path.relpath(path, root)))
    return found


def build_cost_manifest(path=MANIFEST):
    """What measure_build_cost.py measures: {"baseline", "shared", "techniques"}, a technique for
    each set of units, named after its first row, with every row built from those units; the floor
    rows left out, since no one builds a floor in place of a parser."""
    techniques = []
    by_units = {}
    for row in rows(path):
        if row.get("floor"):
            continue
        units = tuple(row["units"])
        if units in by_units:
            by_units[units]["rows"].append(row["name"])
            continue
        technique = {"name": row["name"], "family": row["family"], "rows": [row["name"]], "units": list(units)}
        if row.get("shared"):
            technique["shared"] = list(row["shared"])
        by_units[units] = technique
        techniques.append(technique)
    return {"baseline": reference(path), "shared": manifest(path)["shared"], "techniques": techniques}


if __name__ == "__main__":
    if sys.argv[1:] == ["field"]:
        print("\n".join(field()))
    elif sys.argv[1:] == ["check"]:
        faults = problems()
        print("\n".join(faults) or "the rows' manifest is whole")
        sys.exit(1 if faults else 0)
    else:
        sys.exit("usage: python3 -m tools.measure.companion_rows field | check")
