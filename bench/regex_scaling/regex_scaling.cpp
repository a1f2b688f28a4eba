#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "price/regex/xpressive_price_parser.hpp"

namespace {

// Texts of about `length` characters that a backtracking matcher can split in many ways: runs of
// zeros in front of the digit captures, alone or before a character that fails the match late.
std::string zeros(std::size_t length) { return std::string(length, '0'); }
std::string zeros_then_slash(std::size_t length) { return std::string(length, '0') + "/"; }
std::string zeros_then_letter(std::size_t length) { return std::string(length, '0') + "x"; }
std::string denominator_zeros_then_letter(std::size_t length) {
  return "1/" + std::string(length, '0') + "x";
}
std::string numerator_zeros_then_letter(std::size_t length) { return "1 " + std::string(length, '0') + "x"; }
std::string zeros_then_blanks(std::size_t length) {
  return std::string(length / 2, '0') + std::string(length / 2, ' ') + "x";
}
// Long but never quadratic: blanks, digits and exponents that the matcher gives back one by one.
std::string blanks_then_letter(std::size_t length) { return std::string(length, ' ') + "x"; }
std::string decimal_then_letter(std::size_t length) { return "1." + std::string(length, '1') + "x"; }

void parse_long_text(benchmark::State& state, std::string (*make_text)(std::size_t)) {
  std::string const text = make_text(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(parse_xpressive(text));
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

#define PRICE_SCALING_BENCHMARK(kind)            \
  BENCHMARK_CAPTURE(parse_long_text, kind, kind) \
      ->RangeMultiplier(10)                      \
      ->Range(1000, 1000000)                     \
      ->Unit(benchmark::kMicrosecond)            \
      ->Complexity(benchmark::oN)

PRICE_SCALING_BENCHMARK(zeros);
PRICE_SCALING_BENCHMARK(zeros_then_slash);
PRICE_SCALING_BENCHMARK(zeros_then_letter);
PRICE_SCALING_BENCHMARK(denominator_zeros_then_letter);
PRICE_SCALING_BENCHMARK(numerator_zeros_then_letter);
PRICE_SCALING_BENCHMARK(zeros_then_blanks);
PRICE_SCALING_BENCHMARK(blanks_then_letter);
PRICE_SCALING_BENCHMARK(decimal_then_letter);

// One turn of the report's first loop: a new string from the sample text, then a parse.
void parse_sample(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(parse_xpressive(std::string("42.5")));
  }
}
BENCHMARK(parse_sample);

}  // namespace

BENCHMARK_MAIN();
