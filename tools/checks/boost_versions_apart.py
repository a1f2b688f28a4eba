#!/usr/bin/python3
"""Checks that the units built on a second Boost share no symbol with the rest of the program.

    boost_versions_apart.py --newer OBJECT... --older FILE...

The Boost.Parser rows are built on Boost 1.88's headers while every other unit of the program is
built on the system's Boost. Two versions of one inline function or template (boost::throw_exception,
a container_hash function) must not meet in one program: the linker would keep one of them for
both. This holds while no external symbol that an object of --newer defines is defined by a file
of --older too, weak or strong, but for two kinds that no Boost header defines: the compiler's own
(DW.ref.__gxx_personality_v0) and the standard library's templates on types of no Boost
(std::optional<std::string>'s members): their one definition comes from the one standard library.
A symbol whose name holds a type of Boost counts, whatever namespace it is in. --older takes
objects and static libraries; a member of a library that is also one of --newer (the parsers'
library holds the Boost.Parser objects) is left out. Exits 1 and names every shared symbol.

Needs binutils' nm; stdlib only.
"""

import argparse
import os
import re
import subprocess
import sys

# nm's letters for an external symbol that the file defines: code, data, read-only data, common,
# weak (V, W) and unique (u) symbols, and indirect functions (i).
DEFINED = set("TDBRCGSVWui")


def defined_symbols(path, left_out):
    """{symbol: [where]} of the external symbols that the object or library defines."""
    listing = subprocess.run(["nm", "-A", "-P", "--defined-only", path], check=True, capture_output=True,
                             text=True).stdout
    symbols = {}
    for line in listing.splitlines():
        match = re.match(r"^(.*?): (\S+) (\S)", line)
        if not match:
            continue
        where, name, kind = match.groups()
        member = re.search(r"\[(.*)\]$", where)
        if member and member.group(1) in left_out:
            continue
        if kind in DEFINED:
            symbols.setdefault(name, []).append(where)
    return symbols


def from_one_definition(name):
    """Whether the symbol's definition cannot differ between two Boosts: the compiler's, or the
    standard library's on types of no Boost (a mangled std:: name is _ZSt, _ZNSt, _ZNKSt...)."""
    if name.startswith("DW.ref."):
        return True
    return re.match(r"^_ZN?K?St", name) is not None and "5boost" not in name


def demangled(names):
    out = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True, text=True).stdout
    return out.splitlines()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--newer", nargs="+", required=True, help="the objects built on the second Boost")
    parser.add_argument("--older", nargs="+", required=True, help="the objects and libraries of the rest")
    arguments = parser.parse_args()

    left_out = {os.path.basename(path) for path in arguments.newer}
    newer = {}
    for path in arguments.newer:
        for name, where in defined_symbols(path, set()).items():
            newer.setdefault(name, []).extend(where)
    older = {}
    for path in arguments.older:
        for name, where in defined_symbols(path, left_out).items():
            older.setdefault(name, []).extend(where)

    shared = sorted(name for name in set(newer) & set(older) if not from_one_definition(name))
    print(f"boost_versions_apart: {len(newer)} external symbols defined by {len(arguments.newer)} objects "
          f"on the second Boost, {len(older)} by {len(arguments.older)} files on the first; {len(shared)} shared")
    if not shared:
        return 0
    for name, readable in zip(shared, demangled(shared)):
        print(f"  {readable}\n    in {os.path.basename(newer[name][0])} and {os.path.basename(older[name][0])}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
