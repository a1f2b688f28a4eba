"""What a program of the Release build is made of, from the build's own records: the objects
linked into it (ninja -t inputs), each with its compile command (ninja -t compdb), the bytes of its
object file, and the files of the repository it was compiled from (ninja -t deps, the compiler's
own list of what it read); the link command of each program; and the toolchain that built them
(the compiler and the libraries' versions that CMake found, from the build's cache).

Paths are from the repository's root; files outside it (the system's headers, the fetched ones
under build/) are left out: they come with the packages that the compile command names.
"""

import glob
import hashlib
import json
import os
import re
import subprocess

BUILD = "build/release"


class BuildMissing(Exception):
    """No usable build: not configured, not built, or older than the tree."""


def digest(data):
    if isinstance(data, str):
        data = data.encode("utf-8", "surrogateescape")
    return hashlib.sha256(data).hexdigest()[:16]


def ninja(build_dir, *arguments):
    try:
        done = subprocess.run(["ninja", "-C", build_dir] + list(arguments), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    except OSError as error:
        raise BuildMissing("ninja cannot be run (%s)" % error)
    if done.returncode != 0:
        raise BuildMissing("ninja -C %s %s failed: %s" % (build_dir, " ".join(arguments),
                                                           (done.stderr or done.stdout).strip()[:300]))
    return done.stdout


def _inside(root, path):
    """`path` from the root when it is a file of the repository (not of a build tree), else None."""
    relative = os.path.relpath(os.path.realpath(path), root)
    if relative.startswith("..") or relative.split(os.sep, 1)[0].startswith("build"):
        return None
    return relative.replace(os.sep, "/")


def _normalised(command, root):
    return command.replace(root, "<root>")


def _without_objects(command):
    """A link command without the objects and archives it links: which units a program is made of
    is compared unit by unit, so that a unit added (a new row's) is not a change of the command."""
    return " ".join(word for word in command.split() if not word.endswith((".o", ".a")))


COMPILER_NAMES = {"GNU": "g++", "Clang": "clang++", "AppleClang": "clang++", "MSVC": "cl"}
# A package folder or an include folder whose name ends in its version: Boost-1.81.0, ctre-3.9.
VERSIONED = re.compile(r"^([A-Za-z][A-Za-z0-9_+]*?)-(\d+(?:\.\d+)+)$")


def toolchain(root, build=BUILD):
    """{"compiler": "g++ 12.2.0", "libraries": {name: version}} of the build in `build`, from what
    CMake wrote: the C++ compiler it identified, and the version of each library that its cache
    names (a package's version variable, or a package or include folder named NAME-VERSION)."""
    build_dir = os.path.join(os.path.realpath(root), build)
    compiler = {}
    for path in sorted(glob.glob(os.path.join(build_dir, "CMakeFiles", "*", "CMakeCXXCompiler.cmake"))):
        with open(path, encoding="utf-8", errors="replace") as file:
            compiler.update(re.findall(r'set\(CMAKE_CXX_COMPILER_(ID|VERSION) "([^"]*)"\)', file.read()))
    libraries = {}
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8", errors="replace") as file:
            lines = file.read().splitlines()
    except FileNotFoundError:
        lines = []
    for line in lines:
        entry = re.match(r"^([A-Za-z0-9_.+-]+):[A-Z]+=(.*)$", line)
        if not entry:
            continue
        name, value = entry.groups()
        if name.endswith("_VERSION") and re.fullmatch(r"\d+(?:\.\d+)+", value) and value != "0.0.0" \
                and not name.startswith(("CMAKE_", "CMAKE_CACHE")):
            libraries.setdefault(name[:-len("_VERSION")].lower(), value)
        elif name.endswith("_DIR") and not name.startswith("CMAKE_"):
            for part in value.replace("\\", "/").split("/"):
                versioned = VERSIONED.match(part)
                if versioned:
                    # An include folder is named for what it was found for (PRICE_CTRE_INCLUDE_DIR: ctre).
                    found_for = name[len("PRICE_"):-len("_INCLUDE_DIR")] if name.startswith("PRICE_") and \
                        name.endswith("_INCLUDE_DIR") else versioned.group(1)
                    libraries[found_for.lower()] = versioned.group(2)
    name = COMPILER_NAMES.get(compiler.get("ID"), compiler.get("ID", "unknown compiler"))
    return {"compiler": ("%s %s" % (name, compiler.get("VERSION", ""))).strip(), "libraries": libraries}


def read_build(root, targets, build=BUILD, require_current=True):
    """{"units": {source: {"object", "flags", "reads"}}, "link": {target: hash}, "toolchain": ...} for
    `targets` of the build in `build` (from the root; "link" without the objects, "whole_link" with
    them; "compiled", every source the build compiles). Raises BuildMissing when it cannot be read or, with `require_current`, when the build is
    older than the tree."""
    root = os.path.realpath(root)
    build_dir = os.path.join(root, build)
    if not os.path.exists(os.path.join(build_dir, "build.ninja")):
        raise BuildMissing("%s is not configured" % build)
    if require_current:
        pending = ninja(build_dir, "-n", *targets)
        if "no work to do" not in pending:
            raise BuildMissing("%s is older than the tree (cmake --build --preset release)" % build)
    commands, compiled = {}, set()
    for entry in json.loads(ninja(build_dir, "-t", "compdb")):
        if entry.get("command") and entry.get("output"):
            commands[entry["output"]] = entry["command"]
            source = _inside(root, os.path.join(entry.get("directory", build_dir), entry.get("file", "")))
            if source:
                compiled.add(source)
    units, link, whole_link = {}, {}, {}
    for target in targets:
        objects = [line for line in ninja(build_dir, "-t", "inputs", target).split() if line.endswith(".o")]
        for output in objects:
            reads = _reads(root, build_dir, output)
            if not reads:
                raise BuildMissing("%s has no dependency record (built by another generator?)" % output)
            source = reads[0]
            with open(os.path.join(build_dir, output), "rb") as file:
                code = digest(file.read())
            units[source] = {"object": code, "flags": digest(_normalised(commands.get(output, ""), root)),
                             "reads": sorted(set(reads[1:]) - {source})}
        lines = [line for line in ninja(build_dir, "-t", "commands", target).splitlines() if line.strip()]
        command = _normalised(lines[-1] if lines else "", root)
        link[target] = digest(_without_objects(command))
        whole_link[target] = digest(command)
    return {"units": units, "link": link, "whole_link": whole_link, "toolchain": toolchain(root, build),
            "compiled": sorted(compiled)}


def _reads(root, build_dir, output):
    """The repository's files that the compiler read for `output`, its source first."""
    lines = ninja(build_dir, "-t", "deps", output).splitlines()
    if not lines or "(VALID)" not in lines[0] and "(STALE)" not in lines[0]:
        return []
    reads = []
    for line in lines[1:]:
        path = line.strip()
        if not path:
            break
        relative = _inside(root, path if os.path.isabs(path) else os.path.join(build_dir, path))
        if relative:
            reads.append(relative)
    return reads
