// parse_spirit_quick_new and one shared price_grammar, used from several threads at once. Each
// thread checks every result it gets; ThreadSanitizer (the tsan preset) checks that nothing is
// shared that should not be.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "price/expression/price_grammar.hpp"
#include "price/expression/quick_price_parsers.hpp"

namespace {

struct concurrent_case {
  std::string text;
  std::optional<price> inline_price;   // nullopt: parse_spirit_quick_new returns false
  std::optional<price> grammar_price;  // nullopt: the grammar returns false
  std::size_t grammar_stop;
};

// Texts that take every path of the parsers: each form, a failed lookahead, a fraction left
// unread, overflow and a rejected decimal.
std::vector<concurrent_case> const cases = {
    {"42.5", 6'800'000, 6'800'000, 4},
    {"42", 6'720'000, 6'720'000, 2},
    {"42 1/2", 6'800'000, 6'800'000, 6},
    {"-42 1/2", -6'640'000, -6'640'000, 7},
    {"42 -2/3", 6'613'334, 6'613'334, 7},
    {" 42.5 ", 6'800'000, 6'800'000, 6},
    {".5", 80'000, 80'000, 2},
    {"4.25e1", 6'800'000, 6'800'000, 6},
    {"1/2", std::nullopt, 160'000, 1},
    {"42 .5", std::nullopt, 6'720'000, 3},
    {"42e5", std::nullopt, 6'720'000, 2},
    {"42 1/0", std::nullopt, 6'720'000, 3},
    {"42.e", std::nullopt, std::nullopt, 0},
    {"57646075230342", 9'223'372'036'854'720'000, 9'223'372'036'854'720'000, 14},
    {"57646075230343", std::nullopt, std::nullopt, 0},
    {"nan", std::nullopt, std::nullopt, 0},
    {"", std::nullopt, std::nullopt, 0},
    {"abc", std::nullopt, std::nullopt, 0},
};

constexpr int thread_count = 8;
constexpr int rounds = 2000;

// Parses the table `rounds` times, starting at its own offset so that the threads work on
// different texts at the same moment; returns a description of the first wrong result.
std::string parse_from_one_thread(price_grammar const& grammar, int offset, std::atomic<bool> const& go) {
  while (!go.load(std::memory_order_acquire)) {
    std::this_thread::yield();
  }
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      concurrent_case const& c = cases[(i + static_cast<std::size_t>(offset)) % cases.size()];
      char const* const first = c.text.data();
      char const* const last = first + c.text.size();
      constexpr price untouched = -1;

      price quick_new = untouched;
      bool const quick_new_ok = parse_spirit_quick_new(first, last, quick_new);
      if (quick_new_ok != c.inline_price.has_value() || quick_new != c.inline_price.value_or(untouched)) {
        return "parse_spirit_quick_new on \"" + c.text + "\" gave " + std::to_string(quick_new);
      }

      char const* cursor = first;
      price by_grammar = untouched;
      bool const grammar_ok = parse_spirit_grammar(cursor, last, grammar, by_grammar);
      if (grammar_ok != c.grammar_price.has_value() || by_grammar != c.grammar_price.value_or(untouched) ||
          cursor != first + c.grammar_stop) {
        return "parse_spirit_grammar on \"" + c.text + "\" gave " + std::to_string(by_grammar) +
               ", stopping at " + std::to_string(cursor - first);
      }
    }
  }
  return {};
}

TEST(Concurrency, InlineEntryAndSharedGrammarGiveEachThreadItsOwnResults) {
  price_grammar const grammar;
  std::atomic<bool> go{false};
  std::vector<std::string> failures(thread_count);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&, t] { failures[t] = parse_from_one_thread(grammar, t, go); });
  }
  go.store(true, std::memory_order_release);
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (int t = 0; t < thread_count; ++t) {
    EXPECT_EQ(failures[t], "") << "thread " << t;
  }
}

}  // namespace
