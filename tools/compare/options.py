"""The command line of scripts/compare-parser.sh: PATH.cpp FUNCTION and the options, checked and
with the paths made absolute, or the one line that says what is wrong (exit status 2); and the
claim (--notations) checked by the oracle's own rules, compiled alone in a second, before any build."""

import os
import re
import shutil
import subprocess
import tempfile
from dataclasses import dataclass

USAGE = ("usage: {program} PATH.cpp FUNCTION [--seconds=N] [--prices=FILE] [--notations=CLASS,...] "
         "[--mixed-sign=whole|price] [--not-reentrant] [--jobs=N] [--quick] [--skip=MEASURE,...]")
QUICK_SECONDS = "10"
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CLAIM_CHECK = "bench/companion/oracle/claim_check.cpp"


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
    mixed_sign: str = "whole"
    # The arguments as typed, for the command of the full run that a quick one names.
    arguments: tuple = ()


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
    options = Options(source_file=arguments[0], function=arguments[1], arguments=tuple(arguments))
    options.jobs = jobs if jobs is not None else default_jobs()
    values = {"--seconds=": "seconds", "--prices=": "prices", "--notations=": "notations", "--jobs=": "jobs",
              "--mixed-sign=": "mixed_sign"}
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
    if options.mixed_sign not in ("whole", "price"):
        refuse("--mixed-sign takes whole (the reference's: -42 1/2 is -41.5) or price (-42 1/2 is -42.5)")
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
    if options.prices and not holds_a_text(options.prices):
        refuse("the prices file %s holds no text: it is empty, or every line of it is empty" % options.prices)
    return options


def holds_a_text(path):
    """Whether a prices file holds a line that is not empty, as the companion reads it: a UTF-8
    byte-order mark at the start skipped, a CR taken off before an LF."""
    with open(path, "rb") as file:
        data = file.read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    return any(line.rstrip(b"\r") if line.endswith(b"\r") else line for line in data.split(b"\n"))


def full_run_command(options, program):
    """The command line of the run without --quick: what a quick run names for what it left out."""
    kept = [a for a in options.arguments[2:] if a != "--quick"]
    return " ".join([program, *options.arguments[:2], *kept])


def check_claim(options, program, folder=None):
    """The claim's classes from the oracle's claim check, compiled alone; UsageError with its line
    for a name it does not know or a class that holds no text on its own. No compiler at hand: the
    agreement program refuses the claim after the build instead, and None is returned."""
    cxx = os.environ.get("CXX") or "c++"
    if shutil.which(cxx) is None:
        return None
    with tempfile.TemporaryDirectory(dir=folder) as scratch:
        binary = os.path.join(scratch, "claim_check")
        built = subprocess.run([cxx, "-std=c++17", "-I", ROOT + "/bench/companion", "-I", ROOT + "/src",
                                os.path.join(ROOT, CLAIM_CHECK), "-o", binary],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if built.returncode != 0:
            return None
        answer = subprocess.run([binary, options.notations], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True)
    if answer.returncode != 0:
        raise UsageError("%s: %s" % (program, answer.stderr.strip()))
    return answer.stdout.strip()
