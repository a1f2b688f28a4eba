"""Writes every generated block of the documents from the committed results, or checks them. Run
from the repository's root:

    python3 -m tools.documents.write_documents                 rewrites every block (no measuring;
                                                               under a second)
    python3 -m tools.documents.write_documents --check [WHAT] [--build=DIR]
                                                               fails naming each block that differs
                                                               from what the results give (WHAT =
                                                               text), or each results file whose
                                                               code changed since it was measured
                                                               or that lacks a row or an input of
                                                               the manifests (WHAT = provenance,
                                                               objects compared in the build DIR,
                                                               build/release unless told); both by
                                                               default
    python3 -m tools.documents.write_documents --list          the blocks, their documents and
                                                               results

A block is one entry of BLOCKS: its name (the marker's), the document, the results files it is drawn
from and a function from the repository's root to its Markdown. What the prose around the blocks
says in words is tested on the same results (CLAIMS: companion_claims.py, page_claims.py, with the
words' intervals in claim_words.py): each claim quotes its sentence, and the text check fails when
the document no longer holds the quote (quoted_words.py) or the results no longer bear it out. The renderers live in tools/render/
and only return Markdown: this is the one program that writes a block. The results files
and how each is measured are listed in measure/results_provenance.RESULTS_FILES; each keeps a record of the code it
measured. Exit status: 0, 1 on a difference, 77 when some check could not be made and nothing failed.
"""

import functools
import textwrap
import json
import os
import sys

from tools.documents import companion_claims, document_blocks, page_claims, quoted_words
from tools.measure import call_budget_check, results_provenance
from tools.render import (ablation_table, boost_regex_block_cache, build_cost_tables, call_cost_table, ci_times,
                          companion_tables, inputs_table,
                          latency_table, prices_file_tally, threads_table, rows_table, toolchain_tables, verdicts)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
COMPANION_README = "bench/companion/README.md"
COMPANION_TABLES = "bench/companion/tables.md"
ROW_LIST = verdicts.ROW_LIST
INPUT_LIST = "bench/companion/workloads/inputs.json"
RUN = "bench/companion/results/run.json"
COUNTS = "bench/companion/results/instructions.json"
PRICES_FILE = "bench/companion/results/prices_file.json"
TOOLCHAINS = "docs/results/toolchains.json"
EXACTNESS = "docs/results/exactness.json"
CI_TIMES = "docs/results/ci_times.json"
BUILD_COST = "bench/companion/results/build_cost.json"
THREADS = "bench/companion/results/threads.json"
LATENCY = "bench/companion/results/latency.json"
BLOCK_CACHE = "bench/companion/results/boost_regex_block_cache.json"
FINDINGS = "docs/findings.md"
ABLATION = "bench/companion/results/ablation.json"


def read_json(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as file:
        return json.load(file)


@functools.lru_cache(maxsize=None)
def companion(root):
    return companion_tables.load(root)


def companion_rows_table(root):
    return rows_table.table(os.path.join(root, ROW_LIST))


def companion_inputs_table(root):
    return inputs_table.table(os.path.join(root, INPUT_LIST))


def results_table(root):
    results = companion(root)
    return companion_tables.markdown_table(results.techniques, companion_tables.every_input(results), results.rows)


def pick_table(root):
    results = companion(root)
    return companion_tables.relative_table(results.techniques, results.rows)


def tape_table(root):
    results = companion(root)
    return companion_tables.tape_table(results.techniques, results.rows)


@functools.lru_cache(maxsize=None)
def verdict_data(root):
    return verdicts.load(root, companion(root))


def verdict(name):
    """The block of verdicts.NAME: its sentences, wrapped as the prose around them."""
    def render(root):
        return textwrap.fill(getattr(verdicts, name)(verdict_data(root)), width=99, break_long_words=False,
                             break_on_hyphens=False)
    return render


def decision_table(root):
    return verdicts.decision_table(verdict_data(root))


def standing_table(root):
    return verdicts.standing_table(verdict_data(root))


def first_screen(root):
    return verdicts.first_screen(verdict_data(root))


def block_cache_reading(root):
    return textwrap.fill(verdicts.block_cache_reading(read_json(root, BLOCK_CACHE)), width=99,
                         break_long_words=False, break_on_hyphens=False)


def key_figures(root):
    return companion_tables.key_figures(companion(root), read_json(root, TOOLCHAINS))


def companion_run(root):
    return companion_tables.run_description(companion(root))


def tally_block(root):
    return prices_file_tally.table(read_json(root, PRICES_FILE))


def toolchain_method(root):
    return toolchain_tables.method(read_json(root, TOOLCHAINS))


def toolchain_table(root):
    return toolchain_tables.table(read_json(root, TOOLCHAINS))


def toolchain_machine(root):
    return toolchain_tables.machine(read_json(root, TOOLCHAINS))


def sample_report(root):
    return toolchain_tables.sample_report(read_json(root, TOOLCHAINS))


def toolchain_summary(root):
    return toolchain_tables.summary(read_json(root, TOOLCHAINS))


def call_costs(root):
    return call_cost_table.table(root)


def ci_times_table(root):
    return ci_times.table(read_json(root, CI_TIMES))


def build_cost_page(root):
    return build_cost_tables.tables(read_json(root, BUILD_COST))


def build_cost_pick(root):
    return build_cost_tables.pick_table(read_json(root, BUILD_COST))


def threads(root):
    return threads_table.threads_table_markdown(read_json(root, THREADS))


def latency(root):
    return latency_table.table(read_json(root, LATENCY), read_json(root, COUNTS))


def ablation(root):
    return ablation_table.block(read_json(root, ABLATION))


def ablation_verdicts(root):
    return ablation_table.verdicts(read_json(root, ABLATION))


def block_cache_experiment(root):
    return boost_regex_block_cache.table(read_json(root, BLOCK_CACHE))


def exactness_report(root):
    return read_json(root, EXACTNESS)["report"]


class Block:
    def __init__(self, name, document, results, render):
        self.name, self.document, self.results, self.render = name, document, results, render


# Everything a verdict reads: the companion's results and the list of rows with their families.
VERDICT_RESULTS = [RUN, COUNTS, BUILD_COST, THREADS, LATENCY, PRICES_FILE, EXACTNESS, ROW_LIST, INPUT_LIST]

BLOCKS = [
    Block("decision table", COMPANION_README, VERDICT_RESULTS, decision_table),
    Block("standing of each row", COMPANION_README, VERDICT_RESULTS, standing_table),
    Block("pick per kind of user", "README.md", VERDICT_RESULTS, first_screen),
    Block("verdicts: feed handler", COMPANION_README, VERDICT_RESULTS, verdict("feed_handler")),
    Block("verdicts: grammar", COMPANION_README, VERDICT_RESULTS, verdict("grammar")),
    Block("verdicts: regex", COMPANION_README, VERDICT_RESULTS, verdict("regex")),
    Block("verdicts: written well", COMPANION_README, [ABLATION], ablation_verdicts),
    Block("verdicts: build", COMPANION_README, VERDICT_RESULTS, verdict("build")),
    Block("verdicts: threads", COMPANION_README, VERDICT_RESULTS, verdict("threads")),
    Block("verdicts: latency", COMPANION_README, VERDICT_RESULTS, verdict("latency")),
    Block("companion rows", COMPANION_TABLES, [ROW_LIST], companion_rows_table),
    Block("companion inputs", COMPANION_README, [INPUT_LIST], companion_inputs_table),
    Block("prices file tally", COMPANION_README, [PRICES_FILE], tally_block),
    Block("what to pick", COMPANION_TABLES, [RUN, COUNTS], pick_table),
    Block("what to pick: build", COMPANION_TABLES, [BUILD_COST], build_cost_pick),
    Block("tape rates", COMPANION_TABLES, [RUN], tape_table),
    Block("companion key figures", COMPANION_TABLES, [RUN, COUNTS, TOOLCHAINS, INPUT_LIST], key_figures),
    Block("companion run", COMPANION_TABLES, [RUN, COUNTS], companion_run),
    Block("companion results", COMPANION_TABLES, [RUN, COUNTS, INPUT_LIST], results_table),
    Block("threads table", COMPANION_TABLES, [THREADS], threads),
    Block("latency table", COMPANION_TABLES, [LATENCY, COUNTS], latency),
    Block("findings: instructions a nanosecond", FINDINGS, VERDICT_RESULTS, verdict("engine_rates")),
    Block("findings: boost regex threads", FINDINGS, VERDICT_RESULTS, verdict("boost_regex_threads")),
    Block("boost regex experiment", FINDINGS, [BLOCK_CACHE], block_cache_experiment),
    Block("ablation", FINDINGS, [ABLATION], ablation),
    Block("boost regex experiment reading", FINDINGS, [BLOCK_CACHE], block_cache_reading),
    Block("sample report", "README.md", [TOOLCHAINS], sample_report),
    Block("call costs", "docs/maintainers.md", [call_cost_table.BUDGET], call_costs),
    Block("ci times", "docs/maintainers.md", [CI_TIMES], ci_times_table),
    Block("toolchain summary", "README.md", [TOOLCHAINS], toolchain_summary),
    Block("toolchain method", "docs/toolchains.md", [TOOLCHAINS], toolchain_method),
    Block("toolchain table", "docs/toolchains.md", [TOOLCHAINS], toolchain_table),
    Block("toolchain machine", "docs/toolchains.md", [TOOLCHAINS], toolchain_machine),
    Block("exactness report", "docs/exactness.md", [EXACTNESS], exactness_report),
    Block("build cost tables", "docs/build_cost.md", [BUILD_COST], build_cost_page),
]


class Claims:
    """Sentences of a document said in words, each with a test on the results that bears it out."""

    def __init__(self, document, results, claims):
        self.document, self.results, self.claims = document, results, claims


CLAIMS = [
    Claims("README.md", [TOOLCHAINS], lambda root: companion_claims.toolchain_claims(read_json(root, TOOLCHAINS))),
    Claims("docs/windows.md", [TOOLCHAINS], lambda root: companion_claims.wine_claims(read_json(root, TOOLCHAINS))),
    Claims("docs/methods.md", [RUN, COUNTS, TOOLCHAINS],
           lambda root: companion_claims.methods_claims(companion(root), read_json(root, TOOLCHAINS))),
    Claims("docs/exactness.md", [EXACTNESS], lambda root: page_claims.exactness_claims(read_json(root, EXACTNESS))),
    Claims("docs/build_cost.md", [BUILD_COST], lambda root: page_claims.build_cost_claims(read_json(root, BUILD_COST))),
    Claims("docs/toolchains.md", [TOOLCHAINS],
           lambda root: page_claims.toolchain_page_claims(read_json(root, TOOLCHAINS))),
    Claims("fuzz/README.md", ["fuzz/field_corpus"], page_claims.fuzz_claims),
]


def claims_not_borne_out(root, claims=None, texts=None):
    """The failures of the claims: a quote its document no longer holds, or words the results no
    longer bear out. `texts` stands in for documents as read from `root`, {document: text}."""
    failures = []
    texts = texts or {}
    for entry in CLAIMS if claims is None else claims:
        try:
            tested = entry.claims(root)
        except Exception as error:  # any fault in the results files: say which, do not stop the check
            failures.append("%s: its words cannot be tested on %s: %s: %s"
                            % (entry.document, " and ".join(entry.results), type(error).__name__, error))
            continue
        for claim in tested:
            # (words, holds) for a sentence of the entry's document, (document, words, holds) elsewhere.
            document, words, holds = claim if len(claim) == 3 else (entry.document,) + tuple(claim)
            text = texts.get(document) or document_blocks.read(os.path.join(root, document))
            if not quoted_words.says(text, words):
                failures.append("%s no longer says \"%s\" (reworded, moved or gone): write its claim "
                                "(tools/documents) anew with the sentence" % (document, words))
            elif not holds:
                failures.append("%s says \"%s\", which %s no longer bear out (tools/documents): reword it"
                                % (document, words, " and ".join(entry.results)))
    return failures


def rendered(block, root):
    text = block.render(root)
    return text if text.endswith("\n") else text + "\n"


def documents(root, blocks):
    """{document: text} for every document that holds a block."""
    return {block.document: document_blocks.read(os.path.join(root, block.document)) for block in blocks}


def write(root, blocks):
    """Rewrites every block, or none when a document lacks the markers of one."""
    texts = documents(root, blocks)
    changed = set()
    for block in blocks:
        try:
            new = document_blocks.replace(texts[block.document], block.name, rendered(block, root))
        except document_blocks.MarkerError as error:
            sys.exit("write_documents: %s %s; nothing written" % (block.document, error))
        if new != texts[block.document]:
            texts[block.document] = new
            changed.add(block.document)
    for document in sorted(changed):
        with open(os.path.join(root, document), "w", encoding="utf-8", newline="") as file:
            file.write(texts[document])
        print("wrote %s" % document)
    if blocks is BLOCKS:
        for failure in claims_not_borne_out(root):
            print("WARNING: " + failure)


def check_text(root, blocks):
    """The failures, one line each: a block that differs, has no markers, or that no entry writes."""
    failures = []
    texts = documents(root, blocks)
    for block in blocks:
        where = "%s, block %r" % (block.document, block.name)
        try:
            committed = document_blocks.body(texts[block.document], block.name)
            generated = rendered(block, root)
        except document_blocks.MarkerError as error:
            failures.append("%s: %s" % (where, error))
            continue
        except Exception as error:  # any fault in the results files: say which, do not stop the check
            failures.append("%s cannot be written from %s: %s: %s"
                            % (where, " and ".join(block.results), type(error).__name__, error))
            continue
        if committed != generated:
            failures.append("%s differs from what %s give; %s" % (
                where, " and ".join(block.results), document_blocks.first_difference(committed, generated)))
    if blocks is BLOCKS:
        failures += claims_not_borne_out(root)
    known = {(block.document, block.name) for block in blocks}
    for document in markdown_documents(root):
        text = texts.get(document) or document_blocks.read(os.path.join(root, document))
        for name in document_blocks.names(text):
            if (document, name) not in known:
                failures.append("%s, block %r: no entry of write_documents.py writes it" % (document, name))
        for marker in document_blocks.look_alikes(text):
            failures.append("%s: %r looks like the marker of a generated block, but nothing writes or checks "
                            "it: make it a block, or no marker" % (document, marker))
    return failures


def markdown_documents(root):
    """Every Markdown file of the repository, outside build trees and hidden folders."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".") and not d.startswith("build"))
        found += [os.path.relpath(os.path.join(folder, f), root) for f in sorted(files) if f.endswith(".md")]
    return found


def check_provenance(root, build=results_provenance.build_record.BUILD, notes=None):
    """(failures, skipped) of the results against their code, with the build in `build`; what the
    check could not compare (another toolchain, rows this build leaves out) is added to `notes`."""
    failures, skipped = list(call_budget_check.failures(root)), []
    failures += ["%s: %s" % (ABLATION, message) for message in ablation_table.rows_not_fastest(read_json(root, ABLATION))]
    builds, said = {}, []
    for results in sorted(results_provenance.RESULTS_FILES):
        state, message = results_provenance.check(root, results, builds, build, said)
        if state == "failed":
            failures.append(message)
        elif state == "skipped":
            skipped.append(message)
    if notes is not None:
        notes += results_provenance.unique(said)
    return failures, skipped


def main(arguments):
    if arguments[:1] == ["--list"]:
        for block in BLOCKS:
            print("%-24s %-28s %s" % (block.name, block.document, ", ".join(block.results)))
        return 0
    if arguments[:1] != ["--check"]:
        if arguments:
            sys.exit(__doc__)
        write(ROOT, BLOCKS)
        return 0
    build = [argument.split("=", 1)[1] for argument in arguments if argument.startswith("--build=")]
    arguments = [argument for argument in arguments if not argument.startswith("--build=")]
    what = arguments[1] if len(arguments) > 1 else "all"
    if what not in ("all", "text", "provenance"):
        sys.exit(__doc__)
    failures, skipped, notes = [], [], []
    if what in ("all", "text"):
        failures += check_text(ROOT, BLOCKS)
    if what in ("all", "provenance"):
        more_failures, skipped = check_provenance(ROOT, build[-1] if build else results_provenance.build_record.BUILD,
                                                  notes)
        failures += more_failures
    for note in notes:
        print("NOTE: " + note)
    for failure in failures:
        print("FAILED: " + failure)
    for message in skipped:
        print("SKIPPED: " + message)
    if failures:
        print("%d failed. After a deliberate change to the results: python3 -m tools.documents.write_documents; "
              "after a change to measured code: measure anew (docs/methods.md, "
              "\"Regenerating every figure\")." % len(failures))
        return 1
    if skipped:
        return results_provenance.SKIPPED
    print("every generated block matches the committed results%s" % (
        "" if what == "text" else ", and every results file its code"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
