#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The options of price_companion_benchmark beside Google Benchmark's.

struct companion_options {
  bool threaded = false;                   // --threads
  bool pin = false;                        // --pin_threads
  bool latency = false;                    // --latency
  std::optional<std::string> prices;       // --prices=FILE
  std::optional<std::size_t> sample;       // --sample=N
  std::optional<std::string> tally_out;    // --tally_out=OUT
  std::optional<std::string> latency_out;  // --latency_out=OUT
  // A million parses a row at least by default, so that p99.9 stands on a thousand of them.
  std::size_t latency_parses = 1000000;  // --latency_parses=N
};

// Takes this program's options out of `arguments` (argv without its terminating null), before
// the library sees them, which it would reject. Throws option_error for a bad option or a bad
// combination of them, before anything is read or timed. --pin_threads without --threads is left
// to the caller, to be said after the library's own options are checked.
companion_options take_companion_options(std::vector<char*>& arguments);

// Repetitions by default, so that every row has a median and a coefficient of variation (the
// library's "cv"); the console shows only the aggregates, a --benchmark_out file keeps every
// repetition for compare.py's U test. Added to `arguments` where not given.
void add_benchmark_defaults(std::vector<char*>& arguments);

// --help: the options of this program, then the library's.
void print_help();
