#pragma once

#include <cmath>
#include <limits>

#include "price/price.hpp"

// Rounds a parsed decimal to a price: the magnitude times 160000.0, plus 0.5, floored, sign
// restored. Halfway products go away from zero. Each step rounds to double on its own (the
// project builds with -ffp-contract=off, so no compiler fuses them into one FMA), and so
// 3.1249999999999997e-06 gives 1: its product plus 0.5 rounds up to 1.0 before the floor.
//
// Returns false, and leaves `result` alone, when `d` is NaN or its rounded magnitude is 2^63 or
// more, which no price can hold.
inline bool try_round_to_price(double d, price& result) noexcept {
  bool const negative = d < 0.0;
  if (negative) {
    d = -0.0 - d;
  }
  double const scaled = d * price_scale_real;
  double const half_up = scaled + 0.5;
  double const whole = std::floor(half_up);
  // 2^63 is exact in a double; the comparison is false for NaN too.
  if (!(whole < 9223372036854775808.0)) {
    return false;
  }
  price const magnitude = static_cast<price>(whole);
  result = negative ? -magnitude : magnitude;
  return true;
}

// The same rounding as a total function: defined for every double. Values no price can hold
// saturate at the ends of the range, and NaN gives 0.
inline price round_to_price(double d) noexcept {
  price result = 0;
  if (try_round_to_price(d, result) || std::isnan(d)) {
    return result;
  }
  return d < 0.0 ? std::numeric_limits<price>::min() : std::numeric_limits<price>::max();
}
