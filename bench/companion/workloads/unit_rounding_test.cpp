#include "workloads/unit_rounding.hpp"

#include <gtest/gtest.h>

namespace {

struct rounding_case {
  char const* text;
  bool finer;
};

// A unit is 1/160000 = 0.00000625: four places always fit, five to eight only as multiples of
// 0.00000625, trailing zeros do not count.
rounding_case const rounding_cases[] = {
    {"42", false},         {"101 3/32", false},   {"42.5", false},      {"-0.1234", false},
    {"1.12340000", false}, {"0.00005", false},    {"0.00001", true},    {"1.12345", false},
    {"1.12346", true},     {"0.00000625", false}, {"0.00000626", true}, {"0.000000625", true},
    {" 7.000015 ", true},  {"42.", false},        {".5", false},        {"1.123456789", true},
};

TEST(UnitRoundingTest, TellsADecimalFinerThanAUnit) {
  for (rounding_case const& test : rounding_cases) {
    EXPECT_EQ(finer_than_a_unit(test.text), test.finer) << test.text;
  }
}

}  // namespace
