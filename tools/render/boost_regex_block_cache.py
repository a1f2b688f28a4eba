"""The Boost.Regex block-cache experiment (scripts/boost-regex-block-cache.sh) as one Markdown table:
a line a run, in the order taken, with its build, round and the load average before it, then for
each thread count the median prices per second, the efficiency and the processor time per price as
a multiple of one thread's (threads_table.labelled_lines). The findings page's copy is written by
documents/write_documents.py from table().

    python3 -m tools.render.boost_regex_block_cache bench/companion/results/boost_regex_block_cache.json
"""

import json
import sys

from tools.render import threads_table
from tools.render.number_formats import fixed


def table(results):
    runs = results["runs"]
    if not runs:
        raise ValueError("the experiment holds no run")
    counts = threads_table.thread_counts(threads_table.medians(runs[0]))
    lines = [f"Each cell: median prices per second over all threads (efficiency; processor time per price "
             f"as a multiple of one thread's), {results['repetitions']} repetitions.", ""]
    lines += threads_table.header_lines("Build, run, load average", counts)
    text = "\n".join(lines) + "\n"
    for run in runs:
        text += threads_table.labelled_lines(run, f"{run['build']}, {run['round']}, {fixed(run['load_average'], 2)}")
    return text


def main():
    with open(sys.argv[1], encoding="utf-8") as source:
        sys.stdout.write(table(json.load(source)))


if __name__ == "__main__":
    main()
