#pragma once

#include <cstring>
#include <ostream>
#include <string>

#include "driver/keep_alive.hpp"
#include "price/expression/price_grammar.hpp"
#include "price/expression/quick_price_parsers.hpp"
#include "price/price.hpp"
#include "price/regex/xpressive_price_parser.hpp"

// The text every loop parses, and how many times each loop parses it.
constexpr char const sample_price[] = "42.5";
constexpr unsigned loop_count = 10000000;

// Writes the six-line report: the loop count, the sample text, then one line per parser with the
// seconds its `count` calls took. Each stopwatch is read straight after its loop's last call,
// before anything of its line is written; only the calls (with loop 1's string and loop 4's cursor
// reset) lie inside a measured interval. Every line ends with std::endl, so what was written stays
// written if a stopwatch throws.
//
// `Timer` is performance_timer in the program; tests put a failing stopwatch in its place.
template <class Timer>
void run_benchmark(std::ostream& out, unsigned count) {
  char const* const sample_end = sample_price + std::strlen(sample_price);

  out << "Loop count:  " << count << std::endl;
  out << "Parsing:  " << sample_price << std::endl;

  {
    Timer timer;
    for (unsigned turn = 0; turn != count; ++turn) {
      price const parsed = parse_xpressive(std::string(sample_price));
      keep_alive(parsed);
    }
    double const seconds = timer.elapsed_seconds();
    out << "xpressive:  " << seconds << std::endl;
  }

  price result = 0;
  {
    Timer timer;
    for (unsigned turn = 0; turn != count; ++turn) {
      bool const parsed = parse_spirit_quick(sample_price, sample_end, result);
      keep_alive(parsed);
    }
    double const seconds = timer.elapsed_seconds();
    out << "spirit-quick(static):  " << seconds << std::endl;
  }

  {
    Timer timer;
    for (unsigned turn = 0; turn != count; ++turn) {
      bool const parsed = parse_spirit_quick_new(sample_price, sample_end, result);
      keep_alive(parsed);
    }
    double const seconds = timer.elapsed_seconds();
    out << "spirit-quick_new(threadsafe):  " << seconds << std::endl;
  }

  {
    price_grammar const grammar;
    char const* cursor = sample_price;
    Timer timer;
    for (unsigned turn = 0; turn != count; ++turn) {
      cursor = sample_price;
      bool const parsed = parse_spirit_grammar(cursor, sample_end, grammar, result);
      keep_alive(parsed);
    }
    double const seconds = timer.elapsed_seconds();
    out << "spirit-grammar(threadsafe/reusable):  " << seconds << std::endl;
  }
  keep_alive(result);
}
