#pragma once

#include "price/checked_arithmetic.hpp"
#include "price/price.hpp"

// The fraction rule of every parser that reads a whole number and a fraction: the fraction
// n / d is (160000 * n) / d units, truncated toward zero, and is added to the whole number's
// price. Each function stores its exact result and returns true, or returns false and leaves
// its result alone when that result is not a price or the denominator is zero.

// (160000 * n) / d
inline bool fraction_price(price numerator, price denominator, price& result) noexcept {
  price scaled;
  return checked_multiply(price_scale, numerator, scaled) && checked_divide(scaled, denominator, result);
}

// value + (160000 * n) / d
inline bool add_fraction_price(price& value, price numerator, price denominator) noexcept {
  price part;
  return fraction_price(numerator, denominator, part) && checked_add(value, part, value);
}
