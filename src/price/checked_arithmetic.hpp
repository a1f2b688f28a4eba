#pragma once

#include <limits>

#include "price/price.hpp"

// Price arithmetic that refuses to overflow. Each function stores the exact result and returns
// true, or returns false and leaves `result` alone when the exact result is not a price (or,
// for the division, when the divisor is zero).

inline bool checked_multiply(price a, price b, price& result) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  price product;
  if (__builtin_mul_overflow(a, b, &product)) {
    return false;
  }
  result = product;
  return true;
#else
  constexpr price max = std::numeric_limits<price>::max();
  constexpr price min = std::numeric_limits<price>::min();
  if (a > 0 ? (b > 0 ? a > max / b : b < min / a) : (b > 0 ? a < min / b : a != 0 && b < max / a)) {
    return false;
  }
  result = a * b;
  return true;
#endif
}

inline bool checked_add(price a, price b, price& result) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  price sum;
  if (__builtin_add_overflow(a, b, &sum)) {
    return false;
  }
  result = sum;
  return true;
#else
  constexpr price max = std::numeric_limits<price>::max();
  constexpr price min = std::numeric_limits<price>::min();
  if (b > 0 ? a > max - b : a < min - b) {
    return false;
  }
  result = a + b;
  return true;
#endif
}

// Division truncated toward zero, as the language's operator/.
inline bool checked_divide(price dividend, price divisor, price& result) noexcept {
  if (divisor == 0 || (divisor == -1 && dividend == std::numeric_limits<price>::min())) {
    return false;
  }
  result = dividend / divisor;
  return true;
}
