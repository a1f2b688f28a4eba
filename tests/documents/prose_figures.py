"""Finds figures typed by hand into the prose of the repository's Markdown documents, and
comparisons written by hand into the guide's.

Every measured figure in a document is either a generated block (written from committed results by
tools/documents/write_documents.py and checked against them) or said in words. This check takes
every Markdown file of the repository, leaves out the generated blocks, fenced code, inline code,
HTML comments and link targets, and fails naming each numeral that is left and that ALLOWED does
not cover: numbers that are no measurement, each with the reason it may stand.

In the pages that set techniques side by side (COMPARING), the prose compares nothing: every
sentence that does is a generated block (tools/render/verdicts.py), with its figures in digits.
There the check also fails on each comparative word (COMPARATIVE) and each figure written in
words (NUMBER_WORDS) that PHRASES does not cover: a short list, each phrase with its reason.

    python3 -m tests.documents.prose_figures [ROOT]   exit status 0, or 1 naming document, line and
                                                     numeral or word
"""

import os
import re
import sys

from tools.documents.write_documents import markdown_documents

NUMERAL = re.compile(r"\d+(?:[.,]\d+)*")

# (pattern, reason): a numeral inside a match of the pattern is no measurement. Patterns are
# matched against one line of prose with code and links taken out.
ALLOWED = [
    (r"C\+\+ ?\d\d\b|\bC\d\d\b|\bISO C\b", "a language standard"),
    (r"\b(?:Debian|Windows|Visual Studio|GCC|g\+\+|clang\+\+|clang|gcc|CMake|Boost|Python|glibc|PCRE2|"
     r"RE2|fast_float|valgrind|Google Benchmark|Spirit|X3|X4|V2|license|License|libstdc\+\+)"
     r"(?:[- ]\d+(?:\.\d+)*)+(?: and \d+(?:\.\d+)*)?\b", "a release of a system, compiler, library or tool"),
    (r"\b\d+\.\d+\.\d+\b|\b\d{8}\b|\b\d{4}-\d\d-\d\d\b|\bmid-\d{4}\b", "a version or a release's date"),
    (r"(?<![\w.])-O[0-3s]\b|-std=c\+\+\d\d|\bx86-64\b|\bx64\b|\bUTF-\d+\b|\bi7-\w+\b",
     "a flag, a processor's or an encoding's name"),
    (r"\b(?:8|16|32|64)-bit\b|\b(?:32|64) bits\b", "the width of an integer type"),
    (r"\b(?:32|64|128|256)(?:nds|ths)\b|\b[1m]/256\b", "a fraction of bond prices: a notation"),
    (r"\b1/160000\b|\b160,?000\b|2\^8 × 5\^4", "the unit of a price, fixed by the type"),
    (r"\b10,000,000\b|\b10000000\b", "the report's loop count, fixed by the program"),
    (r"[-−]?\b\d+(?:\.\d+)? ?× ?(?:2|10)\^-?\d+|\b(?:2|10)\^-?\d+(?:/\d+)?(?: = 2\^\d+)?|\b\d+(?:\.\d+)*e-?\d+",
     "a power of two or ten: a bound set by arithmetic, not measured"),
    (r"\b[Ll]oops? [1-4]\b|\b(?:two|four) loops\b", "the report's loops by their number"),
    (r"\[\d+\]", "a footnote's number"),
    (r"\b\d+(?:st|nd|rd|th)\b", "an ordinal: a position, not a figure"),
    (r"\b(?:exit status|exits|exit code) (?:[0-9]{1,3})(?:(?:,| or| and) [0-9]{1,3})*\b|\b[0-9] when\b",
     "an exit status"),
    (r"\blibpcre2-8(?:-0)?\b|\blibre2-9\b|\blib[\w+]*-\d+-dev\b|\bso\.\d+\b|\blibboost[\w.-]*\b|\blibc6\b",
     "a package's or library's name"),
    (r"\b[A-Z][A-Z_]+=\d+\b|-\w[\w-]*=\d+\b", "an option's value in a command's name"),
    (r"\b(?:4|8|16|32|64|128|1024|2048) (?:KiB|MiB|bytes?)\b|\b1 to 64 bytes\b",
     "a size set by the code or the system: a buffer, a block, a stack, a limit"),
    (r"\b\d+ (?:significant |fraction |whole )?digits\b|\b\d+ of them\b",
     "a count of digits: a bound of a format or of a parser's code"),
    (r"\b(?:N = )?1, 2, 4,? (?:and )?8\b|\b[1248] threads?\b", "a thread count the program runs, not a measurement"),
    (r"\bcv (?:is )?(?:over|above) \d+%", "a threshold of the method or of a claim's words, not a run's figure"),
    (r"\b[01]\b", "zero and one: no amount that a run measures (one call, no allocation)"),
    # Entries for one document only: (document, pattern, reason).
    ("docs/exactness.md", r"\b[km] × (?:16|625)\b", "the units of k/10^4 and of m/256: fixed by the unit"),
    ("docs/methods.md", r"^\| \d+% \|.*\|$",
     "the tape's shares and notations, fixed in workloads/price_tape.cpp and checked by price_workloads_test"),
]
# Documents written whole by a program and checked against what it writes, with the reason.
GENERATED_DOCUMENTS = {
    "docs/notations.md": "written by notation_table_generator from the parsers; notation_table_test checks it",
}
# The pages whose hand-written prose may compare no technique with another.
COMPARING = ["bench/companion/README.md", "bench/companion/tables.md", "docs/findings.md"]
COMPARATIVE = re.compile(
    r"\b(?:faster|slower|quicker|fewer|more|less|lesser|dearer|cheaper|costlier|costs? less|"
    r"most|least|fastest|slowest|quickest|cheapest|dearest|best|worst|better|worse|"
    r"(?:several|many|a few|some) times|twice|thrice|halfs?|halves|thirds?|quarters?|tenths?|fifths?|eighths?|percent|per cent|"
    r"holds? up|scal(?:e|es|ed|ing)|outperforms?|beats?|by far|the limit|stands? beside|on a par|"
    r"as (?:fast|slow|cheap|dear|many|much|few|little|quick) as|(?:\w+er) than|no (?:slower|faster))\b",
    re.IGNORECASE)
NUMBER_WORDS = re.compile(
    r"\b(?:two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|thirteen|fourteen|fifteen|"
    r"sixteen|seventeen|eighteen|nineteen|twenty|thirty|forty|fifty|sixty|seventy|eighty|ninety|"
    r"hundreds?|thousands?|millions?|dozens?|tens|one and a half)\b", re.IGNORECASE)
# A measured figure with its unit: in those pages it is flagged wherever the prose holds it, in
# inline code too and whatever ALLOWED says of its digits ("1 ns", "`60 ns`", "cv above 30%").
MEASURE = re.compile(r"(?<![\w.])\d[\d.,]*\s?(?:ns|µs|us|ms|s|MiB|KiB|GiB|%|×|M|k|instructions|cycles)(?![\w])")
# (pattern, reason): a comparative word or number word inside a match is no comparison of
# techniques. Matched against one line of prose, as ALLOWED.
PHRASES = [
    (r"\bthe six-line report\b|\bten million parses\b|\b(?:four|three) (?:parsers|entries|named rules)\b|"
     r"\bthose four\b|\bthe three (?:Qi entries|Xpressive rows)\b",
     "the program's report, entries and grammar rules, and the rows that share them: counts fixed by the code"),
    (r"\bsome thousands of texts\b|\ba million (?:market prices|by default)\b|\bat least N\b",
     "the inputs' sizes and an option's default or meaning, fixed by the code"),
    (r"\btwo (?:runs|JSON files)\b", "how many runs a comparison sets side by side"),
    (r"\bone of the two\b", "the linker's choice between two definitions, no figure"),
    (r"\bfirst (?:three|few)\b", "how many lines the tally names on the console: fixed by the program"),
    (r"\bthe bulk of\b", "a profile's share, no comparison of techniques"),
    (r"\b4 KiB block\b", "the size of Boost.Regex's block for its backtracking stack, set by its code"),
]
_PHRASES = [re.compile(pattern, re.IGNORECASE) for pattern, _ in PHRASES]
_ALLOWED = [(entry[0] if len(entry) == 3 else None, re.compile(entry[-2])) for entry in ALLOWED]

FENCE = re.compile(r"^ *(```|~~~).*?^ *\1[^\n]*$", re.MULTILINE | re.DOTALL)
GENERATED = re.compile(r"^<!-- generated: (?P<name>.+?) begins -->\n.*?^<!-- generated: (?P=name) ends -->$",
                       re.MULTILINE | re.DOTALL)
COMMENT = re.compile(r"<!--.*?-->", re.DOTALL)
INLINE_CODE = re.compile(r"(`+)(?:(?!\1)[^\n]|\n(?![ \t]*\n))+?\1")  # may wrap, not past a paragraph
LINK_TARGET = re.compile(r"\]\([^)]*\)|^\[[^\]]+\]:.*$|<https?://[^>]*>|https?://\S+", re.MULTILINE)
HEADING_ANCHOR = re.compile(r"\{#[^}]*\}")


def blanked(text, pattern):
    """text with every match of pattern replaced by blanks, keeping its line breaks."""
    return pattern.sub(lambda match: re.sub(r"[^\n]", " ", match.group(0)), text)


INDENTED_CODE = re.compile(r"(?:^[ \t]*\n)((?:(?: {4}|\t).*\n|[ \t]*\n)+)", re.MULTILINE)


def prose(text):
    """The document with everything but its prose blanked, line for line."""
    text = INDENTED_CODE.sub(lambda match: re.sub(r"[^\n]", " ", match.group(0)), text)
    for pattern in (GENERATED, FENCE, COMMENT, INLINE_CODE, LINK_TARGET, HEADING_ANCHOR):
        text = blanked(text, pattern)
    return text


def figures(text, document=None):
    """[(line number, numeral, line)] for each numeral of the prose that no entry of ALLOWED, for
    every document or for this one, covers."""
    found = []
    patterns = [pattern for scope, pattern in _ALLOWED if scope in (None, document)]
    for number, line in enumerate(prose(text).split("\n"), 1):
        covered = [match.span() for pattern in patterns for match in pattern.finditer(line)]
        for match in NUMERAL.finditer(line):
            start, end = match.span()
            before, after = line[max(start - 2, 0):start], line[end:end + 2]
            if before[-1:].isalpha() or re.fullmatch(r"[A-Za-z]-", before) or re.fullmatch(r"-[A-Za-z]", after):
                continue  # part of a name, as in "pcre2", "below-half-threshold-3200" or "40-tsan"
            if not any(low <= start and end <= high for low, high in covered):
                found.append((number, match.group(0), line.strip()))
    return found


def comparisons(text):
    """[(line number, word, line)] for each comparative word or figure in words of the prose that
    PHRASES does not cover, and each measured figure with its unit, inline code included."""
    found = []
    with_code = text
    for pattern in (GENERATED, FENCE, COMMENT, LINK_TARGET):
        with_code = blanked(with_code, pattern)
    for number, line in enumerate(with_code.split("\n"), 1):
        covered = [match.span() for pattern in _PHRASES for match in pattern.finditer(line)]
        found += [(number, match.group(0), line.strip()) for match in MEASURE.finditer(line)
                  if not any(low <= match.start() and match.end() <= high for low, high in covered)]
    for number, line in enumerate(prose(text).split("\n"), 1):
        covered = [match.span() for pattern in _PHRASES for match in pattern.finditer(line)]
        for pattern in (COMPARATIVE, NUMBER_WORDS):
            for match in pattern.finditer(line):
                start, end = match.span()
                if not any(low <= start and end <= high for low, high in covered):
                    found.append((number, match.group(0), line.strip()))
    return sorted(found)


def main(arguments):
    root = arguments[0] if arguments else os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    failures = []
    for path in markdown_documents(root):
        if path in GENERATED_DOCUMENTS:
            continue
        with open(os.path.join(root, path), encoding="utf-8") as file:
            text = file.read().replace("\r\n", "\n")
        for number, numeral, line in figures(text, path):
            failures.append("%s:%d: %s typed by hand in \"%s\"" % (path, number, numeral, line))
        if path in COMPARING:
            for number, word, line in comparisons(text):
                failures.append("%s:%d: \"%s\" compares by hand in \"%s\"" % (path, number, word, line))
    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        print("%d figures or comparisons typed by hand: make them a generated block "
              "(tools/documents/write_documents.py, tools/render/verdicts.py); a number that is no measurement "
              "goes into ALLOWED of tests/documents/prose_figures.py with its reason, a phrase that compares "
              "no technique into PHRASES" % len(failures))
        return 1
    print("no figure typed by hand in the prose of any Markdown document, no comparison in the guide's")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
