// Each library's expression built up a step at a time, each step's time and instructions per
// parse on three texts, 42.5, 42 and 42 1/2, and on the tape, its texts parsed in turn (timed on the
// whole tape, counted on its first mix_size texts). A step is a parser of its own (ablation_steps.hpp)
// or one of the rows, called as the rows are: out of line, directly, each result through
// benchmark::DoNotOptimize, in the row's own timing loop for a row.
//
// Without options it times every step on every text with Google Benchmark (its options apply;
// its JSON output is what tools/measure/measure_ablation.py reads). With --count it runs each
// step for a short and a long number of parses with callgrind's counters zeroed before and
// dumped after ("library/step/text/parses"), for the script to count one parse's instructions
// by their difference; outside valgrind the requests do nothing.
// With --steps_out=FILE it only writes, as JSON to FILE, every step and whether it reads each
// text to the price of the inline Qi entry.

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ablation/ablation_steps.hpp"
#include "price/expression/price_grammar.hpp"
#include "techniques/hand_written/hand_written.hpp"
#include "techniques/techniques.hpp"
#include "workloads/benchmark_inputs.hpp"
#include "workloads/price_tape.hpp"
#include "workloads/text_store.hpp"

namespace {

using step_loop = std::function<void(benchmark::State&, std::vector<text_range> const&)>;

struct step {
  char const* library;
  char const* name;
  char const* row;  // the row it is, or nullptr
  // Whether it reads every notation that its library's rows read: a row, or a formulation that a
  // row could take; an early step of a build-up does not.
  bool every_notation;
  step_loop run;
  std::function<answer(text_range const&)> parse;
};

template <bool (*parser)(char const*, char const*, price&)>
void time_step(benchmark::State& state, std::vector<text_range> const& texts) {
  price result = 0;
  if (texts.size() == 1) {
    text_range const only = texts.front();
    for (auto _ : state) {
      bool const parsed = parser(only.first, only.last, result);
      benchmark::DoNotOptimize(parsed);
      benchmark::DoNotOptimize(result);
    }
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    bool const parsed = parser(texts[next].first, texts[next].last, result);
    benchmark::DoNotOptimize(parsed);
    benchmark::DoNotOptimize(result);
    if (++next == texts.size()) {
      next = 0;
    }
  }
}

template <bool (*parser)(char const*, char const*, price&)>
step function_step(char const* library, char const* name, bool every_notation = false) {
  return {library, name, nullptr, every_notation, time_step<parser>, [](text_range const& text) {
            answer result;
            result.accepted = parser(text.first, text.last, result.value);
            return result;
          }};
}

// A step that reads what its library's rows read, written another way.
template <bool (*parser)(char const*, char const*, price&)>
step alternative_step(char const* library, char const* name) {
  return function_step<parser>(library, name, true);
}

step row_step(std::vector<technique> const& rows, char const* library, char const* name, char const* row) {
  technique const& found = technique_named(rows, row);
  return {library, name, row, true, found.run, found.parse};
}

std::vector<step> make_steps(std::vector<technique> const& rows) {
  using namespace ablation;
  std::vector<step> steps;
  steps.push_back(alternative_step<hand_written_general>("hand-written", "the general path alone"));
  steps.push_back(row_step(rows, "hand-written", "+ the fast path before it (the row)", "hand_written"));
  steps.push_back(alternative_step<hand_written_word_path_first>(
      "hand-written", "a word path before both, branch-free for 4 to 8 bytes (not in the library)"));
  steps.push_back(function_step<hand_written_word_path_alone>("hand-written", "the word path alone"));
  steps.push_back(row_step(rows, "hand-written", "the prefix entry, a delimiter after each text (the row)",
                           "hand_written_prefix"));
  // The floor's function, as a step that reads no price: no library's fastest row.
  steps.push_back(
      function_step<read_bytes>("hand-written", "reading the bytes alone, nothing parsed (the floor)"));
#ifdef PRICE_ABLATION_BOOST_PARSER
  steps.push_back(function_step<boost_parser_decimal>("Boost.Parser", "double_ alone, built once"));
  steps.push_back(function_step<boost_parser_whole>("Boost.Parser", "+ the whole number first"));
  steps.push_back(function_step<boost_parser_fraction>("Boost.Parser", "+ the fraction"));
  steps.push_back(function_step<boost_parser_plus>("Boost.Parser", "+ a '+' before the numbers"));
  steps.push_back(
      function_step<boost_parser_plus_alternative>("Boost.Parser", "the '+' as an alternative instead"));
  steps.push_back(row_step(rows, "Boost.Parser", "+ decimals below half a unit (the row)", "boost_parser"));
  steps.push_back(row_step(rows, "Boost.Parser", "the same built at every call, actions on a local",
                           "boost_parser_per_call"));
  steps.push_back(row_step(rows, "Boost.Parser", "four rules", "boost_parser_rules"));
#endif
#ifdef PRICE_ABLATION_CTRE
  steps.push_back(function_step<ctre_match_only>("CTRE", "one pattern, no captures"));
  steps.push_back(row_step(rows, "CTRE", "one pattern, five captures", "ctre_one_pattern"));
  steps.push_back(alternative_step<ctre_one_possessive>("CTRE", "one pattern, possessive repeats"));
  steps.push_back(row_step(rows, "CTRE", "two patterns in turn (the row)", "ctre"));
  steps.push_back(alternative_step<ctre_two_possessive>("CTRE", "two patterns, possessive repeats"));
#endif
  steps.push_back(row_step(rows, "PCRE2", "one pattern (the row)", "pcre2_jit"));
  steps.push_back(alternative_step<pcre2_one_possessive>("PCRE2", "one pattern, possessive repeats"));
  steps.push_back(alternative_step<pcre2_two>("PCRE2", "two patterns in turn"));
  steps.push_back(alternative_step<pcre2_two_possessive>("PCRE2", "two patterns, possessive repeats"));
  steps.push_back(row_step(rows, "RE2", "one pattern (the row)", "re2"));
  steps.push_back(alternative_step<re2_two>("RE2", "two patterns in turn"));
  steps.push_back(row_step(rows, "Boost.Regex", "one pattern (the row)", "boost_regex"));
  steps.push_back(
      alternative_step<boost_regex_one_possessive>("Boost.Regex", "one pattern, possessive repeats"));
  steps.push_back(alternative_step<boost_regex_two>("Boost.Regex", "two patterns in turn"));
  steps.push_back(
      alternative_step<boost_regex_two_possessive>("Boost.Regex", "two patterns, possessive repeats"));
  steps.push_back(row_step(rows, "std::regex", "one pattern (the row)", "std_regex"));
  steps.push_back(alternative_step<std_regex_two>("std::regex", "two patterns in turn"));
  steps.push_back(row_step(rows, "Spirit Qi", "inline, local result (the entry)", "parse_spirit_quick_new"));
  steps.push_back(row_step(rows, "Spirit Qi", "four rules (the entry)", "parse_spirit_grammar"));
  steps.push_back(row_step(rows, "Spirit X3", "inline (the row)", "spirit_x3"));
  steps.push_back(row_step(rows, "Spirit X3", "four rules", "spirit_x3_rules"));
#ifdef PRICE_ABLATION_PEGTL
  steps.push_back(function_step<pegtl_match_only>("PEGTL", "the grammar, no actions"));
  steps.push_back(function_step<pegtl_decimal>("PEGTL", "the decimal alone, with its action"));
  steps.push_back(function_step<pegtl_whole>("PEGTL", "+ the whole number first"));
  steps.push_back(row_step(rows, "PEGTL", "+ the fraction (the row)", "pegtl"));
  steps.push_back(alternative_step<pegtl_default_input>("PEGTL", "PEGTL's default input instead"));
#endif
  steps.push_back(
      function_step<xpressive_match_only>("Xpressive, from_chars", "the pattern, no actions, no captures"));
  steps.push_back(
      function_step<xpressive_decimal>("Xpressive, from_chars", "the decimal alone, with its action"));
  steps.push_back(function_step<xpressive_whole>("Xpressive, from_chars", "+ the whole number"));
  steps.push_back(function_step<xpressive_fraction>("Xpressive, from_chars", "+ the fraction"));
  steps.push_back(row_step(rows, "Xpressive, from_chars", "+ the whole number with a fraction (the row)",
                           "xpressive_from_chars"));
  steps.push_back(
      row_step(rows, "Xpressive, from_chars", "match object made at every call", "xpressive_match_per_call"));
  steps.push_back(row_step(rows, "Xpressive, from_chars", "no actions, captures converted after the match",
                           "xpressive_captures"));
  steps.push_back(function_step<xpressive_dynamic_captures>(
      "Xpressive, from_chars", "compiled at run time, the regex rows' pattern and captures"));
  return steps;
}

// The JSON string of a name: the names are the program's own, but a quote or a backslash would
// still be escaped.
std::string quoted(char const* text) {
  std::string out = "\"";
  for (; *text != '\0'; ++text) {
    if (*text == '"' || *text == '\\') {
      out += '\\';
    }
    out += *text;
  }
  return out + '"';
}

}  // namespace

int main(int argc, char** argv) {
  bool count = false;
  char const* steps_out = nullptr;
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--count") == 0) {
      count = true;
    } else if (std::strncmp(argv[i], "--steps_out=", 12) == 0) {
      steps_out = argv[i] + 12;
    } else {
      arguments.push_back(argv[i]);
    }
  }
  int rest = static_cast<int>(arguments.size());
  benchmark::Initialize(&rest, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(rest, arguments.data())) {
    return 1;
  }

  auto const grammar = std::make_unique<price_grammar const>();
  std::vector<technique> const rows = make_techniques(*grammar);
  technique const& reference = technique_named(rows, "parse_spirit_quick_new");
  std::vector<step> const steps = make_steps(rows);
  char const* const names[] = {"42.5", "42", "42 1/2", "tape"};
  std::vector<text_store> stores;
  std::vector<std::vector<text_range>> texts;
  stores.reserve(4);
  for (char const* text : {"42.5", "42", "42 1/2"}) {
    stores.emplace_back(std::vector<std::string>{text});
    texts.push_back(stores.back().ranges());
  }
  // The tape is timed whole, as the companion's tape row times it: its first few thousand texts,
  // parsed again and again, a branch predictor learns. Its instructions per parse are counted, and
  // its readings checked, on those first texts: a parse's instructions do not depend on what the
  // predictor has learnt.
  stores.push_back(make_price_tape(count || steps_out != nullptr ? mix_size : tape_size));
  texts.push_back(stores.back().ranges());

  if (steps_out != nullptr) {
    std::FILE* const out = std::fopen(steps_out, "w");
    if (out == nullptr) {
      std::fprintf(stderr, "price_companion_ablation: cannot write %s\n", steps_out);
      return 1;
    }
    std::fprintf(out, "[");
    char const* separator = "\n";
    for (step const& each : steps) {
      std::fprintf(
          out, "%s  {\"library\": %s, \"step\": %s, \"row\": %s, \"every_notation\": %s, \"reads\": [",
          separator, quoted(each.library).c_str(), quoted(each.name).c_str(),
          each.row == nullptr ? "null" : quoted(each.row).c_str(), each.every_notation ? "true" : "false");
      for (std::size_t i = 0; i != texts.size(); ++i) {
        bool reads = true;
        for (text_range const& text : texts[i]) {
          answer const expected = reference.parse(text);
          answer const got = each.parse(text);
          reads = reads && got.accepted == expected.accepted && got.value == expected.value;
        }
        std::fprintf(out, "%s%s", i == 0 ? "" : ", ", reads ? "true" : "false");
      }
      std::fprintf(out, "]}");
      separator = ",\n";
    }
    std::fprintf(out, "\n]\n");
    std::fclose(out);
    return 0;
  }

  constexpr benchmark::IterationCount short_parses = 10000;
  constexpr benchmark::IterationCount long_parses = 50000;
  for (step const& each : steps) {
    for (std::size_t i = 0; i != texts.size(); ++i) {
      std::string const name = std::string(each.library) + '/' + each.name + '/' + names[i];
      std::vector<text_range> const& input = texts[i];
      if (!count) {
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&each, &input](benchmark::State& state) { each.run(state, input); });
        continue;
      }
      benchmark::RegisterBenchmark((name + "/warm").c_str(), [&each, &input](benchmark::State& state) {
        each.run(state, input);
      })->Iterations(short_parses);
      for (benchmark::IterationCount const parses : {short_parses, long_parses}) {
        std::string const label = name + '/' + std::to_string(parses);
        benchmark::RegisterBenchmark(label.c_str(), [&each, &input, label](benchmark::State& state) {
          CALLGRIND_ZERO_STATS;
          each.run(state, input);
          CALLGRIND_DUMP_STATS_AT(label.c_str());
        })->Iterations(parses);
      }
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
