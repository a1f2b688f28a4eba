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
from tools.measure import companion_inputs, companion_rows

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
     r"\bthose four\b|\bthe three Qi entries\b",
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
    # Comments and link titles are read too: a reader of the source or of a tooltip reads them.
    for pattern in (GENERATED, FENCE, re.compile(r"<!-- generated: .*? -->"), re.compile(r"\]\([^)\s]*"),
                    re.compile(r"^\[[^\]]+\]:\s*\S+", re.MULTILINE), re.compile(r"<https?://[^>]*>|https?://\S+")):
        with_code = blanked(with_code, pattern)
    for number, line in enumerate(with_code.split("\n"), 1):
        covered = [match.span() for pattern in _PHRASES for match in pattern.finditer(line)]
        found += [(number, match.group(0), line.strip()) for match in MEASURE.finditer(line)
                  if not any(low <= match.start() and match.end() <= high for low, high in covered)]
    for number, line in enumerate(counted_text(text).split("\n"), 1):
        covered = [match.span() for pattern in _PHRASES for match in pattern.finditer(line)]
        for pattern in (COMPARATIVE, NUMBER_WORDS):
            for match in pattern.finditer(line):
                start, end = match.span()
                if not any(low <= start and end <= high for low, high in covered):
                    found.append((number, match.group(0), line.strip()))
    return sorted(found)


COUNT_WORDS = {"one": 1, "two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7, "eight": 8, "nine": 9,
               "ten": 10, "eleven": 11, "twelve": 12, "thirteen": 13, "fourteen": 14, "fifteen": 15, "sixteen": 16,
               "seventeen": 17, "eighteen": 18, "nineteen": 19, "twenty": 20}
COUNT = r"(?P<count>\d+|%s)" % "|".join(COUNT_WORDS)


def counted_sets():
    """(noun, the count the manifests give): the sets of rows and inputs a page may count. A count
    that names a whole set ("the four regex engines", "all 25 rows", "of seventeen techniques")
    must be the manifests' count: a set that a qualifier narrows is written without the number."""
    rows = companion_rows.rows()
    regex = [row for row in rows if row["family"] == "regular expressions"]
    return [
        (r"techniques|rows|companion rows", len(rows)),
        (r"Xpressive rows", sum(row["library_name"] == "Boost.Xpressive" for row in rows)),
        (r"Spirit rows", sum(row["family"] == "Spirit" for row in rows)),
        (r"Qi entries", sum(row["notations"] == "qi_entry" for row in rows)),
        (r"regex rows", len(regex)),
        (r"regex engines|regular expression engines", len({row["library_name"] for row in regex})),
        (r"grammar libraries", len({row["library_name"] for row in rows if row["family"] == "grammar libraries"})),
        (r"number converters", sum(row["family"] == "number converters" for row in rows)),
        (r"reentrant rows", sum(not row.get("not_reentrant") for row in rows)),
        (r"inputs", len(companion_inputs.names())),
        (r"single texts|single inputs", len(companion_inputs.in_set("single"))),
    ]


# The prose a count or a multiple is looked for in: what prose() leaves, and comments and link
# titles too, which a reader of the page's source or a tooltip reads as well.
def counted_text(text):
    for pattern in (GENERATED, FENCE, INLINE_CODE, HEADING_ANCHOR):
        text = blanked(text, pattern)
    text = re.sub(r"\]\(([^)\s]*)", lambda match: "](" + " " * len(match.group(1)), text)
    for pattern in (re.compile(r"^\[[^\]]+\]:\s*\S+", re.MULTILINE), re.compile(r"<https?://[^>]*>|https?://\S+"),
                    re.compile(r"<!-- generated: .*? -->")):
        text = blanked(text, pattern)
    return text


def counts(text, sets=None):
    """[(line number, phrase, why)] for each count of a whole set in the prose (comments and link
    titles too, a phrase that wraps as well) that the manifests contradict."""
    sets = counted_sets() if sets is None else sets
    nouns = "|".join("(?:%s)" % noun.replace(" ", r"\s+") for noun, _ in sets)
    pattern = re.compile(r"\b(?:the|all|all the|of|of the)\s+%s\s+(?P<noun>%s)\b" % (COUNT, nouns), re.IGNORECASE)
    prose_text = counted_text(text)
    found = []
    for match in pattern.finditer(prose_text):
        count = match["count"].lower()
        count = int(count) if count.isdigit() else COUNT_WORDS[count]
        noun = re.sub(r"\s+", " ", match["noun"])
        expected = next(value for name, value in sets if re.fullmatch(name, noun, re.IGNORECASE))
        if count != expected:
            found.append((prose_text.count("\n", 0, match.start("count")) + 1, re.sub(r"\s+", " ", match.group(0)),
                          "the manifests hold %d %s" % (expected, noun)))
    return found


# A comparison by a multiple ("twice as fast", "ten times cheaper", "3× faster"): on any page it
# stands only as the words of a claim, which tests it on the results (write_documents.CLAIMS).
_TIMES = r"(?:\d[\d.,]*|%s|a hundred|a thousand|hundreds of|thousands of|several|many|a few|some)" % "|".join(
    COUNT_WORDS)
MULTIPLE = re.compile(
    r"\b(?:twice|thrice|half|%s(?: or more)? times)\s+(?:as\s+\w+|(?:\w+er|more|less|fewer)\b)|"
    r"\b%s\s?×\s*(?:\w+er|more|less|fewer)\b|\b(?:an? |\w+ )?orders? of magnitude\b" % (_TIMES, _TIMES),
    re.IGNORECASE)
# (document, phrase, reason): a multiple that compares no two things the results measure.
NOT_MEASURED = [
    ("README.md", "many times slower", "unoptimised code against the Release build: the reason for a default, "
                                       "no row's figure"),
]


def claimed_words(root, document):
    """The words of every claim that write_documents.CLAIMS tests on the document."""
    from tools.documents import write_documents
    words = []
    for entry in write_documents.CLAIMS:
        for claim in entry.claims(root):
            where, said = (claim[0], claim[1]) if len(claim) == 3 else (entry.document, claim[0])
            if where == document:
                words.append(said)
    return words


def multiples(text, document, claimed):
    """[(line number, phrase)] for each comparison by a multiple that no claim's words hold."""
    found = []
    allowed = [phrase for where, phrase, _ in NOT_MEASURED if where == document]
    prose_text = counted_text(text)
    for match in MULTIPLE.finditer(prose_text):
        phrase = re.sub(r"\s+", " ", match.group(0))
        if not any(phrase in re.sub(r"\s+", " ", words) for words in claimed) and phrase not in allowed:
            found.append((prose_text.count("\n", 0, match.start()) + 1, phrase))
    return found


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
        for number, phrase, why in counts(text):
            failures.append("%s:%d: \"%s\": %s" % (path, number, phrase, why))
        for number, phrase in multiples(text, path, claimed_words(root, path)):
            failures.append("%s:%d: \"%s\" compares by a multiple that no claim tests (tools/documents)"
                            % (path, number, phrase))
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
