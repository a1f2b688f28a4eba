"""The libraries the rows are written with, from the rows' manifest (its "libraries" list and each
row's "library_name"): what the decision table weighs beside the figures, whether a library is
maintained. Kept apart from companion_rows, which the build cost measures with: words about a
library move no figure.

    python3 -m tools.measure.row_libraries check
        fails naming each row without a known library and each library's unknown standing
"""

import sys

from tools.measure.companion_rows import MANIFEST, manifest, rows

MAINTAINED = {"yes", "no", "not said"}


def libraries(path=MANIFEST):
    """{library: its entry} of the manifest's libraries: name, maintained and why."""
    return {entry["name"]: entry for entry in manifest(path).get("libraries", [])}


def library(name, path=MANIFEST):
    """The library row `name` is written with."""
    return next(row["library_name"] for row in rows(path) if row["name"] == name)


def problems(path=MANIFEST):
    """What is wrong with the manifest's libraries, one line each; [] when nothing is."""
    known = libraries(path)
    found = ["library %s is maintained %r: yes, no or not said" % (name, entry.get("maintained"))
             for name, entry in known.items() if entry.get("maintained") not in MAINTAINED]
    for row in rows(path):
        if not row.get("library_name"):
            found.append("%s has no library_name" % row.get("name", "a row"))
        elif row["library_name"] not in known:
            found.append("%s is written with %s, which the manifest's libraries do not list"
                         % (row["name"], row["library_name"]))
    return found


if __name__ == "__main__":
    if sys.argv[1:] == ["check"]:
        faults = problems()
        print("\n".join(faults) or "every row names a library the manifest lists")
        sys.exit(1 if faults else 0)
    sys.exit("usage: python3 -m tools.measure.row_libraries check")
