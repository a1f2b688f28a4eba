"""The compacting of committed results: a Google Benchmark run with repetitions keeps its
aggregates plus min and max, drops the repetitions, changes nothing twice; the text is one record
a line and still stamps; the readers give the same figures from a run compacted or not."""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import unittest

from tools.measure import compact_results, remeasure, results_provenance
from tools.render import boost_regex_block_cache, threads_table

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def family(name, index, real_times, unit="ns", **counters):
    """A family as Google Benchmark writes it with repetitions: each repetition, then mean, median,
    stddev and cv of every figure."""
    count = len(real_times)
    shared = {"family_index": index, "per_family_instance_index": 0, "run_name": name, "repetitions": count,
              "threads": 1}
    columns = dict(real_time=real_times, cpu_time=[t + 1 for t in real_times], **counters)
    entries = [dict(shared, name=name, run_type="iteration", repetition_index=i, iterations=100,
                    time_unit=unit, **{key: values[i] for key, values in columns.items()}) for i in range(count)]
    for aggregate, of in (("mean", statistics.mean), ("median", statistics.median), ("stddev", statistics.stdev),
                          ("cv", lambda v: statistics.stdev(v) / statistics.mean(v) if any(v) else 0.0)):
        entries.append(dict(shared, name=name + "_" + aggregate, run_type="aggregate", aggregate_name=aggregate,
                            aggregate_unit="percentage" if aggregate == "cv" else "time", iterations=count,
                            time_unit=unit, **{key: of(values) for key, values in columns.items()}))
    return entries


def threaded(technique, index, threads, rates, skews):
    """A threaded row's family: a round of a million prices, in ms."""
    return family("%s/tape/threads:%d/manual_time" % (technique, threads), index, [1e9 / rate for rate in rates], "ms",
                  items_per_second=rates, cpu_ns_per_price=[1e9 / rate * threads for rate in rates],
                  start_skew_us=skews)


FAILED = {"name": "slow/mix", "run_name": "slow/mix", "run_type": "iteration", "error_occurred": True,
          "error_message": "differs", "repetitions": 3, "repetition_index": 0}
ONCE = {"name": "once/mix", "run_name": "once/mix", "run_type": "iteration", "repetitions": 1, "threads": 1,
        "iterations": 5, "real_time": 7.0, "cpu_time": 7.5, "time_unit": "ns"}
RUN = {"code_commit": "a" * 40, "context": {"date": "2027-01-01T00:00:00+00:00", "load_avg": [0.5, 0.4, 0.3]},
       "benchmarks": family("fast/mix", 0, [3.0, 1.0, 2.0], items_per_second=[30.0, 10.0, 20.0])
       + [FAILED, ONCE] + family("hand_written/mix", 2, [5.0, 4.0, 9.0, 6.0]),
       "remeasured": [{"rows": ["fast"]}], "provenance": {"code": {"a.cpp": "hash"}, "rows": {"fast": ["a.cpp"]}}}
THREADS = {"context": {"load_avg": [1.0], "date": "2027-01-01T00:00:00+00:00", "num_cpus": 4},
           "benchmarks": threaded("hand_written", 0, 1, [1.0e7, 1.2e7, 1.1e7], [0.0, 0.0, 0.0])
           + threaded("hand_written", 1, 2, [2.0e7, 2.2e7, 1.9e7], [3.0, 40.0, 5.0])
           + threaded("boost_regex", 2, 1, [4.0e6, 5.0e6, 4.5e6], [0.0, 0.0, 0.0])
           + threaded("boost_regex", 3, 2, [6.0e6, 3.0e6, 7.0e6], [9.0, 2.0, 1.0])}


def by_name(benchmarks):
    return {entry["name"]: entry for entry in benchmarks}


class CompactingARun(unittest.TestCase):
    def test_aggregates_kept_with_min_and_max_and_the_repetitions_dropped(self):
        compacted = compact_results.compact(RUN)
        entries = by_name(compacted["benchmarks"])
        self.assertEqual([entry["run_type"] for entry in compacted["benchmarks"] if entry["name"] == "fast/mix"], [])
        for aggregate in ("mean", "median", "stddev", "cv"):
            self.assertEqual(entries["fast/mix_" + aggregate], by_name(RUN["benchmarks"])["fast/mix_" + aggregate])
        cases = [("fast/mix_min", {"real_time": 1.0, "cpu_time": 2.0, "items_per_second": 10.0}),
                 ("fast/mix_max", {"real_time": 3.0, "cpu_time": 4.0, "items_per_second": 30.0}),
                 ("hand_written/mix_min", {"real_time": 4.0, "cpu_time": 5.0}),
                 ("hand_written/mix_max", {"real_time": 9.0, "cpu_time": 10.0})]
        for name, figures in cases:
            with self.subTest(name):
                entry = entries[name]
                self.assertEqual({key: entry[key] for key in figures}, figures)
                self.assertEqual((entry["run_type"], entry["aggregate_name"], entry["run_name"], entry["repetitions"]),
                                 ("aggregate", name.rsplit("_", 1)[1], name.rsplit("_", 1)[0],
                                  by_name(RUN["benchmarks"])[entry["run_name"] + "_median"]["repetitions"]))
                self.assertNotIn("repetition_index", entry)

    def test_a_family_without_aggregates_and_a_failed_entry_stay_as_they_are(self):
        compacted = compact_results.compact(RUN)["benchmarks"]
        self.assertEqual([entry["name"] for entry in compacted],
                         ["fast/mix_" + a for a in ("mean", "median", "stddev", "cv", "min", "max")]
                         + ["slow/mix", "once/mix"]
                         + ["hand_written/mix_" + a for a in ("mean", "median", "stddev", "cv", "min", "max")])
        self.assertIn(FAILED, compacted)
        self.assertIn(ONCE, compacted)

    def test_every_other_key_is_left_as_it_was(self):
        compacted = compact_results.compact(RUN)
        self.assertEqual(list(compacted), list(RUN))
        for key in ("code_commit", "context", "remeasured", "provenance"):
            self.assertEqual(compacted[key], RUN[key])

    def test_compacting_twice_changes_nothing(self):
        for name, data in (("run", RUN), ("threads", THREADS), ("block cache", {"runs": [THREADS, RUN]})):
            with self.subTest(name):
                once = compact_results.compact(data)
                self.assertEqual(compact_results.compact(once), once)
                self.assertEqual(compact_results.dump(compact_results.compact(json.loads(compact_results.dump(once)))),
                                 compact_results.dump(once))

    def test_repetitions_measured_anew_beside_compacted_rows_are_compacted_in_turn(self):
        merged = dict(compact_results.compact(RUN))
        merged["benchmarks"] = [entry for entry in merged["benchmarks"] if not entry["name"].startswith("fast/")]
        merged["benchmarks"] += family("fast/mix", 0, [8.0, 6.0, 7.0], items_per_second=[1.0, 2.0, 3.0])
        entries = by_name(compact_results.compact(merged)["benchmarks"])
        self.assertEqual((entries["fast/mix_min"]["real_time"], entries["fast/mix_max"]["real_time"]), (6.0, 8.0))
        self.assertEqual(entries["hand_written/mix_max"]["real_time"], 9.0)

    def test_threaded_rows_keep_each_repetition_of_the_start_skew(self):
        entries = by_name(compact_results.compact(THREADS)["benchmarks"])
        pooled = entries["boost_regex/tape/threads:2/manual_time_" + compact_results.EACH]
        self.assertEqual(pooled["start_skew_us"], [9.0, 2.0, 1.0])
        self.assertEqual([key for key in pooled if isinstance(pooled[key], list)], ["start_skew_us"])
        self.assertEqual(entries["boost_regex/tape/threads:2/manual_time_max"]["start_skew_us"], 9.0)

    def test_the_runs_of_an_experiment_are_compacted_each(self):
        experiment = {"repetitions": 3, "runs": [dict(THREADS, build="release", round=1, load_average=0.5)]}
        compacted = compact_results.compact(experiment)
        self.assertEqual(compacted["runs"][0]["benchmarks"], compact_results.compact(THREADS)["benchmarks"])
        self.assertEqual(compacted["runs"][0]["build"], "release")


class ResultsText(unittest.TestCase):
    DATA = {"code_commit": "b" * 40, "short": {"a": [1, 2.5]},
            "rows": [{"technique": "t%d" % i, "input": "mix", "instructions": 1234.5678 + i, "note": "x" * 60}
                     for i in range(3)],
            "long": {"key %d" % i: "a value that takes room %d" % i for i in range(4)}, "empty": [],
            "provenance": {"code": {"x.cpp": "c" * 64}}}

    def test_one_key_a_line_records_one_a_line_and_what_fits_on_one(self):
        lines = compact_results.dump(self.DATA).splitlines()
        self.assertEqual(lines[:3], ["{", '  "code_commit": "%s",' % ("b" * 40), '  "short": {"a": [1, 2.5]},'])
        self.assertEqual(lines[3:5], ['  "rows": [', '    ' + json.dumps(self.DATA["rows"][0]) + ","])
        self.assertIn('    "key 0": "a value that takes room 0",', lines)
        self.assertIn('  "empty": [],', lines)
        self.assertEqual(lines[-1], "}")
        self.assertEqual(json.loads(compact_results.dump(self.DATA)), self.DATA)

    def test_every_number_reads_back_the_same(self):
        numbers = {"values": [1.5345998489361700e+07, 0.1 + 0.2, 1e-300, 6.5163661390921526e+07, 10, -0.0]}
        self.assertEqual(json.loads(compact_results.dump(numbers)), numbers)

    def test_the_stamp_compacts_what_it_stamps(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "results.json")
            with open(path, "w", encoding="utf-8") as file:
                json.dump(RUN, file, indent=2)
            results_provenance.stamp(path, "d" * 40)
            with open(path, encoding="utf-8") as file:
                stamped = json.load(file)
        self.assertEqual(stamped["code_commit"], "d" * 40)
        self.assertEqual(stamped["benchmarks"], compact_results.compact(RUN)["benchmarks"])

    def test_the_command_compacts_each_file_in_place(self):
        with tempfile.TemporaryDirectory() as folder:
            paths = [os.path.join(folder, name) for name in ("run.json", "threads.json")]
            for path, data in zip(paths, (RUN, THREADS)):
                with open(path, "w", encoding="utf-8") as file:
                    json.dump(data, file, indent=2)
            subprocess.run([sys.executable, "-m", "tools.measure.compact_results"] + paths, cwd=ROOT, check=True)
            for path, data in zip(paths, (RUN, THREADS)):
                with open(path, encoding="utf-8") as file:
                    self.assertEqual(file.read(), compact_results.dump(compact_results.compact(data)))


class ReadersOnACompactedRun(unittest.TestCase):
    def test_the_threads_table_and_its_note_are_the_same(self):
        table = threads_table.threads_table_markdown(THREADS)
        self.assertEqual(threads_table.threads_table_markdown(compact_results.compact(THREADS)), table)
        # The largest skew of any repetition, the median over every threaded repetition (3, 40, 5, 9,
        # 2, 1), and the shortest round (hand_written's 2.2e7 prices per second on two threads).
        self.assertIn("was 40.0 µs, in `hand_written/tape/threads:2`;", table)
        self.assertIn("more than one thread was 4.0 µs", table)
        self.assertIn("round took 45.45 ms (`hand_written/tape/threads:2`)", table)

    def test_the_block_cache_table_is_the_same(self):
        experiment = {"repetitions": 3, "runs": [dict(THREADS, build="release", round=1, load_average=0.5)]}
        self.assertEqual(boost_regex_block_cache.table(compact_results.compact(experiment)),
                         boost_regex_block_cache.table(experiment))

    def test_the_spread_check_reads_min_and_max(self):
        committed = RUN["benchmarks"]
        self.assertEqual(remeasure.spreads(compact_results.compact(RUN)["benchmarks"]), remeasure.spreads(committed))
        self.assertEqual(remeasure.spreads(committed)["hand_written/mix"], (4.0, 9.0))
        cases = [("within", [4.5, 8.0, 6.0], []), ("above the highest", [9.5, 9.6, 9.7], ["hand_written/mix"])]
        for case, times, outside in cases:
            with self.subTest(case):
                new = family("hand_written/mix", 0, times)
                messages = remeasure.anchors_outside(compact_results.compact(RUN)["benchmarks"], new,
                                                     anchors=["hand_written"])
                self.assertEqual([message.split(":")[0] for message in messages], outside)


if __name__ == "__main__":
    unittest.main()
