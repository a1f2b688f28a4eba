// Per-parse costs of the four parser entries and of the baselines a user could pick instead, on
// several inputs, with medians and the coefficient of variation over repetitions.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "price/expression/price_grammar.hpp"
#include "programs/companion_options.hpp"
#include "programs/companion_rows.hpp"
#include "programs/file_rows.hpp"
#include "programs/latency_run.hpp"
#include "shared/build_context.hpp"
#include "shared/processor_pinning.hpp"
#include "shared/program_options.hpp"
#include "techniques/techniques.hpp"

int main(int argc, char** argv) {
  // Ours are taken out before the library sees the arguments.
  std::vector<char*> arguments(argv, argv + argc);
  companion_options options;
  try {
    options = take_companion_options(arguments);
  } catch (option_error const& error) {
    std::cerr << "price_companion_benchmark: " << error.what() << '\n';
    return 1;
  }
  // Opened before the run, so that a path that cannot be written fails at once, not after it.
  std::ofstream latency_file;
  if (options.latency_out) {
    latency_file.open(*options.latency_out, std::ios::binary);
    if (!latency_file) {
      std::cerr << "price_companion_benchmark: cannot write the latency to \"" << *options.latency_out
                << "\"\n";
      return 1;
    }
  }
  add_benchmark_defaults(arguments);
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&count, arguments.data(), print_help);
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
    return 1;
  }
  if (options.pin && !options.threaded) {
    std::cerr << "price_companion_benchmark: --pin_threads goes with --threads\n";
    return 1;
  }
  for (auto const& [name, value] : build_context()) {
    benchmark::AddCustomContext(name, value);
  }

  // Built once, before any row, as the driver builds it before its loop.
  auto const grammar = std::make_unique<price_grammar const>();
  std::vector<technique> const rows = make_techniques(*grammar);
  // The floors, set beside the rows on every input; no tally of a file takes them. The registered
  // rows refer to both lists until the run ends.
  std::vector<technique> const floors = make_floor_rows();
  std::vector<technique> timed = rows;
  timed.insert(timed.end(), floors.begin(), floors.end());
  technique const& quick_new = technique_named(rows, "parse_spirit_quick_new");
  threaded_run const threads = plan_threads(options.threaded, options.pin, options.latency);

  // The registered rows refer to these until the run ends.
  kept_inputs inputs;
  if (!options.prices) {
    register_built_in_rows(timed, quick_new, inputs, threads);
  } else {
    file_run const file{*options.prices, options.sample, options.tally_out,
                        [&grammar] { return make_techniques(*grammar); }};
    if (!register_file_rows(rows, file, inputs, threads)) {
      return 1;
    }
    for (technique const& floor : floors) {
      register_rows_of(floor, "file", inputs.texts.back(), threads, inputs);
    }
  }
  if (!options.threaded && !options.latency) {
    register_empty_loop(inputs.texts);
  }

  // The latency rows' one thread is pinned before the warm-up, so that it warms their processor.
  int const latency_processor = options.latency ? pin_to_one_processor() : -1;
  warm_up(quick_new, inputs.texts.back());

  if (options.latency) {
    return run_latency_rows(inputs, options.latency_parses, latency_processor, options.prices,
                            options.latency_out, latency_file)
               ? 0
               : 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
