// Runs every row's own timing loop on every input for fixed numbers of parses, the loop that the
// benchmark times (run_timed_loop: one text alone, or whole passes over several), so that
// callgrind can count the instructions of one parse, and counts the heap allocations of one parse through
// the global operator new (allocation_counter.cpp), as the Qi allocation test does.
//
// Each row runs three times on each input: once to warm what it fills on first use, then for
// `short_parses` and for `long_parses` parses. Around the last two a client request zeroes
// callgrind's counters and dumps them under the name "technique/input/parses"; the difference of
// the two dumps, over the difference of the parses, is what one parse costs, with the start-up
// check, the library's own bookkeeping and everything else fixed cancelled out.
// count_instructions.py runs this program under callgrind and writes the figures down.
//
// Prints, as JSON, the build and the allocations per parse of every row on every input. Run
// outside valgrind, the client requests do nothing. Takes the library's --benchmark_filter.
// Every row must read every text of every input to the price of the inline Qi entry, or its
// figures would be of other work: the program names each row and text that it does not, and
// fails without counting anything.

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstddef>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "price/expression/price_grammar.hpp"
#include "programs/allocation_counter.hpp"
#include "shared/build_context.hpp"
#include "shared/json_writer.hpp"
#include "techniques/techniques.hpp"
#include "techniques/timed_loop.hpp"
#include "workloads/agreement_check.hpp"
#include "workloads/benchmark_inputs.hpp"
#include "workloads/price_tape.hpp"
#include "workloads/text_store.hpp"

namespace {

// Whole passes over the mix and the tape's texts (mix_size of each), so that every text counts
// alike and the passes of the timed loop divide the counts.
constexpr benchmark::IterationCount short_parses = mix_size;
constexpr benchmark::IterationCount long_parses = 5 * mix_size;

struct count {
  std::string technique;
  std::string input;
  std::size_t short_allocations = 0;
  std::size_t long_allocations = 0;
  int runs = 0;  // of the two counted; a filter may leave a row out
};

// The figures are this program's own output, not the library's.
class silent_reporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(Context const&) override { return true; }
  void ReportRuns(std::vector<Run> const&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }

  auto const grammar = std::make_unique<price_grammar const>();
  // The parsers' rows, then the floors set beside them.
  std::vector<technique> rows = make_techniques(*grammar);
  for (technique& floor : make_floor_rows()) {
    rows.push_back(std::move(floor));
  }
  std::vector<benchmark_input> inputs = make_benchmark_inputs();
  std::vector<text_store> stores;
  std::vector<std::vector<text_range>> texts;
  stores.reserve(inputs.size() + 1);
  texts.reserve(inputs.size() + 1);
  for (benchmark_input const& input : inputs) {
    stores.emplace_back(input.texts);
    texts.push_back(stores.back().ranges());
  }
  // The tape's first mix_size texts: one pass of them in the short run, five in the long one, so
  // that the difference of the two counts is four whole passes.
  stores.push_back(make_price_tape(mix_size));
  texts.push_back(stores.back().ranges());
  inputs.push_back({"tape", {}});
  technique const& reference = technique_named(rows, "parse_spirit_quick_new");

  std::vector<count> counts;
  counts.reserve(rows.size() * inputs.size());
  bool disagreed = false;
  for (std::size_t i = 0; i != inputs.size(); ++i) {
    std::vector<text_range> const& input_texts = texts[i];
    agreement_check const check(reference, input_texts);
    for (technique const& row : rows) {
      std::string const problem = check.first_disagreement(row);
      if (!problem.empty()) {
        std::fprintf(stderr, "price_companion_counts: %s/%s cannot be counted: %s\n", row.name,
                     inputs[i].name.c_str(), problem.c_str());
        disagreed = true;
        continue;
      }
      std::string const name = std::string(row.name) + '/' + inputs[i].name;
      count& figures = counts.emplace_back(count{row.name, inputs[i].name});
      benchmark::RegisterBenchmark((name + "/warm").c_str(), [&row, &input_texts](benchmark::State& state) {
        run_timed_loop(row, state, input_texts);
      })->Iterations(short_parses);
      for (auto const& [parses, allocations] : {std::pair{short_parses, &figures.short_allocations},
                                                std::pair{long_parses, &figures.long_allocations}}) {
        std::string const label = name + '/' + std::to_string(parses);
        benchmark::RegisterBenchmark(label.c_str(), [&row, &input_texts, &figures, label,
                                                     allocations = allocations](benchmark::State& state) {
          std::size_t const before = allocations_so_far();
          CALLGRIND_ZERO_STATS;
          run_timed_loop(row, state, input_texts);
          CALLGRIND_DUMP_STATS_AT(label.c_str());
          *allocations = allocations_so_far() - before;
          ++figures.runs;
        })->Iterations(parses);
      }
    }
  }

  if (disagreed) {
    return 1;
  }

  silent_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  json_writer json(std::cout);
  json.object().field("short_parses", short_parses).field("long_parses", long_parses);
  if (std::string const compiler = compiler_name(); !compiler.empty()) {
    json.field("compiler", compiler);
  }
  json.field("build_flags", build_flags()).key("rows").array();
  for (count const& figures : counts) {
    if (figures.runs != 2) {
      continue;
    }
    double const per_parse =
        (static_cast<double>(figures.long_allocations) - static_cast<double>(figures.short_allocations)) /
        static_cast<double>(long_parses - short_parses);
    char allocations[32];
    std::snprintf(allocations, sizeof allocations, "%.4g", per_parse);
    json.object(json_writer::layout::one_line)
        .field("technique", figures.technique)
        .field("input", figures.input)
        .key("allocations")
        .raw(allocations)
        .end();
  }
  json.end().end();
  return 0;
}
