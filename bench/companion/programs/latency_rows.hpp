#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "techniques/techniques.hpp"
#include "workloads/text_store.hpp"

// The latency rows, `--latency`: every parse timed on its own (each_call_timing.hpp), on one
// thread pinned to one processor, and the distribution of those times per technique. The clock
// reads cost time of their own, and their tail is the machine's (interrupts, the other
// processes, the hypervisor), not the parser's: a row for the clock alone, timed by the same loop
// with no parse between the reads, gives both. Its median is taken off every parse's time, and
// its percentiles stand beside the rows, so that a tail no fatter than the clock's is the
// machine's.

// The fractions of the distribution kept for each row: the five the table shows (p50, p90, p99,
// p99.9, max) and those between, for the chart.
constexpr double latency_fractions[] = {0.5, 0.75, 0.9, 0.95, 0.99, 0.995, 0.999, 0.9995, 0.9999, 1.0};
constexpr std::size_t latency_fraction_count = sizeof latency_fractions / sizeof latency_fractions[0];

// The nearest-rank percentile of `sorted` (ascending, not empty): the smallest value with at
// least the fraction `q` (0 < q <= 1) of the values at or below it.
std::int64_t nearest_rank(std::vector<std::int64_t> const& sorted, double q);

// One row: its name, how many parses it timed, and for each of latency_fractions the time in ns.
struct latency_row {
  std::string name;
  std::size_t samples = 0;
  std::int64_t at[latency_fraction_count] = {};
};

// Sorts `samples` (ns) and gives their percentiles, each with `timer_cost` taken off and none
// below 0. `samples` must not be empty.
latency_row summarize_latency(std::string name, std::vector<std::int64_t>& samples, std::int64_t timer_cost);

// How many passes over `texts` give every row at least `minimum_samples` parses: 1 or more.
std::size_t latency_passes(std::size_t texts, std::size_t minimum_samples);

struct latency_run {
  std::string input;                  // "tape" or "file"
  std::size_t texts = 0;              // texts of the input
  std::size_t passes = 0;             // passes over them, each row
  int processor = -1;                 // the one the thread was pinned to, -1: not pinned
  std::int64_t timer_cost = 0;        // the clock alone's median before the rows, taken off them
  std::int64_t timer_cost_after = 0;  // the same, measured again after the last row
  latency_row timer;                  // the clock alone, nothing taken off
  std::vector<latency_row> rows;
};

// Times every technique of `rows` on every text of `texts` on its own, `passes` times over,
// after a warm-up pass over the first texts; the clock alone before the first row and after the
// last. `processor` is what pin_to_one_processor gave, for the record.
latency_run run_latency(std::vector<technique> const& rows, std::vector<text_range> const& texts,
                        std::string input, std::size_t passes, int processor);

// The console table: one line a row, the clock alone first.
void print_latency(std::ostream& out, latency_run const& run);

// The run as JSON, with `context` (name, value) pairs, such as the machine's, in its context.
void write_latency_json(std::ostream& out, latency_run const& run,
                        std::vector<std::pair<std::string, std::string>> const& context);
