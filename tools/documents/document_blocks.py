"""Blocks of generated Markdown inside hand-written documents. A block lies between two marker
lines and nothing else in the document is touched:

    <!-- generated: NAME begins -->
    ...what the program that owns NAME writes...
    <!-- generated: NAME ends -->
"""

import re

MARKER = re.compile(r"^<!-- generated: (?P<name>.+?) (?P<edge>begins|ends) -->\n", re.MULTILINE)


def begins(name):
    return "<!-- generated: %s begins -->\n" % name


def ends(name):
    return "<!-- generated: %s ends -->\n" % name


class MarkerError(Exception):
    pass


def read(path):
    # Binary-safe and without the carriage returns a Windows checkout may add.
    with open(path, encoding="utf-8", newline="") as file:
        return file.read().replace("\r\n", "\n")


def span(text, name):
    """(start, end) of the body of block `name` in `text`."""
    first = text.find(begins(name))
    last = text.find(ends(name))
    if first < 0 or last < 0:
        raise MarkerError("has no markers for the block %r" % name)
    if text.find(begins(name), first + 1) >= 0 or text.find(ends(name), last + 1) >= 0:
        raise MarkerError("has the markers of the block %r more than once" % name)
    start = first + len(begins(name))
    if last < start:
        raise MarkerError("ends the block %r before it begins" % name)
    return start, last


def body(text, name):
    start, end = span(text, name)
    return text[start:end]


def replace(text, name, new_body):
    if new_body and not new_body.endswith("\n"):
        new_body += "\n"
    start, end = span(text, name)
    return text[:start] + new_body + text[end:]


FENCE = re.compile(r"^```.*?^```", re.MULTILINE | re.DOTALL)


def names(text):
    """Every block name that a marker of `text` opens, outside code fences (where a page may show
    the markers themselves)."""
    return [match.group("name") for match in MARKER.finditer(FENCE.sub("", text))
            if match.group("edge") == "begins"]


LOOK_ALIKE = re.compile(r"^<!-- (?!generated: )[^\n]*? (?:begins|ends) -->$", re.MULTILINE)


def look_alikes(text):
    """Comment lines outside code fences shaped like a block's markers but not one ("<!-- table
    begins -->"): what they enclose looks generated and is checked by nothing."""
    return LOOK_ALIKE.findall(FENCE.sub("", text))


def first_difference(committed, generated):
    """A line saying where two bodies part, for a failure message."""
    old = committed.split("\n")
    new = generated.split("\n")
    for number, (a, b) in enumerate(zip(old, new), 1):
        if a != b:
            return "line %d of the block:\n    committed: %s\n    results:   %s" % (number, a, b)
    return "the committed block has %d lines, the results give %d" % (len(old), len(new))
