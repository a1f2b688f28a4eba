"""The command line of scripts/compare-parser.sh: PATH.cpp FUNCTION and the options, checked and
with the paths made absolute, or the one line that says what is wrong (exit status 2)."""

import os
import re
import subprocess
from dataclasses import dataclass

USAGE = ("usage: {program} PATH.cpp FUNCTION [--seconds=N] [--prices=FILE] [--notations=CLASS,...] "
         "[--not-reentrant] [--jobs=N] [--quick] [--skip=MEASURE,...]")
QUICK_SECONDS = "10"


class UsageError(Exception):
    """A command line that cannot be run: the message for standard error, the run's exit status 2."""


@dataclass
class Options:
    source_file: str
    function: str
    # As typed: the figures are printed as the user gave them.
    seconds: str = "60"
    prices: str = ""
    notations: str = "plain"
    not_reentrant: bool = False
    jobs: str = ""
    quick: bool = False
    skipped: tuple = ()


def default_jobs():
    """What nproc says, which honours the affinity mask and OMP_NUM_THREADS; 4 without it."""
    try:
        answer = subprocess.run(["nproc"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    except OSError:
        return "4"
    return answer.stdout.strip() if answer.returncode == 0 and answer.stdout.strip() else "4"


def working_directory():
    """The folder as the shell names it ($PWD when it is this folder), so that a path through a
    symbolic link is reported as typed."""
    shell = os.environ.get("PWD", "")
    try:
        if os.path.isabs(shell) and os.path.samefile(shell, "."):
            return shell
    except OSError:
        pass
    return os.getcwd()


def absolute(path, cwd):
    """The path from the root, its folder resolved as cd resolves it (.. taken off the name)."""
    return os.path.normpath(os.path.join(cwd, os.path.dirname(path))) + "/" + os.path.basename(path)


def parse(arguments, program, cwd=None, jobs=None):
    """Options from the arguments after the program's name; UsageError for a line not to be run."""
    if len(arguments) < 2:
        raise UsageError(USAGE.format(program=program))
    options = Options(source_file=arguments[0], function=arguments[1])
    options.jobs = jobs if jobs is not None else default_jobs()
    values = {"--seconds=": "seconds", "--prices=": "prices", "--notations=": "notations", "--jobs=": "jobs"}
    for argument in arguments[2:]:
        prefix = next((p for p in values if argument.startswith(p)), None)
        if prefix:
            setattr(options, values[prefix], argument[len(prefix):])
        elif argument == "--not-reentrant":
            # The row then runs on one thread only wherever the threaded rows run it.
            options.not_reentrant = True
        elif argument == "--quick":
            options.quick = True
        elif argument.startswith("--skip="):
            options.skipped = tuple(argument[len("--skip="):].split(","))
        else:
            raise UsageError(USAGE.format(program=program))
    if options.quick:
        options.seconds = QUICK_SECONDS

    def refuse(why):
        raise UsageError("%s: %s" % (program, why))

    if not re.fullmatch(r"[0-9]+", options.seconds):
        refuse("--seconds takes a whole number of seconds")
    if not re.fullmatch(r"[1-9][0-9]*", options.jobs):
        refuse("--jobs takes a whole number above 0")
    if not re.fullmatch(r"-?[a-z_]+(,-?[a-z_]+)*", options.notations):
        refuse("--notations takes a list of notation classes (docs/notations.md)")
    if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", options.function):
        refuse("FUNCTION must be a C++ identifier")
    cwd = cwd if cwd is not None else working_directory()
    for name in ("source_file", "prices"):
        path = getattr(options, name)
        if name == "prices" and not path:
            continue
        if not path or not os.path.isfile(os.path.join(cwd, path)):
            refuse("no such file: " + path)
        setattr(options, name, absolute(path, cwd))
    return options
