#include "price/checked_arithmetic.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr price max = std::numeric_limits<price>::max();
constexpr price min = std::numeric_limits<price>::min();

enum class operation { multiply, add, divide };

struct arithmetic_case {
  operation op;
  price a;
  price b;
  bool fits;
  price expected;
};

constexpr arithmetic_case arithmetic_cases[] = {
    {operation::multiply, 42, 160000, true, 6720000},
    {operation::multiply, 57646075230342, 160000, true, 9223372036854720000},
    {operation::multiply, 57646075230343, 160000, false, 0},
    {operation::multiply, -57646075230342, 160000, true, -9223372036854720000},
    {operation::multiply, -57646075230343, 160000, false, 0},
    {operation::multiply, min, -1, false, 0},
    {operation::multiply, min, 1, true, min},
    {operation::multiply, 0, min, true, 0},
    {operation::add, max, 1, false, 0},
    {operation::add, min, -1, false, 0},
    {operation::add, max, min, true, -1},
    {operation::add, 6720000, -106666, true, 6613334},
    {operation::divide, 160000, 2, true, 80000},
    {operation::divide, -320000, 3, true, -106666},  // truncated toward zero
    {operation::divide, 160000, 0, false, 0},
    {operation::divide, min, -1, false, 0},
    {operation::divide, min, 1, true, min},
};

TEST(CheckedArithmetic, StoresOnlyResultsThatFit) {
  for (auto const& c : arithmetic_cases) {
    price result = 99;
    bool fits = false;
    switch (c.op) {
      case operation::multiply:
        fits = checked_multiply(c.a, c.b, result);
        break;
      case operation::add:
        fits = checked_add(c.a, c.b, result);
        break;
      case operation::divide:
        fits = checked_divide(c.a, c.b, result);
        break;
    }
    EXPECT_EQ(fits, c.fits) << "operation " << static_cast<int>(c.op) << " on " << c.a << ", " << c.b;
    EXPECT_EQ(result, c.fits ? c.expected : 99)
        << "operation " << static_cast<int>(c.op) << " on " << c.a << ", " << c.b;
  }
}

}  // namespace
