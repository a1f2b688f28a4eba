// Per-parse costs of the four parser entries and of the baselines a user could pick instead, on
// several inputs, with medians and the coefficient of variation over repetitions.

#include <benchmark/benchmark.h>

#include <boost/core/demangle.hpp>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "baseline_parsers.hpp"
#include "benchmark_inputs.hpp"
#include "price/expression/price_grammar.hpp"
#include "price/expression/quick_price_parsers.hpp"
#include "price/price.hpp"
#include "price/regex/xpressive_price_parser.hpp"

namespace {

struct text_range {
  std::string text;
  char const* first;
  char const* last;
};

std::vector<text_range> ranges_of(std::vector<std::string> const& texts) {
  std::vector<text_range> ranges;
  ranges.reserve(texts.size());
  for (std::string const& text : texts) {
    ranges.push_back({text, nullptr, nullptr});
  }
  // The strings are in place now; their buffers no longer move.
  for (text_range& range : ranges) {
    range.first = range.text.c_str();
    range.last = range.first + range.text.size();
  }
  return ranges;
}

// What one technique makes of a text outside the measured loop, for the start-up check.
struct outcome {
  bool accepted = false;
  price value = 0;
};

// One row of the table: a technique, how the check calls it, and how the loop calls it.
struct technique {
  char const* name;
  std::function<outcome(text_range const&, price_grammar const&)> check;
  std::function<void(benchmark::State&, std::vector<text_range> const&, price_grammar const&)> run;
};

// Runs `call` once per iteration on the texts in turn; with one text, on that text alone, so that
// the single inputs carry no indexing.
template <class Call>
void each_iteration(benchmark::State& state, std::vector<text_range> const& texts, Call call) {
  if (texts.size() == 1) {
    text_range const& only = texts.front();
    for (auto _ : state) {
      call(only);
    }
  } else {
    std::size_t const mask = texts.size() - 1;
    std::size_t next = 0;
    for (auto _ : state) {
      call(texts[next]);
      next = (next + 1) & mask;
    }
  }
}

// A row whose parser takes the text as a range, as the inline Qi entries do. The parser is a
// template argument, so that the loop calls it directly, as the driver does, not through a pointer.
template <bool (*parse)(char const*, char const*, price&)>
technique range_entry(char const* name) {
  return {name,
          [](text_range const& text, price_grammar const&) {
            outcome result;
            result.accepted = parse(text.first, text.last, result.value);
            return result;
          },
          [](benchmark::State& state, std::vector<text_range> const& texts, price_grammar const&) {
            price result = 0;
            each_iteration(state, texts, [&result](text_range const& text) {
              bool const parsed = parse(text.first, text.last, result);
              benchmark::DoNotOptimize(parsed);
              benchmark::DoNotOptimize(result);
            });
          }};
}

std::vector<technique> techniques() {
  std::vector<technique> all;
  all.push_back(range_entry<parse_hand_written>("hand_written"));
  all.push_back(range_entry<parse_from_chars>("from_chars"));
  all.push_back(range_entry<parse_spirit_x3>("spirit_x3"));
  // The four entries are called as the driver calls them.
  all.push_back(range_entry<parse_spirit_quick>("parse_spirit_quick"));
  all.push_back(range_entry<parse_spirit_quick_new>("parse_spirit_quick_new"));
  all.push_back({"parse_spirit_grammar",
                 [](text_range const& text, price_grammar const& grammar) {
                   outcome result;
                   char const* cursor = text.first;
                   result.accepted = parse_spirit_grammar(cursor, text.last, grammar, result.value) &&
                                     cursor == text.last;
                   return result;
                 },
                 [](benchmark::State& state, std::vector<text_range> const& texts,
                    price_grammar const& grammar) {
                   price result = 0;
                   char const* cursor = nullptr;
                   each_iteration(state, texts, [&](text_range const& text) {
                     cursor = text.first;
                     bool const parsed = parse_spirit_grammar(cursor, text.last, grammar, result);
                     benchmark::DoNotOptimize(parsed);
                     benchmark::DoNotOptimize(result);
                   });
                 }});
  all.push_back({"strtod",
                 [](text_range const& text, price_grammar const&) {
                   outcome result;
                   result.accepted = parse_strtod(text.first, result.value);
                   return result;
                 },
                 [](benchmark::State& state, std::vector<text_range> const& texts, price_grammar const&) {
                   price result = 0;
                   each_iteration(state, texts, [&](text_range const& text) {
                     bool const parsed = parse_strtod(text.first, result);
                     benchmark::DoNotOptimize(parsed);
                     benchmark::DoNotOptimize(result);
                   });
                 }});
  // A new string per call, built from the C string as the driver builds it from the sample.
  all.push_back({"parse_xpressive",
                 [](text_range const& text, price_grammar const&) {
                   return outcome{true, parse_xpressive(std::string(text.first))};
                 },
                 [](benchmark::State& state, std::vector<text_range> const& texts, price_grammar const&) {
                   each_iteration(state, texts, [](text_range const& text) {
                     price const parsed = parse_xpressive(std::string(text.first));
                     benchmark::DoNotOptimize(parsed);
                   });
                 }});
  return all;
}

std::string quoted(std::string const& text) { return '"' + text + '"'; }

// Why `candidate` may not be timed on `texts`, or an empty string. Every row must compute the
// price that the Qi parsers agree on for every text, or it would time different work.
std::string check_row(technique const& candidate, technique const& quick, technique const& quick_new,
                      technique const& grammar_row, std::vector<text_range> const& texts,
                      price_grammar const& grammar) {
  for (text_range const& text : texts) {
    outcome const expected = quick_new.check(text, grammar);
    outcome const from_quick = quick.check(text, grammar);
    outcome const from_grammar = grammar_row.check(text, grammar);
    if (!expected.accepted || !from_quick.accepted || !from_grammar.accepted ||
        from_quick.value != expected.value || from_grammar.value != expected.value) {
      return "the Qi parsers do not agree on a price for " + quoted(text.text);
    }
    outcome got;
    try {
      got = candidate.check(text, grammar);
    } catch (std::exception const& error) {
      return std::string(candidate.name) + " throws " + boost::core::demangle(typeid(error).name()) + " on " +
             quoted(text.text);
    } catch (...) {
      return std::string(candidate.name) + " throws on " + quoted(text.text);
    }
    if (!got.accepted) {
      return std::string(candidate.name) + " rejects " + quoted(text.text);
    }
    if (got.value != expected.value) {
      return std::string(candidate.name) + " gives " + std::to_string(got.value) + " for " +
             quoted(text.text) + ", the Qi parsers " + std::to_string(expected.value);
    }
  }
  return {};
}

// The processor's name as the kernel reports it, for the record of where a figure was taken.
std::string processor_model() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0) {
      std::size_t const colon = line.find(':');
      if (colon != std::string::npos && colon + 2 <= line.size()) {
        return line.substr(colon + 2);
      }
    }
  }
  return "unknown";
}

bool has_flag(int argc, char** argv, char const* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Repetitions by default, so that every row has a median and a coefficient of variation (the
  // library's "cv"); the console shows only the aggregates, a --benchmark_out file keeps every
  // repetition for compare.py's U test.
  std::vector<char*> arguments(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=10";
  std::string min_time = "--benchmark_min_time=0.2";
  std::string display = "--benchmark_display_aggregates_only=true";
  if (!has_flag(argc, argv, "--benchmark_repetitions")) {
    arguments.push_back(repetitions.data());
  }
  if (!has_flag(argc, argv, "--benchmark_min_time")) {
    arguments.push_back(min_time.data());
  }
  if (!has_flag(argc, argv, "--benchmark_display_aggregates_only") &&
      !has_flag(argc, argv, "--benchmark_report_aggregates_only")) {
    arguments.push_back(display.data());
  }
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
    return 1;
  }

#if defined(__clang__)
  benchmark::AddCustomContext("compiler", "clang " __clang_version__);
#elif defined(__GNUC__)
  benchmark::AddCustomContext("compiler", "g++ " __VERSION__);
#endif
  benchmark::AddCustomContext("processor", processor_model());
  benchmark::AddCustomContext("build_flags", PRICE_COMPANION_BUILD_FLAGS);

  // Built once, before any row, as the driver builds it before its loop.
  auto const grammar = std::make_unique<price_grammar const>();
  std::vector<technique> const rows = techniques();
  auto const row_named = [&rows](char const* name) -> technique const& {
    for (technique const& row : rows) {
      if (std::strcmp(row.name, name) == 0) {
        return row;
      }
    }
    std::terminate();
  };
  technique const& quick = row_named("parse_spirit_quick");
  technique const& quick_new = row_named("parse_spirit_quick_new");
  technique const& grammar_row = row_named("parse_spirit_grammar");

  // The registered rows refer to these until the run ends.
  std::vector<std::vector<text_range>> texts;
  std::vector<benchmark_input> const inputs = make_benchmark_inputs();
  texts.reserve(inputs.size());
  for (benchmark_input const& input : inputs) {
    texts.push_back(ranges_of(input.texts));
  }

  for (std::size_t i = 0; i != inputs.size(); ++i) {
    std::vector<text_range> const& input_texts = texts[i];
    for (technique const& row : rows) {
      std::string const problem = check_row(row, quick, quick_new, grammar_row, input_texts, *grammar);
      std::string const name = std::string(row.name) + '/' + inputs[i].name;
      benchmark::RegisterBenchmark(name.c_str(),
                                   [&row, &input_texts, &grammar, problem](benchmark::State& state) {
                                     if (!problem.empty()) {
                                       state.SkipWithError(problem.c_str());
                                       return;
                                     }
                                     row.run(state, input_texts, *grammar);
                                   });
    }
  }

  // What the timing loop itself costs, to show that the library's own code is not in it.
  benchmark::RegisterBenchmark("empty_loop/sample",
                               [&texts](benchmark::State& state) {
                                 char const* text = texts.front().front().first;
                                 for (auto _ : state) {
                                   benchmark::DoNotOptimize(text);
                                 }
                               });

  // The first row would otherwise be measured on a cold processor: on our machines it came out
  // twice as slow as the same row measured later. Half a second of parsing first.
  auto const warm_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < warm_until) {
    for (text_range const& text : texts.back()) {
      outcome const result = quick_new.check(text, *grammar);
      benchmark::DoNotOptimize(result);
    }
  }

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
