#include "price/expression/price_grammar.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

struct grammar_case {
  std::string text;
  bool parses;
  price expected;    // only when it parses
  std::size_t stop;  // where `first` is left, as an offset into the text
};

constexpr price untouched = 777;

grammar_case const grammar_cases[] = {
    {"42.5", true, 6800000, 4},
    {"42", true, 6720000, 2},
    {"42 1/2", true, 6800000, 6},
    {"1/2", true, 160000, 1},
    {"0 1/2", true, 80000, 5},
    {" 42.5 ", true, 6800000, 6},
    {"", false, 0, 0},
    {"-42.5", true, -6800000, 5},
    {"-42 1/2", true, -6640000, 7},
    {"42 1/3", true, 6773333, 6},
    {"42 -2/3", true, 6613334, 7},
    {"42 1 / 2", true, 6800000, 8},
    {".5", true, 80000, 2},
    {"42 .5", true, 6720000, 3},
    {"42e5", true, 6720000, 2},
    {"42.", true, 6720000, 3},
    {"42.5e1", true, 68000000, 6},
    {"421/2", true, 67360000, 3},
    {"42 1/2/3", true, 6800000, 6},
    {"42 1/", true, 6720000, 3},
    {"42\n", true, 6720000, 2},
    {"- 42", false, 0, 0},
    {"abc", false, 0, 0},
    {"  x", false, 0, 2},
    {"   ", false, 0, 3},
    {"57646075230342", true, 9223372036854720000, 14},

    // An exponent letter without digits makes the number fail; a letter after a complete
    // exponent is only text left over.
    {"42.e", false, 0, 0},
    {" .5E-", false, 0, 1},
    {"42.5e1e", true, 68000000, 6},

    // Zero denominator leaves the fraction unread.
    {"42 1/0", true, 6720000, 3},
    {"0 0/0", true, 0, 2},
    {"42 1/-0", true, 6720000, 3},

    // Overflow: the whole number fails the rule; a fraction that does not fit is left unread.
    {"57646075230343", false, 0, 0},
    {"0 36028797018963968/-1", true, 0, 2},
    {"57646075230342 1/2", true, 9223372036854720000, 15},
    {"-57646075230342 -1/2", true, -9223372036854720000, 16},

    // Decimals no price holds fail; the refusing action puts the position back before the blanks.
    {"nan", false, 0, 0},
    {" -inf", false, 0, 0},
    {"1.0e300", false, 0, 0},

    // A number beyond double gives back what it read, keeping only the blanks before it.
    {"1.0e999", false, 0, 0},
    {"  .1e999", false, 0, 2},
    {"0.00001e-2147483648", false, 0, 0},
    {"0." + std::string(700, '0') + "1 x", true, 0, 704},
    {std::string(20, '0') + "42.5", true, 6800000, 24},
};

TEST(PriceGrammar, FollowsTheTable) {
  price_grammar const grammar;
  for (auto const& c : grammar_cases) {
    char const* first = c.text.data();
    price result = untouched;
    EXPECT_EQ(parse_spirit_grammar(first, c.text.data() + c.text.size(), grammar, result), c.parses)
        << '<' << c.text << '>';
    EXPECT_EQ(result, c.parses ? c.expected : untouched) << '<' << c.text << '>';
    EXPECT_EQ(static_cast<std::size_t>(first - c.text.data()), c.stop) << '<' << c.text << '>';
  }
}

// Every parse starts afresh: a failed parse or one whose whole_price assigned a value before it
// failed leaves nothing for the next parse of the same grammar.
TEST(PriceGrammar, KeepsNothingBetweenParses) {
  price_grammar const grammar;
  std::string const sample = "42.5";
  for (auto const& c : grammar_cases) {
    char const* first = c.text.data();
    price scratch = untouched;
    parse_spirit_grammar(first, c.text.data() + c.text.size(), grammar, scratch);

    first = sample.data();
    price result = untouched;
    ASSERT_TRUE(parse_spirit_grammar(first, sample.data() + sample.size(), grammar, result))
        << '<' << c.text << '>';
    ASSERT_EQ(result, 6800000) << "after <" << c.text << '>';
    ASSERT_EQ(first, sample.data() + sample.size()) << "after <" << c.text << '>';
  }
}

TEST(PriceGrammar, ReadsOnlyTheGivenRange) {
  price_grammar const grammar;
  char const text[] = "42 1/2";
  char const* first = text;
  price result = untouched;
  EXPECT_TRUE(parse_spirit_grammar(first, text + 5, grammar, result));
  EXPECT_EQ(result, 6720000);
  EXPECT_EQ(first, text + 3);
}

}  // namespace
