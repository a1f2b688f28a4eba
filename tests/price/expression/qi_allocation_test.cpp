// Counts every allocation through the global operator new, to show that the Qi parses allocate
// nothing. This executable replaces the global allocation functions, so it holds no other test.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "price/expression/price_grammar.hpp"
#include "price/expression/quick_price_parsers.hpp"

namespace {
std::size_t allocation_count = 0;
}

void* operator new(std::size_t size) {
  ++allocation_count;
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int turns = 1000;

TEST(QiAllocations, NoneInAnyQiParse) {
  // The benchmark's text, and texts that take the other branches and the failure paths.
  std::string const texts[] = {"42.5",   "42",  " 42 1/2 ", "-42.5e1", "42.e",
                               "42 1/0", "nan", "1.0e999",  "abc",     ""};
  price_grammar const grammar;
  price result = 0;
  int successes = 0;

  std::size_t const before = allocation_count;
  for (int turn = 0; turn != turns; ++turn) {
    for (auto const& text : texts) {
      char const* const last = text.data() + text.size();
      successes += parse_spirit_quick(text.data(), last, result);
      successes += parse_spirit_quick_new(text.data(), last, result);
      char const* first = text.data();
      successes += parse_spirit_grammar(first, last, grammar, result);
    }
  }
  std::size_t const during = allocation_count - before;

  EXPECT_EQ(during, 0u);
  EXPECT_EQ(successes, turns * (3 * 4 + 1));  // the first four texts by all three, "42 1/0" by the grammar
}

TEST(QiAllocations, TheCounterSeesAllocations) {
  std::size_t const before = allocation_count;
  std::string const text(100, 'x');
  EXPECT_EQ(allocation_count - before, 1u);
}

}  // namespace
