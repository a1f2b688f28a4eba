#include "price/expression/quick_price_parsers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct quick_case {
  std::string text;
  bool parses;
  price expected;  // only when it parses
};

constexpr price untouched = 777;

quick_case const quick_cases[] = {
    {"42.5", true, 6800000},
    {"42", true, 6720000},
    {"42 1/2", true, 6800000},
    {"0 1/2", true, 80000},
    {"1/2", false, 0},
    {" 42.5 ", true, 6800000},
    {"42\t1/2", true, 6800000},
    {"42 1 / 2", true, 6800000},
    {"-42.5", true, -6800000},
    {"-42 1/2", true, -6640000},
    {"42 1/3", true, 6773333},
    {"42 -2/3", true, 6613334},
    {"42 1/-2", true, 6640000},
    {"0 3/2", true, 240000},
    {"+42", true, 6720000},
    {"0042", true, 6720000},
    {".5", true, 80000},
    {"42.", true, 6720000},
    {"42.5e1", true, 68000000},
    {"4.25e1", true, 6800000},
    {"4.25E+1", true, 6800000},
    {"42 .5", false, 0},
    {"42e5", false, 0},
    {"421/2", false, 0},
    {"42 1/", false, 0},
    {"42 1/2/3", false, 0},
    {"- 42", false, 0},
    {"42\n", false, 0},
    {"42\r", false, 0},
    {"", false, 0},
    {"   ", false, 0},
    {"abc", false, 0},
    {"-0.000003125", true, -1},
    {"57646075230342", true, 9223372036854720000},
    {"-57646075230342", true, -9223372036854720000},
    {std::string("42\0", 3), false, 0},

    // An exponent letter without digits makes the number fail instead of ending before it.
    {"42.e", false, 0},
    {"42.5e", false, 0},
    {".5E+", false, 0},
    {"42.e1", true, 67200000},

    // Zero denominator: the fraction does not match, so its text is left over.
    {"42 1/0", false, 0},
    {"0 0/0", false, 0},
    {"42 1/-0", false, 0},

    // Overflow: an operation that does not fit makes its piece fail.
    {"57646075230343", false, 0},  // n * 160000
    {"-57646075230343", false, 0},
    {"0 36028797018963968/-1", false, 0},  // 160000 * p
    {"57646075230342 1/2", false, 0},      // the sum
    {"-57646075230342 -1/2", false, 0},
    {"57646075230342 -1/2", true, 9223372036854640000},
    {"99999999999999999999", false, 0},  // beyond long_long, then beyond a price

    // Decimals no price holds.
    {"nan", false, 0},
    {"-NaN", false, 0},
    {"inf", false, 0},
    {"-Infinity", false, 0},
    {"57646075230343.0", false, 0},
    {"1.0e300", false, 0},
    {"1.0e999", false, 0},
    {"57646075230342.25", true, 9223372036854760448},  // the product rounds to a double first

    // Exponents beyond int saturate instead of overflowing inside the real parser.
    {"0.00001e-2147483648", false, 0},
    {"1.5e99999999999", false, 0},
    {"1.5e-99999999999", false, 0},
    {"0." + std::string(700, '0') + "1", true, 0},
    // Leading zeros are not digits beyond a double's precision.
    {std::string(400, '0') + ".5", true, 80000},
    {std::string(20, '0') + "42.5", true, 6800000},
    {"0." + std::string(300, '0') + "1e310", true, 160000000000000},
};

TEST(QuickPriceParsers, BothEntriesFollowTheTable) {
  for (auto const& c : quick_cases) {
    char const* const first = c.text.data();
    char const* const last = first + c.text.size();
    price quick = untouched;
    price quick_new = untouched;
    EXPECT_EQ(parse_spirit_quick(first, last, quick), c.parses) << '<' << c.text << '>';
    EXPECT_EQ(parse_spirit_quick_new(first, last, quick_new), c.parses) << '<' << c.text << '>';
    price const expected = c.parses ? c.expected : untouched;
    EXPECT_EQ(quick, expected) << '<' << c.text << '>';
    EXPECT_EQ(quick_new, expected) << '<' << c.text << '>';
  }
}

// parse_spirit_quick keeps its value in static storage: a failed call between two others must not
// leak into the next success, whichever entry ran before.
TEST(QuickPriceParsers, AlternatingCallsAgree) {
  for (auto const& before : quick_cases) {
    for (auto const& c : quick_cases) {
      price scratch = 0;
      parse_spirit_quick(before.text.data(), before.text.data() + before.text.size(), scratch);
      price quick = untouched;
      price quick_new = untouched;
      bool const parsed_new = parse_spirit_quick_new(c.text.data(), c.text.data() + c.text.size(), quick_new);
      bool const parsed = parse_spirit_quick(c.text.data(), c.text.data() + c.text.size(), quick);
      ASSERT_EQ(parsed, parsed_new) << '<' << before.text << "> then <" << c.text << '>';
      ASSERT_EQ(quick, quick_new) << '<' << before.text << "> then <" << c.text << '>';
    }
  }
}

TEST(QuickPriceParsers, ReadOnlyTheGivenRange) {
  char const text[] = "42 1/2";
  price result = untouched;
  EXPECT_TRUE(parse_spirit_quick(text, text + 2, result));
  EXPECT_EQ(result, 6720000);
  result = untouched;
  EXPECT_FALSE(parse_spirit_quick_new(text, text + 5, result));
  EXPECT_EQ(result, untouched);
}

}  // namespace
