"""The renderers on small results written by hand, against the Markdown written out by hand: the
documents' check compares each block with what its renderer made of the committed results, so a
renderer's own fault (a wrong column, a rounding slip, a ratio the wrong way up) shows only here."""

import copy
import json
import os
import tempfile
import textwrap
import types
import unittest

from tools.render import (ablation_table, boost_regex_block_cache, build_cost_tables, call_cost_table, ci_times, companion_tables,
                          latency_table, number_formats, prices_file_tally, threads_table)


def aggregate(name, median, cv, unit="ns", **rates):
    """The two aggregates of one companion row, as Google Benchmark writes them."""
    return [dict({"run_name": name, "run_type": "aggregate", "aggregate_name": "median", "cpu_time": median,
                  "real_time": median, "time_unit": unit}, **rates),
            {"run_name": name, "run_type": "aggregate", "aggregate_name": "cv", "cpu_time": cv,
             "real_time": cv, "time_unit": unit}]


# Two techniques on two inputs and the tape; spirit's mix is in µs, and it has no tape row; no tape row is counted.
RUN = {"context": {}, "benchmarks": [
    {"run_name": "hand_written/mix", "run_type": "iteration", "cpu_time": 999.0, "real_time": 999.0,
     "time_unit": "ns"},
    *aggregate("empty_loop/sample", 0.3, 0.0),
    *aggregate("hand_written/mix", 20.0, 0.012),
    *aggregate("hand_written/sample", 10.0, 0.02),
    *aggregate("hand_written/tape", 20.0, 0.01, items_per_second=5.0e7, bytes_per_second=3.5e8),
    *aggregate("spirit/mix", 0.15, 0.031, unit="us"),
    *aggregate("spirit/sample", 35.0, 0.005),
]}
# spirit's mix allocates through malloc alone, its sample through operator new alone.
COUNTS = {"rows": [
    {"technique": "hand_written", "input": "mix", "instructions": 120.0, "allocations": 0, "allocator_calls": 0},
    {"technique": "hand_written", "input": "sample", "instructions": 60.0, "allocations": 0, "allocator_calls": 0},
    {"technique": "spirit", "input": "mix", "instructions": 1500.4, "allocations": 0, "allocator_calls": 2},
    {"technique": "spirit", "input": "sample", "instructions": 400.0, "allocations": 1, "allocator_calls": 0},
]}


class CompanionTables(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for name, content in (("run.json", RUN), ("instructions.json", COUNTS)):
                paths.append(os.path.join(folder, name))
                with open(paths[-1], "w", encoding="utf-8") as file:
                    json.dump(content, file)
            cls.results = companion_tables.Results(*paths)

    def test_tables(self):
        results = self.results
        cases = {
            # No floor in the run: every multiple of it is left out, and said to be.
            "results": (companion_tables.markdown_table(results.techniques, results.inputs, results.rows), """\
                | Technique | mix | sample | tape | × floor, by input |
                |---|---|---|---|---|
                | `hand_written` | 20 (1.2%) · 120 · 0 | 10 (2.0%) · 60 · 0 | 20 (1.0%) · not counted | — |
                | `spirit` | 150 (3.1%) · 1500 · 2 | 35 (0.5%) · 400 · 1 | skipped | — |"""),
            "what to pick": (companion_tables.relative_table(results.techniques, results.rows), """\
                | Technique | mix: ns | mix: instructions | `42.5`: ns | `42.5`: instructions | allocations per parse (mix) | mix: × floor | `42.5`: × floor |
                |---|---|---|---|---|---|---|---|
                | `hand_written` | 20 (1.0×) | 120 (1.0×) | 10 (1.0×) | 60 (1.0×) | 0 | — | — |
                | `spirit` | 150 (7.5×) | 1,500 (13×) | 35 (3.5×) | 400 (6.7×) | 2 | — | — |"""),
            "tape": (companion_tables.tape_table(results.techniques, results.rows), """\
                | Technique | ns per price | prices per second | MB/s | cv | × floor |
                |---|---|---|---|---|---|
                | `hand_written` | 20 | 50.0 M | 350 | 1.0% | — |
                | `spirit` | skipped | skipped | skipped | skipped | — |"""),
        }
        for case, (rendered, expected) in cases.items():
            with self.subTest(case):
                self.assertEqual(rendered, textwrap.dedent(expected))

    def test_tables_beside_the_floor(self):
        # The floor on the mix and the tape only: a row's multiple is over the inputs where both
        # have a figure, and the floor's own line says what it is.
        run = copy.deepcopy(RUN)
        run["benchmarks"] += [*aggregate("read_bytes/mix", 5.0, 0.01),
                              *aggregate("read_bytes/tape", 4.0, 0.02, items_per_second=2.5e8, bytes_per_second=1.75e9)]
        with tempfile.TemporaryDirectory() as folder:
            paths = [os.path.join(folder, name) for name in ("run.json", "instructions.json")]
            for path, content in zip(paths, (run, COUNTS)):
                with open(path, "w", encoding="utf-8") as file:
                    json.dump(content, file)
            results = companion_tables.Results(*paths)
        cases = {
            "results": (companion_tables.markdown_table(results.techniques, results.inputs, results.rows), """\
                | Technique | mix | sample | tape | × floor, by input |
                |---|---|---|---|---|
                | `hand_written` | 20 (1.2%) · 120 · 0 | 10 (2.0%) · 60 · 0 | 20 (1.0%) · not counted | 4.0× to 5.0× |
                | `spirit` | 150 (3.1%) · 1500 · 2 | 35 (0.5%) · 400 · 1 | skipped | 30× |
                | `read_bytes` (the floor, no parser) | 5 (1.0%) · not counted | skipped | 4 (2.0%) · not counted | 1.0× |"""),
            "what to pick": (companion_tables.relative_table(results.techniques, results.rows), """\
                | Technique | mix: ns | mix: instructions | `42.5`: ns | `42.5`: instructions | allocations per parse (mix) | mix: × floor | `42.5`: × floor |
                |---|---|---|---|---|---|---|---|
                | `hand_written` | 20 (1.0×) | 120 (1.0×) | 10 (1.0×) | 60 (1.0×) | 0 | 4.0× | — |
                | `spirit` | 150 (7.5×) | 1,500 (13×) | 35 (3.5×) | 400 (6.7×) | 2 | 30× | — |
                | `read_bytes` (the floor, no parser) | skipped | skipped | skipped | skipped | skipped | 1.0× | — |"""),
            "tape": (companion_tables.tape_table(results.techniques, results.rows), """\
                | Technique | ns per price | prices per second | MB/s | cv | × floor |
                |---|---|---|---|---|---|
                | `hand_written` | 20 | 50.0 M | 350 | 1.0% | 5.0× |
                | `spirit` | skipped | skipped | skipped | skipped | — |
                | `read_bytes` (the floor, no parser) | 4 | 250 M | 1750 | 2.0% | 1.0× |"""),
        }
        for case, (rendered, expected) in cases.items():
            with self.subTest(case):
                self.assertEqual(rendered, textwrap.dedent(expected))

    def test_reading(self):
        self.assertEqual(self.results.techniques, ["hand_written", "spirit"])
        self.assertAlmostEqual(self.results.empty_loop, 0.3)

    def test_key_figures_write_a_large_multiple_whole(self):
        # Every row the figures name, all alike but strtod, 150 times as slow as the reference on
        # one input: the multiple reads 150×, not in exponent form.
        techniques = ["hand_written", "from_chars", "fast_float", "strtod", "lexical_cast_range", "spirit_x3",
                      "spirit_x3_rules", "parse_spirit_quick", "parse_spirit_quick_new", "parse_spirit_grammar",
                      "parse_xpressive", "xpressive_from_chars", "xpressive_match_per_call", "boost_regex",
                      "std_regex", "pcre2_jit"]
        inputs = companion_tables.SINGLE_INPUTS + ["mix", "tape"]
        rows = {(t, n): {"median": 10.0, "real_time": 10.0, "cv": 0.01, "instructions": 100.0,
                         "items_per_second": 1e8, "bytes_per_second": 6e8} for t in techniques for n in inputs}
        rows[("strtod", "whole")]["median"] = 1500.0
        results = types.SimpleNamespace(rows=rows, inputs=inputs, techniques=techniques, context={},
                                        empty_loop=0.3)
        lines = companion_tables.key_figures(results).split("\n")[2:]
        figures = dict(line.strip("| ").split(" | ") for line in lines)
        self.assertEqual(figures["`strtod` over `hand_written`, ns, by input"], "1.0× to 150×")


class SmallRenderers(unittest.TestCase):
    def test_prices_file_tally(self):
        tally = {"file": "f.txt", "texts": 4, "reference": "qi", "common": 2, "techniques": [
            {"name": "a_very_long_name", "accepted": 3, "differing": 1, "threw": 0},
            {"name": "qi", "accepted": 2, "differing": 0, "threw": 1}]}
        self.assertEqual(prices_file_tally.table(tally), "\n".join([
            "```",
            "4 texts; per technique, how many it reads as a price, and how many of those differ from qi's price:",
            "technique           accepted   differing       threw",
            "a_very_long_name           3           1           0",
            "qi                         2           0           1",
            "2 of the 4 texts are read to the same price by every technique; each is timed on those.",
            "```"]))
        cases = [
            ("what reading skipped", {"empty_lines": 1, "byte_order_mark": True},
             "Skipped: 1 empty line; a UTF-8 byte-order mark at the start."),
            ("the lines no technique reads", {"unread_lines": [3, 9]}, "No technique reads lines 3, 9."),
            ("negative mixed numbers", {"negative_mixed": {"lines": [5], "read_otherwise": ["re", "x"]}},
             "Negative mixed numbers at line 5, the sign belonging to the whole number for the reference; "
             "read otherwise by re, x."),
            ("nothing to say", {"unread_lines": [], "empty_lines": 0, "negative_mixed": {"lines": []}}, None),
        ]
        for case, more, line in cases:
            with self.subTest(case):
                said = prices_file_tally.table(dict(tally, **more)).split("\n")[-2]
                self.assertEqual(said, line or "2 of the 4 texts are read to the same price by every technique; "
                                                "each is timed on those.")

    def test_call_cost_table(self):
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, call_cost_table.BUDGET)
            os.makedirs(os.path.dirname(path))
            with open(path, "w", encoding="utf-8") as file:
                file.write("# a comment: with a colon\ntoolchain: GNU 12 | Boost 1.81 | -O3\nprocessor: some\n"
                           "parse_spirit_grammar 434 434 456\nparse_xpressive 5513 5773 5789\n")
            self.assertEqual(call_cost_table.table(root), textwrap.dedent("""\
                Measured with GNU 12, Boost 1.81, -O3.

                | Entry | Instructions per call | With the string routines of an older processor | Budget |
                |---|---:|---:|---:|
                | `parse_xpressive` | 5,513 | 5,773 | 5,789 |
                | `parse_spirit_grammar` | 434 | 434 | 456 |"""))

    def test_build_cost_pick(self):
        def figures(seconds, mib, text, clang, times_baseline, share, libraries):
            gxx = {"compile_seconds": {"median": seconds}, "peak_mib": mib, "text_bytes": text,
                   "headers_share": share, "libraries": libraries,
                   "times_baseline": dict(zip(("compile_seconds", "peak_mib", "text_bytes"), times_baseline))}
            return {"g++": gxx, "clang": {"compile_seconds": {"median": clang[0]},
                                          "times_baseline": {"compile_seconds": clang[1]}}}

        report = {"baseline": "hand_written",
                  "libraries": {"libc.so.6": {"base": True, "file_bytes": 2e6},
                                "libpcre2-8.so.0": {"base": False, "file_bytes": 614400}},
                  "techniques": [
                      {"name": "hand_written", "rows": ["hand_written"],
                       "figures": figures(0.2, 50, 2048, (0.25, 1), (1, 1, 1), 0.25, ["libc.so.6"])},
                      {"name": "pcre2", "rows": ["pcre2_jit"],
                       "figures": figures(0.3, 60, 1536, (12.5, 50), (1.5, 1.2, 0.75), 0.1234,
                                          ["libc.so.6", "libpcre2-8.so.0"])}]}
        self.assertEqual(build_cost_tables.pick_table(report), textwrap.dedent("""\
            | Technique | g++: compile s | g++: compiler MiB | g++: .text KiB | clang: compile s | headers' share (g++) | run-time library |
            |---|---:|---:|---:|---:|---:|---|
            | `hand_written` | 0.2 (1.0×) | 50 (1.0×) | 2 (1.0×) | 0.25 (1.0×) | 25% | – |
            | `pcre2_jit` | 0.3 (1.5×) | 60 (1.2×) | 1.5 (0.75×) | 12.5 (50×) | 12% | `libpcre2-8.so.0` (600 KiB) |
            """))
        # A multiple stored against a baseline the file no longer holds (a partial re-measure) is not
        # printed: each multiple is the figure beside it over the baseline's.
        report["techniques"][1]["figures"]["g++"]["times_baseline"]["compile_seconds"] = 4.0
        self.assertIn("| `pcre2_jit` | 0.3 (1.5×) |", build_cost_tables.pick_table(report))

    def test_build_cost_figures_from_the_compiles_not_from_their_rounding(self):
        # Stored at four significant digits, 150.51 MiB is 150.5, which rounds to 150; the compiles
        # give 151. Two units: their times add up, the larger memory counts.
        def unit(path, seconds, kib):
            return {"compiler": "g++", "unit": path, "seconds": seconds, "peak_kib": kib,
                    "headers_alone": {"seconds": [s / 2 for s in seconds], "peak_kib": [k - 1024 for k in kib]}}

        report = {"units": [unit("a.cpp", [0.1, 0.2, 0.3], [154123, 154124, 154125]),
                            unit("b.cpp", [0.2, 0.2, 0.2], [1000, 200000, 1000])],
                  "techniques": [{"name": "two", "units": ["a.cpp", "b.cpp"],
                                  "figures": {"g++": {"peak_mib": 150.5, "headers_alone_peak_mib": 149.5}}}]}
        figures = build_cost_tables.from_units(report)["techniques"][0]["figures"]["g++"]
        self.assertEqual(number_formats.three_or_grouped(figures["peak_mib"]), "151")
        self.assertAlmostEqual(figures["headers_alone_peak_mib"], 153101 / 1024)  # the larger of each round
        self.assertEqual(figures["compile_seconds"], {"median": 0.4, "min": 0.30000000000000004, "max": 0.5})
        self.assertAlmostEqual(figures["headers_share"], 0.5)


def threaded(name, rate, cpu_ns):
    return {"name": name + "/manual_time", "run_name": name + "/manual_time", "run_type": "iteration", "items_per_second": rate,
            "cpu_ns_per_price": cpu_ns, "real_time": 10.0, "time_unit": "ms", "start_skew_us": 1.0}


class ThreadsTable(unittest.TestCase):
    RUN = {"context": {"threads_not_reentrant": "parse_spirit_quick: keeps its value in a static"},
           "benchmarks": [
               threaded("hand_written/tape/threads:1", 1.0e7, 90.0),
               threaded("hand_written/tape/threads:1", 1.2e7, 95.0),
               threaded("hand_written/tape/threads:1", 1.1e7, 92.0),
               threaded("hand_written/tape/threads:2", 2.0e7, 190.0),
               threaded("hand_written/tape/threads:2", 2.1e7, 200.0),
               threaded("parse_spirit_quick/tape/threads:1", 8.0e5, 1234.4),
           ]}

    def test_rates_efficiency_and_processor_time(self):
        rates, _, processor = threads_table.threads_table_markdown(self.RUN).split("\n\n")
        self.assertEqual(rates, textwrap.dedent("""\
            | Technique | 1 thread | 2 threads |
            |---|---|---|
            | `hand_written` | 11 M | 20.5 M (0.93) |
            | `parse_spirit_quick` | 800 k | not reentrant |"""))
        self.assertEqual(processor, textwrap.dedent("""\
            | Technique: processor ns per price | 1 thread | 2 threads |
            |---|---|---|
            | `hand_written` | 92 | 195 (2.12×) |
            | `parse_spirit_quick` | 1,234 | not reentrant |
            """))

    def test_the_floor_is_labelled(self):
        run = copy.deepcopy(self.RUN)
        run["benchmarks"].append(threaded("read_bytes/tape/threads:1", 4.0e8, 2.5))
        rates = threads_table.threads_table_markdown(run).split("\n\n")[0]
        self.assertEqual(rates.split("\n")[-1], "| `read_bytes` (the floor, no parser) | 400 M |  |")


def latency_ns(p50, p999, p9999, most):
    """A row's figures: p90 and p99 between p50 and p99.9, the fractions the chart alone uses too."""
    return {"p50": p50, "p75": p50, "p90": p50 + 1, "p95": p50 + 1, "p99": p50 + 2, "p99.5": p50 + 2,
            "p99.9": p999, "p99.95": p999, "p99.99": p9999, "max": most}


class LatencyTable(unittest.TestCase):
    # fast's p50 is 0 (within the timer's spread): no ratio for it, and none in the reading.
    RUN = {"context": {"date": "2026-12-25T08:00:51Z", "load_avg": "0.25 0.30 0.31", "hardware_concurrency": "4",
                       "processor": "Test CPU", "input": "tape", "texts": 1000, "passes": 2, "pinned_processor": 3,
                       "timer_cost_ns": 20, "timer_cost_after_ns": 21},
           "timer": {"name": "timer alone", "samples": 2000, "ns": latency_ns(20, 30, 40, 5000)},
           "rows": [{"name": "plain", "samples": 2000, "ns": latency_ns(10, 20, 40, 9000)},
                    {"name": "fast", "samples": 2000, "ns": latency_ns(0, 10, 30, 8000)},
                    {"name": "other", "samples": 2000, "ns": latency_ns(100, 150, 300, 49000)},
                    {"name": "heavy", "samples": 2000, "ns": latency_ns(200, 500, 20000, 70000)}]}
    COUNTS = {"rows": [{"technique": "plain", "input": "tape", "allocator_calls": 0.0},
                       {"technique": "fast", "input": "tape", "allocator_calls": 0.0},
                       {"technique": "other", "input": "tape", "allocator_calls": 0.0},
                       {"technique": "heavy", "input": "tape", "allocator_calls": 2.0},
                       {"technique": "heavy", "input": "mix", "allocator_calls": 9.0}]}

    def test_table_note_and_reading(self):
        table, note, said = latency_table.table(self.RUN, self.COUNTS).rstrip("\n").split("\n\n")
        self.assertEqual(table, textwrap.dedent("""\
            | Technique | allocator calls a parse | p50 | p90 | p99 | p99.9 | p99.99 | max | p99.9 ÷ p50 |
            |---|---:|---:|---:|---:|---:|---:|---:|---:|
            | timer alone (nothing taken off) |  | 20 | 21 | 22 | 30 | 40 | 5,000 | 1.5 |
            | `plain` | 0 | 10 | 11 | 12 | 20 | 40 | 9,000 | 2.0 |
            | `fast` | 0 | 0 | 1 | 2 | 10 | 30 | 8,000 | – |
            | `other` | 0 | 100 | 101 | 102 | 150 | 300 | 49,000 | 1.5 |
            | `heavy` | 2 | 200 | 201 | 202 | 500 | 20,000 | 70,000 | 2.5 |"""))
        self.assertIn("one thread pinned to processor 3, load average 0.25 at the start.", note)
        self.assertIn("2,000 parses a row: 2 passes over the 1,000 texts of the tape", note)
        self.assertIn("(20 ns; 21 ns when measured again after the last row)", note)
        self.assertEqual(said, (
            "1 of the 4 techniques calls the allocator on the tape. "
            "At p99.9: 500 to 500 ns (median 500) for it, 10 to 150 ns (median 20) for the other 3: 25 times in ns, "
            "the medians' ratio; as a multiple of each row's own p50, 2.5 against 1.8 (medians). "
            "At p99.99: 20,000 to 20,000 ns (median 20,000) for it, 30 to 300 ns (median 40) for the other 3: 500 "
            "times in ns, the medians' ratio; as a multiple of each row's own p50, 100 against 3.5 (medians). "
            "The maxima, 8,000 to 70,000 ns, stand beside the timer alone's 5,000 ns, in which no parse took part, "
            "below every row's: a maximum is one parse, which one run cannot lay on the parser rather than the "
            "machine."))
        # The timer alone reaching above a row's maximum is what lays the maxima on the machine.
        run = copy.deepcopy(self.RUN)
        run["timer"]["ns"]["max"] = 9000
        self.assertIn("the timer alone reaches above the lowest of them",
                      latency_table.reading(run, latency_table.allocator_calls(self.COUNTS, "tape")))

    def test_the_floor_is_shown_labelled_and_read_in_no_group(self):
        # Beside the rows, the floor: its own line says what it is, and the reading's groups and
        # maxima, which are the parsers', are as without it.
        run = copy.deepcopy(self.RUN)
        run["rows"].append({"name": "read_bytes", "samples": 2000, "ns": latency_ns(1, 2, 3, 4000)})
        counts = copy.deepcopy(self.COUNTS)
        counts["rows"].append({"technique": "read_bytes", "input": "tape", "allocator_calls": 0.0})
        table, _, said = latency_table.table(run, counts).rstrip("\n").split("\n\n")
        self.assertEqual(table.split("\n")[-1],
                         "| `read_bytes` (the floor, no parser) | 0 | 1 | 2 | 3 | 2 | 3 | 4,000 | 2.0 |")
        self.assertEqual(said, latency_table.reading(self.RUN, latency_table.allocator_calls(self.COUNTS, "tape")))

    def test_clock_step_is_the_coarsest_that_every_figure_fits(self):
        def run(values):
            return {"timer": {"ns": {"p50": values[0]}}, "rows": [{"name": "r", "ns": {"p50": v}} for v in values]}
        cases = [("tens, some a ns off", [30, 41, 181, 231, 10], 10), ("hundreds", [100, 200, 301], 100),
                 ("no step", [30, 43, 12], None), ("fives", [5, 15, 26], 5)]
        for case, values, step in cases:
            with self.subTest(case):
                self.assertEqual(latency_table.clock_step(run(values)), step)
        self.assertNotIn("multiple of", latency_table.run_note(self.RUN))

    def test_without_counts_no_column_and_no_comparison(self):
        table, _, said = latency_table.table(self.RUN).rstrip("\n").split("\n\n")
        self.assertTrue(table.startswith("| Technique | p50 | p90 |"))
        self.assertTrue(said.startswith("The maxima"))


class BlockCacheExperiment(unittest.TestCase):
    def test_a_line_a_run_in_the_order_taken(self):
        def run(build, round_, load, two_threads_rate, two_threads_cpu):
            return {"build": build, "round": round_, "load_average": load, "context": {}, "benchmarks": [
                threaded("boost_regex/tape/threads:1", 1.0e6, 500.0),
                threaded("boost_regex/tape/threads:2", two_threads_rate, two_threads_cpu)]}
        results = {"repetitions": 3, "runs": [run("release", 1, 7.714, 1.2e6, 800.0),
                                              run("regex-no-block-cache", 1, 0.5, 1.9e6, 510.0)]}
        self.assertEqual(boost_regex_block_cache.table(results), textwrap.dedent("""\
            Each cell: median prices per second over all threads (efficiency; processor time per price as a multiple of one thread's), 3 repetitions.

            | Build, run, load average | 1 thread | 2 threads |
            |---|---|---|
            | `boost_regex`, release, 1, 7.71 | 1 M | 1.2 M (0.60; 1.60×) |
            | `boost_regex`, regex-no-block-cache, 1, 0.50 | 1 M | 1.9 M (0.95; 1.02×) |
            """))
        with self.assertRaises(ValueError):
            boost_regex_block_cache.table({"repetitions": 3, "runs": []})


class CiTimes(unittest.TestCase):
    def test_steps_the_whole_and_the_note(self):
        times = {"code_commit": "0123456789abcdef", "uncommitted_changes": False, "date": "2027-01-02 01:35 UTC",
                 "cpus": 2, "processor": "A processor", "load_average_before": 3.25, "load_average_after": 4.0,
                 "steps": [{"name": "scripts/run-tests.sh release", "seconds": 113},
                           {"name": ".ci/stages/30-fuzz.sh", "seconds": 476}], "seconds": 589}
        table, note = ci_times.table(times).split("\n\n")
        self.assertEqual(table, textwrap.dedent("""\
            | Step | Wall s | Minutes |
            |---|---:|---:|
            | `scripts/run-tests.sh release` | 113 | 1.9 |
            | `.ci/stages/30-fuzz.sh` | 476 | 7.9 |
            | all | 589 | 9.8 |"""))
        self.assertIn("commit `0123456789ab`", note)
        self.assertIn("2 CPUs", note)
        self.assertIn("load average was 3.2 when", " ".join(note.split()))


class Ablation(unittest.TestCase):
    @staticmethod
    def results(steps, texts=("42.5", "42")):
        """Ablation results for two texts from (step, row, every_notation, reads, [(ns, instructions)...])."""
        texts = list(texts)
        figures = [{"library": "Engine", "step": name, "row": row, "every_notation": every, "text": text,
                    "reads": reads, "ns": ns, "instructions": count}
                   for name, row, every, reads, measured in steps for text, (ns, count) in zip(texts, measured)]
        return {"texts": texts, "steps": figures}

    ROWS = [("the row", "engine", True, True, [(100.0, 1000.0), (50.0, 500.0)]),
            ("a quicker row", "engine_quick", True, True, [(80.0, 900.0), (60.0, 400.0)])]

    def test_a_formulation_faster_than_every_row_is_named_and_one_also_leaner_fails_the_check(self):
        cases = [
            # Faster than the fastest row on one text only: not named.
            (("two patterns", None, True, True, [(79.0, 800.0), (55.0, 450.0)]), None, False),
            # Faster on every text, more instructions on one: named, the row stands.
            (("two patterns", None, True, True, [(72.0, 990.0), (45.0, 300.0)]), "0.90× to 0.90× the time", False),
            # Faster and leaner on every text against the row fastest on each text: the row should change.
            (("two patterns", None, True, True, [(72.0, 810.0), (45.0, 350.0)]), "0.90× to 0.90× the time", True),
            # An early step of a build-up, or one that misreads a text, is no formulation of the row.
            (("the decimal alone", None, False, True, [(10.0, 100.0), (10.0, 100.0)]), None, False),
            (("no captures", None, True, False, [(10.0, 100.0), (10.0, 100.0)]), None, False),
        ]
        for step, named, fails in cases:
            with self.subTest(step=step[0], figures=step[4]):
                results = self.results(self.ROWS + [step])
                sentence = ablation_table.alternatives_sentence(results)
                if named:
                    self.assertIn("Engine: %s takes %s" % (step[0], named), sentence)
                else:
                    self.assertIn("No formulation", sentence)
                self.assertEqual(bool(ablation_table.rows_not_fastest(results)), fails)


    def test_the_tape_is_an_input_and_the_texts_are_counted(self):
        results = self.results([(name, row, every, reads, measured + [(30.0, 300.0)])
                                for name, row, every, reads, measured in self.ROWS], texts=("42.5", "42", "tape"))
        self.assertTrue(ablation_table.table(results).startswith(
            "| Library | Step | Row | `42.5` ns | instr. | `42` ns | instr. | the tape ns | instr. |"))
        self.assertIn("rows on all three texts.", ablation_table.alternatives_sentence(results))

    def test_a_library_without_a_literal_row_has_no_spread(self):
        # "Engine" has no literal transcription: its first step, no row, must not stand for one.
        results = self.results(self.ROWS + [("the general path", None, True, True, [(200.0, 2000.0), (90.0, 900.0)])])
        self.assertNotIn("Engine", ablation_table.LITERAL)
        self.assertEqual(ablation_table.spreads(results), [])
        ablation_table.block(results)  # renders without a literal row


class Numbers(unittest.TestCase):
    def test_each_format_at_its_edges(self):
        cases = [
            ("whole_or_three", 99.94, "99.9"), ("whole_or_three", 100.4, "100"),
            ("whole_or_three", 1234.5, "1234"), ("whole_or_three", 0.012345, "0.0123"),
            ("grouped_whole_or_three", 1234.5, "1,234"), ("grouped_whole_or_three", 12.34, "12.3"),
            ("grouped", 1234567.5, "1,234,568"),
            ("three_or_grouped", None, "–"), ("three_or_grouped", 999.4, "999"),
            ("three_or_grouped", 999.6, "1,000.0"), ("three_or_grouped", 1500.4, "1,500"),
            ("ratio", 9.94, "9.9"), ("ratio", 10.4, "10"), ("ratio", 0.456, "0.46"),
            ("times", 2.345, "2.3×"), ("times", None, "–"),
            ("short_rate", 999.0, "999"), ("short_rate", 812e3, "812 k"),
            ("short_rate", 54.24e6, "54.2 M"), ("short_rate", 1.5e9, "1.5 G"),
            ("times", 123.4, "123×"), ("significant", 0.456, "0.46"), ("significant", 99.4, "99"),
            ("significant", 123.4, "123"), ("significant", 1234.5, "1,234"), ("significant", 0, "0"),
            ("fixed", 1234.56, "1235"), ("percent", 0.1234, "12%"), ("as_printed", 0.0123456789, "0.0123457"),
            ("as_printed", 1.5e-05, "1.5e-05"),
        ]
        for name, value, expected in cases:
            with self.subTest(f"{name}({value})"):
                self.assertEqual(getattr(number_formats, name)(value), expected)

    def test_formats_with_options(self):
        cases = [
            (number_formats.significant(50.0, 3, zeros=True), "50.0"),
            (number_formats.significant(250.0, 3, zeros=True), "250"),
            (number_formats.fixed(1234.56, 1), "1234.6"), (number_formats.fixed(1234.56, 1, group=True), "1,234.6"),
            (number_formats.percent(0.0314, 1), "3.1%"),
        ]
        for shown, expected in cases:
            with self.subTest(expected):
                self.assertEqual(shown, expected)


if __name__ == "__main__":
    unittest.main()
