#include "price/round_to_price.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct rounding_case {
  double value;
  price expected;
};

// Each double is the shortest text that reads back to it; the comment gives its product.
constexpr rounding_case rounding_cases[] = {
    {42.5, 6800000},
    {-42.5, -6800000},
    {42.0, 6720000},
    {0.0, 0},
    {-0.0, 0},
    {1e-05, 2},                   // 1.6
    {3.125e-06, 1},               // exactly 0.5: away from zero
    {-3.125e-06, -1},             // magnitude 0.5
    {1.5625e-05, 3},              // 2.5: away from zero, not to even
    {42.000003125, 6720001},      // 6720000.5
    {9.375e-06, 1},               // 1.4999999999999998, below the half
    {3.1249999999999997e-06, 1},  // 0.49999999999999994: the sum rounds to 1.0 before the floor
};

TEST(RoundToPrice, FollowsTheRoundingSteps) {
  for (auto const& c : rounding_cases) {
    EXPECT_EQ(round_to_price(c.value), c.expected) << "value " << c.value;
    price checked = 12345;
    EXPECT_TRUE(try_round_to_price(c.value, checked)) << "value " << c.value;
    EXPECT_EQ(checked, c.expected) << "value " << c.value;
  }
}

TEST(RoundToPrice, DiffersFromRoundingTheProductToNearest) {
  // llround(0.49999999999999994) is 0; the price rounding gives 1.
  EXPECT_EQ(std::llround(3.1249999999999997e-06 * price_scale_real), 0);
  EXPECT_EQ(round_to_price(3.1249999999999997e-06), 1);
}

TEST(RoundToPrice, RefusesValuesNoPriceCanHold) {
  double const beyond = 9223372036854775808.0 / price_scale_real;  // magnitude 2^63
  double const refused[] = {
      beyond,
      -beyond,
      1e300,
      -1e300,
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
  };
  for (double value : refused) {
    price untouched = 777;
    EXPECT_FALSE(try_round_to_price(value, untouched)) << "value " << value;
    EXPECT_EQ(untouched, 777) << "value " << value;
  }
}

TEST(RoundToPrice, SaturatesWhereNoPriceFits) {
  EXPECT_EQ(round_to_price(1e300), std::numeric_limits<price>::max());
  EXPECT_EQ(round_to_price(-1e300), std::numeric_limits<price>::min());
  EXPECT_EQ(round_to_price(std::numeric_limits<double>::infinity()), std::numeric_limits<price>::max());
  EXPECT_EQ(round_to_price(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(RoundToPrice, LargestMagnitudeBelowTwoToTheSixtyThreeFits) {
  // The largest double below 2^63 is 2^63 - 1024.
  double const largest_units = std::nextafter(9223372036854775808.0, 0.0);
  price result = 0;
  ASSERT_TRUE(try_round_to_price(largest_units / price_scale_real, result));
  EXPECT_GT(result, 9223372036854770000);
}

}  // namespace
