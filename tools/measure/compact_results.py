"""Committed results in fewer lines, every figure the documents print kept.

A Google Benchmark run (run.json, threads.json, each run of boost_regex_block_cache.json) keeps, for
each family of repetitions, the aggregates the benchmark wrote (mean, median, stddev, cv) and two
more in the same shape, "min" and "max": the lowest and the highest of the repetitions' real_time,
cpu_time and every counter. The repetitions themselves are dropped, except the counters a reader
pools over rows (the threads' start skew), which stay as lists in one "each_repetition" entry. A
family without aggregates (a single repetition) and an entry that failed are kept as they are.
Every other key, code_commit and provenance among them, is left as it is.

The text is JSON with one top-level key a line, a container on one line when it fits WIDTH, and a
list of records (objects of scalars and of lists or objects of scalars) one element a line.

    python3 -m tools.measure.compact_results FILE...     compacts each file in place

Readers take a run compacted or not through families(): for each family its aggregates by name,
"min" and "max" among them, computed from the repetitions of a run that is not compacted.
"""

import json
import statistics
import sys

WIDTH = 100
SPREAD = ("min", "max")
EACH = "each_repetition"
# Counters a reader takes over the repetitions of several rows at once: a family's own figures
# cannot give them (threads_table.timing_note: the median start skew of every threaded repetition).
POOLED = ("start_skew_us",)
# Numbers of an entry that say which run it is, not what it measured.
STRUCTURE = {"family_index", "per_family_instance_index", "repetitions", "repetition_index", "threads",
             "iterations"}


def _family(entry):
    return entry.get("run_name", entry.get("name"))


def _is_benchmark_list(value):
    return isinstance(value, list) and bool(value) and all(
        isinstance(entry, dict) and "run_type" in entry and "name" in entry for entry in value)


def _measured(entry):
    """The names of the figures an entry measured: real_time, cpu_time and the counters."""
    return [key for key, value in entry.items()
            if key not in STRUCTURE and isinstance(value, (int, float)) and not isinstance(value, bool)]


def _summaries(family, repetitions, like):
    """The "min" and "max" entries (and the pooled counters' lists) of a family's `repetitions`,
    shaped as its aggregate entry `like`."""
    made = []
    figures = [key for key in _measured(repetitions[0]) if all(key in entry for entry in repetitions)]
    for name, pick in (("min", min), ("max", max)):
        # The aggregate's keys in its order, its figures those of the repetitions.
        entry = {key: value for key, value in like.items() if key in figures or key not in _measured(like)}
        entry.update(name=family + "_" + name, run_name=family, aggregate_name=name)
        entry.update({key: pick(rep[key] for rep in repetitions) for key in figures})
        made.append(entry)
    pooled = [key for key in POOLED if all(key in entry for entry in repetitions)]
    if pooled:
        entry = {key: like[key] for key in ("family_index", "per_family_instance_index", "run_type", "repetitions",
                                            "threads") if key in like}
        entry.update(name=family + "_" + EACH, run_name=family, aggregate_name=EACH)
        entry.update({key: [rep[key] for rep in repetitions] for key in pooled})
        made.append(entry)
    return made


def compact_benchmarks(benchmarks):
    """A run's "benchmarks" list compacted: see the module's comment. Entries keep their order; a
    family's "min", "max" and "each_repetition" follow its last aggregate."""
    repetitions, aggregates = {}, {}
    for entry in benchmarks:
        if entry.get("error_occurred"):
            continue
        if entry.get("run_type") == "aggregate":
            aggregates.setdefault(_family(entry), []).append(entry)
        elif entry.get("run_type") == "iteration":
            repetitions.setdefault(_family(entry), []).append(entry)
    # The benchmark's own aggregates of each family; a family with them and repetitions is summarised.
    written = {family: [entry for entry in entries if entry.get("aggregate_name") not in SPREAD + (EACH,)]
               for family, entries in aggregates.items()}
    summarised = {family for family in repetitions if written.get(family)}
    last = {id(written[family][-1]): family for family in summarised}
    compacted = []
    for entry in benchmarks:
        family = _family(entry)
        if family in summarised and not entry.get("error_occurred"):
            if entry.get("run_type") == "iteration":
                continue
            if entry.get("aggregate_name") in SPREAD + (EACH,):
                continue  # made again from the repetitions
        compacted.append(entry)
        if id(entry) in last:
            like = next((e for e in written[family] if e.get("aggregate_name") == "median"), entry)
            compacted += _summaries(family, repetitions[family], like)
    return compacted


def compact(data):
    """`data` (a results file's JSON) with every Google Benchmark run in it compacted; any other key
    as it was. Compacting a compacted file changes nothing."""
    if isinstance(data, dict):
        return {key: compact_benchmarks(value) if key == "benchmarks" and _is_benchmark_list(value)
                else compact(value) if key != "provenance" else value
                for key, value in data.items()}
    if isinstance(data, list):
        return [compact(value) for value in data]
    return data


def families(benchmarks):
    """{family: {aggregate name: entry}} of a run compacted or not, in run order, failed entries left
    out. A family measured once, or without aggregates, has its "median", "min" and "max" worked out
    from its repetitions, as the aggregates would be."""
    found, lone = {}, {}
    for entry in compact_benchmarks(benchmarks):
        if entry.get("error_occurred"):
            continue
        family = _family(entry)
        if entry.get("run_type") == "aggregate":
            found.setdefault(family, {})[entry.get("aggregate_name")] = entry
        elif entry.get("run_type", "iteration") == "iteration":
            found.setdefault(family, {})
            lone.setdefault(family, []).append(entry)
    for family, repetitions in lone.items():
        median = {key: value for key, value in repetitions[0].items() if key not in _measured(repetitions[0])}
        median.update({key: statistics.median(rep[key] for rep in repetitions)
                       for key in _measured(repetitions[0]) if all(key in rep for rep in repetitions)})
        median["aggregate_name"] = "median"
        found[family]["median"] = median
        for entry in _summaries(family, repetitions, median):
            found[family][entry["aggregate_name"]] = entry
    return found


def _record(value):
    """Whether `value` is an object or list of scalars and of objects or lists of scalars."""
    def scalars(inner):
        items = inner.values() if isinstance(inner, dict) else inner
        return all(not isinstance(item, (dict, list)) for item in items)

    if not isinstance(value, (dict, list)):
        return False
    items = value.values() if isinstance(value, dict) else value
    return all(not isinstance(item, (dict, list)) or scalars(item) for item in items)


def _inline(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def _text(value, indent, prefix, top=False):
    """`value` written at `indent` spaces after `prefix` (its key), without a trailing comma."""
    inline = _inline(value)
    if not isinstance(value, (dict, list)) or not value or (
            not top and indent + len(prefix) + len(inline) + 1 <= WIDTH):
        return inline
    inner = " " * (indent + 2)
    if isinstance(value, dict):
        items = [inner + _inline(key) + ": " + _text(item, indent + 2, _inline(key) + ": ")
                 for key, item in value.items()]
        opening, closing = "{", "}"
    else:
        records = all(_record(item) for item in value)
        items = [inner + (_inline(item) if records else _text(item, indent + 2, "")) for item in value]
        opening, closing = "[", "]"
    return opening + "\n" + ",\n".join(items) + "\n" + " " * indent + closing


def dump(data):
    """The text of a results file: one top-level key a line, what fits on a line on one, a list of
    records one element a line. Keys keep their order; the same data give the same text."""
    return _text(data, 0, "", top=True) + "\n"


def compact_file(path):
    """Compacts the results file at `path` in place."""
    with open(path, encoding="utf-8") as file:
        data = json.load(file)
    text = dump(compact(data))
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)


def main(arguments):
    if not arguments or any(argument.startswith("-") for argument in arguments):
        sys.exit(__doc__)
    for path in arguments:
        compact_file(path)


if __name__ == "__main__":
    main(sys.argv[1:])
