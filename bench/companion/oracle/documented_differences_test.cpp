#include "oracle/documented_differences.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "oracle/decimal_reading.hpp"
#include "oracle/reference_answers.hpp"
#include "techniques/techniques.hpp"
#include "workloads/text_store.hpp"

namespace {

constexpr price largest = std::numeric_limits<price>::max();
constexpr price smallest = std::numeric_limits<price>::min();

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
    {"880000000000."
     "99003142999999999000003199999042949672950531992999042945053199999042949672950000000000000000000"
     "000000000000",
     arithmetic::x3, price_of(140800000000158416), "beyond a double's precision"},
    {"880000000000."
     "99003142999999999000003199999042949672950531992999042945053199999042949672950000000000000000000"
     "000000000000",
     arithmetic::exact, price_of(140800000000158405), "beyond a double's precision"},
    // Qi drops the last digit of a text a hair above the half: either side of it may be read,
    // but one unit far from a half is no rounding.
    {"0.0000031250000000000000001", arithmetic::correctly_rounded, price_of(0),
     "beyond a double's precision"},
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

// Every constant of the rules from both sides: for each, a text just inside the bound and one
// just outside, with a row's answer that only that bound decides and the reference's answer, so
// that moving the constant one step (a digit count or step count by one, a power of two by one)
// excuses the case it must not or reports the one it must excuse. A reference answer that is not
// Qi's own is marked: it asks what the rule would say of a reference that answered so.
struct bound_case {
  char const* constant;
  std::string text;
  arithmetic row_kind;
  answer row;
  answer reference;
  bool qis_own;  // the reference answer is what parse_spirit_quick_new gives
  char const* rule;
};

constexpr char const* beyond = "beyond a double's precision";
constexpr char const* exact_half = "the hand-written parser's exact half";

std::vector<bound_case> const bound_cases = {
    // Qi's accumulator is exact in a double below 2^53 once its factors of two are out: 2^53 - 1
    // rounds once (the rows agree exactly), 2^53 + 1 does not (16 steps: 256 units at 1.4e17).
    {"53 bits of Qi's accumulator", "900719925474.0991", arithmetic::correctly_rounded,
     price_of(144115188075855856 + 200), price_of(144115188075855856), true, nullptr},
    {"53 bits of Qi's accumulator", "900719925474.0993", arithmetic::correctly_rounded,
     price_of(144115188075855872 + 200), price_of(144115188075855872), true, beyond},
    // Qi scales once by 10^-22 and no further: 200.4999999999999672 and 20.49999999999999672 units,
    // 3.3e-14 and 3.3e-15 from a half, with accumulators exact in a double.
    {"Qi's scale down to 10^-22", "0.0012531249999999997952", arithmetic::correctly_rounded, price_of(201),
     price_of(200), true, nullptr},
    {"Qi's scale down to 10^-22", "0.00012812499999999997952", arithmetic::correctly_rounded, price_of(21),
     price_of(20), true, beyond},
    // X3's accumulator is exact up to 15 digits, trailing zeros included: 4.7e15 units, 5 units
    // apart, within X3's 4 + 8 + 2 x 16 steps but not within Qi's 4.
    {"X3's 15 digits", "29425000000.0000", arithmetic::x3, price_of(4708000000000000 + 5),
     price_of(4708000000000000), true, nullptr},
    {"X3's 15 digits", "29425000000.00000", arithmetic::x3, price_of(4708000000000000 + 5),
     price_of(4708000000000000), true, beyond},
    // X3's own steps, 8 and 2 a digit: 44 steps at 4.708e15 units are an error of 22.9985 units,
    // 46 halves of a whole price; 43 steps would hold 44, 45 steps 48.
    {"X3's 8 + 2 steps a digit", "29425000000.00000", arithmetic::x3, price_of(4708000000000000 + 46),
     price_of(4708000000000000), true, beyond},
    {"X3's 8 + 2 steps a digit", "29425000000.00000", arithmetic::x3, price_of(4708000000000000 + 47),
     price_of(4708000000000000), true, nullptr},
    // The hand-written parser parts from a double from 2^52 units on (4503599627370496).
    {"2^52 units for the hand-written parser", "28147497671.06", arithmetic::exact,
     price_of(4503599627369600 + 1), price_of(4503599627369600), true, nullptr},
    {"2^52 units for the hand-written parser", "28147497671.07", arithmetic::exact,
     price_of(4503599627371200 + 1), price_of(4503599627371200), true, beyond},
    // Qi's 4 steps when it rounds once, 2^-53 each: 6.4e15 units, an error of 2.842, 6 halves of a
    // whole price; 3 steps would hold 4, 5 steps 8.
    {"Qi's 4 steps, 2^-53 each", "40000000000.0", arithmetic::exact, price_of(6400000000000000 + 6),
     price_of(6400000000000000), true, beyond},
    {"Qi's 4 steps, 2^-53 each", "40000000000.0", arithmetic::exact, price_of(6400000000000000 + 7),
     price_of(6400000000000000), true, nullptr},
    // Qi's 16 steps when it drops a digit: 6.192e15 units, an error of 10.9992, 22 halves; 15 steps
    // would hold 20, 17 steps 24.
    {"Qi's 16 steps", "38700000000.0000000000000000000001", arithmetic::correctly_rounded,
     price_of(6192000000000000 + 22), price_of(6192000000000000), true, beyond},
    {"Qi's 16 steps", "38700000000.0000000000000000000001", arithmetic::correctly_rounded,
     price_of(6192000000000000 + 23), price_of(6192000000000000), true, nullptr},
    // The hair of 2^-56 on the error: 1.5 units and 5.339e-15 or 5.346e-15, where 16 steps at 2
    // units are 384 x 2^-56 = 5.3291e-15 and the hair makes it 5.3429e-15.
    {"the hair of 2^-56", "0.000009375000000000033371875", arithmetic::correctly_rounded, price_of(1),
     price_of(2), true, beyond},
    {"the hair of 2^-56", "0.000009375000000000033415625", arithmetic::correctly_rounded, price_of(1),
     price_of(2), true, nullptr},
    // The end of the range: Qi refuses, a row accepts within 16 steps (16384 units) of 2^63.
    {"the end of the range, 2^63", "57646075230342.34880000000000000000001", arithmetic::correctly_rounded,
     price_of(9223372036854775807 - 16383), no_price, true, "across the end of the range"},
    {"the end of the range, 2^63", "57646075230342.34880000000000000000001", arithmetic::correctly_rounded,
     price_of(9223372036854775807 - 17407), no_price, true, nullptr},
    // The exact half is one unit from the reference, never two.
    {"one unit of the exact half", "0.000009375", arithmetic::exact, price_of(2), price_of(1), true,
     exact_half},
    {"one unit of the exact half", "0.000009375", arithmetic::exact, price_of(2), price_of(0), false,
     nullptr},
    // ... and within Qi's 4 steps of the half when Qi rounds once: 1.28e-15 and 1.536e-15 from the
    // half against an error of 1.3461e-15 (3 steps: 1.013e-15, 5 steps: 1.679e-15).
    {"the exact half within 4 steps", "0.0000093750000000000080", arithmetic::exact, price_of(2), price_of(1),
     false, exact_half},
    {"the exact half within 4 steps", "0.0000093750000000000096", arithmetic::exact, price_of(2), price_of(1),
     false, nullptr},
    // Qi's reach: it reads a scale of 10^-614 (as 0) and refuses 10^-615; it reads a zero scaled
    // by 10^308 and refuses 10^309.
    {"Qi's reach down to 10^-614", ".1e-613", arithmetic::correctly_rounded, price_of(0), no_price, false,
     nullptr},
    {"Qi's reach down to 10^-614", ".1e-614", arithmetic::correctly_rounded, price_of(0), no_price, true,
     "a scale out of Qi's reach"},
    {"a zero's reach up to 10^308", ".0e309", arithmetic::exact, price_of(0), no_price, false, nullptr},
    {"a zero's reach up to 10^308", ".0e310", arithmetic::exact, price_of(0), no_price, true,
     "a scale out of Qi's reach"},
    // X3's accumulator: 309 digits from the first non-zero one are its limit, and at 309 the value
    // of their first 17, 1.7976931348623157 less the drift (2 x 309 x 2^-53 + 2^-52), decides:
    // 1.7976931348621920 is the smallest such reading that passes it, 1.7976931348621919 the largest that
    // does not.
    {"X3's 309 digits", "9." + zeros(307), arithmetic::x3, no_price, price_of(1440000), true, nullptr},
    {"X3's 309 digits", "1." + zeros(309), arithmetic::x3, no_price, price_of(160000), true,
     "X3's accumulator"},
    {"X3's drift at 309 digits", "1.7976931348621921" + zeros(292), arithmetic::x3, no_price,
     price_of(287631), true, "X3's accumulator"},
    {"X3's drift at 309 digits", "1.79769313486219199" + zeros(291), arithmetic::x3, no_price,
     price_of(287631), true, nullptr},
};

TEST(DocumentedDifferences, EveryBoundFromBothSides) {
  for (bound_case const& c : bound_cases) {
    std::string const shown = c.text.substr(0, 60) + " (" + std::to_string(c.text.size()) + " characters)";
    if (c.qis_own) {
      answer const qi = qi_answer(c.text);
      EXPECT_EQ(qi.accepted, c.reference.accepted) << c.constant << ": Qi on " << shown;
      EXPECT_EQ(qi.value, c.reference.value) << c.constant << ": Qi on " << shown;
    }
    char const* const rule = documented_difference(read_decimal(c.text), c.row_kind, c.row, c.reference);
    std::string const expected = c.rule != nullptr ? c.rule : "none";
    std::string const got = rule != nullptr ? rule : "none";
    EXPECT_EQ(got, expected) << c.constant << ": " << shown << ", row "
                             << (c.row.accepted ? std::to_string(c.row.value) : "no price") << ", reference "
                             << (c.reference.accepted ? std::to_string(c.reference.value) : "no price");
  }
}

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
      {"0.000009375", true, 2},
      {"-0.000009375", true, -2},
      {"0.0000031249", true, 0},
      {"42", true, 6720000},
      {"57646075230342.3488", false, 0},
      {"57646075230342.3487", true, 9223372036854775792},
      {"1e-30", true, 0},
      {"5e20", false, 0},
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
