#include "programs/companion_options.hpp"

#include <benchmark/benchmark.h>

#include <iostream>
#include <string_view>

#include "shared/program_options.hpp"

namespace {

// The combinations of options that --latency refuses, or of its own options without it; the
// message, or empty when there is none.
std::string latency_option_problem(std::vector<char*> const& given, bool latency, bool has_latency_out,
                                   bool has_latency_parses, bool threaded, bool pin) {
  for (std::size_t i = 1; i < given.size(); ++i) {
    std::string_view const argument(given[i]);
    if (argument.rfind("--latency=", 0) == 0) {
      return "--latency takes no value";
    }
    if (argument.rfind("--latency", 0) == 0 && argument != "--latency" &&
        argument.rfind("--latency_out=", 0) != 0 && argument.rfind("--latency_parses=", 0) != 0) {
      return "unknown option " + std::string(argument) +
             " (the latency rows have --latency, --latency_out=OUT and --latency_parses=N)";
    }
  }
  if (has_latency_out && !latency) {
    return "--latency_out goes with --latency";
  }
  if (has_latency_parses && !latency) {
    return "--latency_parses goes with --latency";
  }
  if (!latency) {
    return {};
  }
  if (threaded || pin) {
    return std::string("--latency times one thread, pinned by itself; it does not go with ") +
           (threaded ? "--threads" : "--pin_threads");
  }
  if (has_option(given, "--benchmark_")) {
    return "--latency times every parse itself and takes none of Google Benchmark's options "
           "(--benchmark_...); write its JSON with --latency_out=OUT";
  }
  return {};
}

}  // namespace

companion_options take_companion_options(std::vector<char*>& arguments) {
  std::vector<char*> const given = arguments;
  companion_options options;
  options.threaded = take_flag(arguments, "--threads");
  options.pin = take_flag(arguments, "--pin_threads");
  options.latency = take_flag(arguments, "--latency");
  options.prices = take_prices_option(arguments);
  options.tally_out = take_file_option(arguments, "--tally_out");
  options.sample = take_sample_option(arguments);
  if (options.tally_out) {
    check_output_folder("--tally_out", *options.tally_out);
  }
  options.latency_out = take_file_option(arguments, "--latency_out");
  std::optional<std::size_t> const parses = take_latency_parses(arguments);
  if (parses) {
    options.latency_parses = *parses;
  }
  if (options.tally_out && !options.prices) {
    throw option_error("--tally_out goes with --prices");
  }
  if (options.sample && !options.prices) {
    throw option_error("--sample goes with --prices");
  }
  std::string const latency_problem =
      latency_option_problem(given, options.latency, options.latency_out.has_value(), parses.has_value(),
                             options.threaded, options.pin);
  if (!latency_problem.empty()) {
    throw option_error(latency_problem);
  }
  return options;
}

void add_benchmark_defaults(std::vector<char*>& arguments) {
  // The library keeps pointers to them.
  static std::string repetitions = "--benchmark_repetitions=10";
  static std::string min_time = "--benchmark_min_time=0.2";
  static std::string display = "--benchmark_display_aggregates_only=true";
  if (!has_option(arguments, "--benchmark_repetitions")) {
    arguments.push_back(repetitions.data());
  }
  if (!has_option(arguments, "--benchmark_min_time")) {
    arguments.push_back(min_time.data());
  }
  if (!has_option(arguments, "--benchmark_display_aggregates_only") &&
      !has_option(arguments, "--benchmark_report_aggregates_only")) {
    arguments.push_back(display.data());
  }
}

void print_help() {
  std::cout << "price_companion_benchmark: what one price parse costs, technique by technique.\n"
               "\n"
               "Options of this program:\n"
               "  --prices=FILE     time every technique on the texts of FILE, one a line, instead of\n"
               "                    the built-in inputs (rows technique/file); a repetition parses\n"
               "                    every text of FILE (or of the sample) in whole passes\n"
               "  --sample=N        with --prices: read FILE in one pass keeping N of its lines, drawn\n"
               "                    uniformly (seeded: every run draws the same ones); the check and\n"
               "                    the rows run on those, for a file larger than memory\n"
               "  --tally_out=OUT   with --prices: also write the table of what each technique makes\n"
               "                    of FILE's texts, printed before the run, to OUT as JSON, with every\n"
               "                    line a technique reads otherwise than the reference\n"
               "  --threads         run only the threaded rows: the tape (or FILE) parsed by 1, 2, 4,\n"
               "                    8 and all of the machine's threads at once\n"
               "                    (technique/tape/threads:N; Time is per round, one pass over all\n"
               "                    the texts); without it, only the one-thread rows run\n"
               "  --pin_threads     with --threads: thread i of a row runs on the i-th processor that\n"
               "                    the process may use (pthread_setaffinity_np)\n"
               "  --latency         instead of the library's rows, time every parse on its own over the\n"
               "                    tape (or FILE), one thread pinned to one processor, and print the\n"
               "                    percentiles of each technique and of the timer alone, in ns\n"
               "  --latency_out=OUT with --latency: also write them to OUT as JSON\n"
               "  --latency_parses=N with --latency: at least N parses a technique (default 1000000),\n"
               "                    in whole passes over the texts\n"
               "\n"
               "Google Benchmark's options (this program defaults to --benchmark_repetitions=10\n"
               "--benchmark_min_time=0.2 --benchmark_display_aggregates_only=true):\n";
  benchmark::PrintDefaultHelp();
}
