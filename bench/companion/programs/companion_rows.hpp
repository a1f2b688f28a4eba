#pragma once

#include <functional>
#include <string>
#include <vector>

#include "techniques/techniques.hpp"
#include "workloads/text_store.hpp"

// The one-thread rows of price_companion_benchmark, registered with Google Benchmark, and what
// they share with the threaded and the latency rows: the texts kept for the run, the start-up
// check on the built-in inputs and the tape, the empty loop and the warm-up.

// The rows of every technique, made anew: each thread of the start-up check has parsers of its own.
using grammar_maker = std::function<std::vector<technique>()>;

// The texts of the registered rows, kept until the run ends: the rows refer to them.
struct kept_inputs {
  std::vector<text_store> stores;
  std::vector<std::vector<text_range>> texts;
  std::vector<technique const*> latency_rows;  // the rows that read every text of the last input
};

// The thread counts of the threaded rows, and whether their threads are pinned; or, with
// `latency`, no rows of the library's but the latency rows, on the tape or the file alone.
struct threaded_run {
  std::vector<unsigned> counts;  // empty: the one-thread rows
  bool pin = false;
  bool latency = false;
};

// The threaded rows that --threads (and --pin_threads) ask for, said on standard error and kept
// in the JSON context; with `latency`, the latency rows instead.
threaded_run plan_threads(bool threaded, bool pin, bool latency);

// The row of `row` on `input`: its one-thread row, or its threaded rows; or kept for the latency
// rows.
void register_rows_of(technique const& row, std::string const& input, std::vector<text_range> const& texts,
                      threaded_run const& threads, kept_inputs& kept);

// Why a row that is not reentrant has no threaded rows but its one-thread one, written to
// standard error before the run and kept in the JSON context.
void say_not_reentrant(std::vector<technique> const& rows, std::string const& input,
                       threaded_run const& threads);

// Every row on every built-in input, and on the tape every row that reads all of it. Every row
// must read each text to the reference's price, or it would time different work: on a built-in
// input a row that does not is a skipped row that says why; a row that cannot read every text of
// the tape gets no tape row, since timed on the texts it reads it would do less work than the
// others. Why is written to standard error and kept in the JSON context. With thread counts, the
// threaded rows instead, on the tape alone; so too the latency rows.
void register_built_in_rows(std::vector<technique> const& rows, technique const& reference, kept_inputs& kept,
                            threaded_run const& threads);

// "empty_loop/sample": what the timing loop itself costs, to show that the library's own code is
// not in it. The texts must outlive the run.
void register_empty_loop(std::vector<std::vector<text_range>> const& texts);

// The first row would otherwise be measured on a cold processor: on our machines it came out
// twice as slow as the same row measured later. Half a second of parsing with `row` first, on at
// most a mix's worth of `texts`, so that the clock is looked at often.
void warm_up(technique const& row, std::vector<text_range> const& texts);
