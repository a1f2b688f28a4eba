#include "documented_differences.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "decimal_reading.hpp"
#include "price/expression/quick_price_parsers.hpp"
#include "techniques/techniques.hpp"
#include "workloads/text_store.hpp"

namespace {

constexpr price largest = std::numeric_limits<price>::max();
constexpr price smallest = std::numeric_limits<price>::min();

answer qi_answer(std::string const& text) {
  answer a;
  a.accepted = parse_spirit_quick_new(text.data(), text.data() + text.size(), a.value);
  return a;
}

answer price_of(price value) { return {true, value}; }
answer const no_price{};

std::string zeros(std::size_t count) { return std::string(count, '0'); }

using arithmetic = row_arithmetic;

struct difference_case {
  std::string text;
  arithmetic row_kind;
  answer row;
  char const* rule;  // the rule that excuses it, nullptr for a difference the fuzzer must report
};

// A row's answer against Qi's on the same text, and the rule that excuses it, if any. Among the
// cases that must be reported are the faults that wider rules once let through.
std::vector<difference_case> const cases = {
    // A whole number is read exactly by every row: no rounding to excuse, however large.
    {"57646075230342", arithmetic::correctly_rounded, price_of(9223372036854720000 - 512), nullptr},
    {"57646075230342", arithmetic::x3, price_of(9223372036854720000 - 1024), nullptr},
    {"57646075230342", arithmetic::exact, price_of(9223372036854720000 - 1), nullptr},
    // Trailing zeros are no digits beyond a double's precision: Qi reads 10^15 / 10^20 exactly.
    {"0.00001000000000000000", arithmetic::correctly_rounded, price_of(1), nullptr},
    // 0.504 units: an X3 accumulator of 323 digits drifts, but not by half a unit.
    {"315" + zeros(320) + "e-328", arithmetic::x3, price_of(0), nullptr},
    // X3's drift over 301 digits and the hand-written exact price, beyond the digits Qi takes.
    {"880000000000.99003142999999999000003199999042949672950531992999042945053199999042949672950000000000000000000"
     "000000000000",
     arithmetic::x3, price_of(140800000000158416), "beyond a double's precision"},
    {"880000000000.99003142999999999000003199999042949672950531992999042945053199999042949672950000000000000000000"
     "000000000000",
     arithmetic::exact, price_of(140800000000158405), "beyond a double's precision"},
    // Qi drops the last digit of a text a hair above the half: either side of it may be read,
    // but one unit far from a half is no rounding.
    {"0.0000031250000000000000001", arithmetic::correctly_rounded, price_of(0), "beyond a double's precision"},
    {"0.1234567890123456789", arithmetic::correctly_rounded, price_of(19753 + 1), nullptr},
    // The hand-written parser's exact half: only its own rounding, halves away from zero.
    {"0.000009375", arithmetic::exact, price_of(2), "the hand-written parser's exact half"},
    {"-0.000009375", arithmetic::exact, price_of(-2), "the hand-written parser's exact half"},
    {"0.000009375", arithmetic::exact, price_of(0), nullptr},
    {"0.000003125", arithmetic::exact, price_of(0), nullptr},
    {"0.000009375", arithmetic::correctly_rounded, price_of(2), nullptr},
    // 576000000000004.8 units: no half near it, at any size of price below 2^52.
    {"3600000000.00003", arithmetic::exact, price_of(576000000000004), nullptr},
    // The end of the range: 57646075230342.25 is exact in a double and 15360 units below 2^63 for
    // Qi; 57646075230342.3488 is 2^63 exactly, and X3's drift lands below it.
    {"57646075230342.25", arithmetic::correctly_rounded, no_price, nullptr},
    {"57646075230342.25", arithmetic::exact, no_price, nullptr},
    {"57646075230342.25", arithmetic::exact, price_of(9223372036854760000), "beyond a double's precision"},
    {"57646075230342.3488", arithmetic::x3, price_of(9223372036854774784), "across the end of the range"},
    {"57646075230342.3488", arithmetic::correctly_rounded, price_of(9223372036854774784), nullptr},
    // X3's accumulator passes the largest double, 1.797...e308, not 10^308; near it the drift decides.
    {"1." + zeros(308), arithmetic::x3, no_price, nullptr},
    {"1." + zeros(320), arithmetic::x3, no_price, "X3's accumulator"},
    {"1.8" + zeros(307), arithmetic::x3, no_price, "X3's accumulator"},
    {"1.7" + zeros(307), arithmetic::x3, no_price, nullptr},
    {"1." + zeros(320), arithmetic::correctly_rounded, no_price, nullptr},
    // Qi's reach: a scale below 10^-614, a zero scaled above 10^308.
    {"-.122E-619", arithmetic::correctly_rounded, price_of(0), "a scale out of Qi's reach"},
    {".0e58148431", arithmetic::exact, price_of(0), "a scale out of Qi's reach"},
    {"1.5e-99999999999999999999", arithmetic::x3, price_of(0), "a scale out of Qi's reach"},
    {"-.122E-619", arithmetic::correctly_rounded, price_of(1), nullptr},
    // Answers of opposite signs at the ends of the range: reported, not an overflow.
    {"-0.000009375", arithmetic::exact, price_of(largest), nullptr},
    {"0.5", arithmetic::correctly_rounded, price_of(smallest), nullptr},
    {"-" + zeros(300) + "1." + zeros(40), arithmetic::x3, price_of(largest), nullptr},
};

TEST(DocumentedDifferences, ExcuseTheirOwnTextsOnly) {
  for (difference_case const& c : cases) {
    decimal_reading const reading = read_decimal(c.text);
    char const* const rule = documented_difference(reading, c.row_kind, c.row, qi_answer(c.text));
    std::string const expected = c.rule != nullptr ? c.rule : "none";
    std::string const got = rule != nullptr ? rule : "none";
    EXPECT_EQ(got, expected) << c.text.substr(0, 60) << " (" << c.text.size() << " characters), row "
                             << (c.row.accepted ? std::to_string(c.row.value) : "no price");
  }
}

// The answers the table gives for the companion's rows are theirs: the rules describe what the
// rows do, not what they might.
TEST(DocumentedDifferences, TableAnswersAreTheRowsOwn) {
  struct row_case {
    char const* row;
    std::string text;
    answer expected;
  };
  std::vector<row_case> const row_cases = {
      {"spirit_x3", "57646075230342.3488", price_of(9223372036854774784)},
      {"hand_written", "57646075230342.25", price_of(9223372036854760000)},
      {"hand_written", "0.000009375", price_of(2)},
      {"spirit_x3", "1." + zeros(308), price_of(160000)},
      {"spirit_x3", "1." + zeros(320), no_price},
      {"spirit_x3_rules", "1.8" + zeros(307), no_price},
      {"spirit_x3_rules", "1.7" + zeros(307), price_of(272000)},
  };
  price_grammar const grammar;
  std::vector<technique> const rows = make_techniques(grammar);
  for (row_case const& c : row_cases) {
    text_store store;
    store.add(c.text);
    answer const got = technique_named(rows, c.row).parse(store.ranges().front());
    EXPECT_EQ(got.accepted, c.expected.accepted) << c.row << " on " << c.text.substr(0, 40);
    EXPECT_EQ(got.value, c.expected.value) << c.row << " on " << c.text.substr(0, 40);
  }
}

TEST(DocumentedDifferences, ReadingCountsDigitsToTheLastNonZero) {
  decimal_reading const reading = read_decimal("0.00001000000000000000");
  EXPECT_EQ(reading.significant_digits, 1u);
  EXPECT_EQ(reading.accumulated_digits, 16u);
  EXPECT_EQ(reading.trimmed_scale, -5);
  EXPECT_TRUE(qi_rounds_once(reading));
  EXPECT_FALSE(qi_rounds_once(read_decimal("0.1234567890123456789")));
}

TEST(DocumentedDifferences, ExactRoundingHalvesAwayFromZero) {
  struct rounding_case {
    char const* text;
    bool is_price;
    price expected;
  };
  rounding_case const rounding_cases[] = {
      {"0.000009375", true, 2},           {"-0.000009375", true, -2},
      {"0.0000031249", true, 0},          {"42", true, 6720000},
      {"57646075230342.3488", false, 0},  {"57646075230342.3487", true, 9223372036854775792},
      {"1e-30", true, 0},                 {"5e20", false, 0},
  };
  for (rounding_case const& c : rounding_cases) {
    long long got = 0;
    EXPECT_EQ(exactly_rounded_price(read_decimal(c.text), got), c.is_price) << c.text;
    if (c.is_price) {
      EXPECT_EQ(got, c.expected) << c.text;
    }
  }
}

TEST(DocumentedDifferences, UnitsApartAtTheEndsOfTheRange) {
  EXPECT_EQ(units_apart(largest, smallest), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(units_apart(smallest, largest), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(units_apart(-1, 1), 2u);
}

}  // namespace
