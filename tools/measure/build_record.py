"""What a program of the Release build is made of, from the build's own records: the objects
linked into it (ninja -t inputs), each with its compile command (ninja -t compdb), the bytes of its
object file, and the files of the repository it was compiled from (ninja -t deps, the compiler's
own list of what it read); and the link command of each program.

Paths are from the repository's root; files outside it (the system's headers, the fetched ones
under build/) are left out: they come with the packages that the compile command names.
"""

import hashlib
import json
import os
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


def read_build(root, targets, build=BUILD, require_current=True):
    """{"units": {source: {"object", "flags", "reads"}}, "link": {target: hash}} for `targets` of the
    build in `build` (from the root). Raises BuildMissing when it cannot be read or, with
    `require_current`, when the build is older than the tree."""
    root = os.path.realpath(root)
    build_dir = os.path.join(root, build)
    if not os.path.exists(os.path.join(build_dir, "build.ninja")):
        raise BuildMissing("%s is not configured" % build)
    if require_current:
        pending = ninja(build_dir, "-n", *targets)
        if "no work to do" not in pending:
            raise BuildMissing("%s is older than the tree (cmake --build --preset release)" % build)
    commands = {}
    for entry in json.loads(ninja(build_dir, "-t", "compdb")):
        if entry.get("command") and entry.get("output"):
            commands[entry["output"]] = entry["command"]
    units, link = {}, {}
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
        link[target] = digest(_normalised(lines[-1] if lines else "", root))
    return {"units": units, "link": link}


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
