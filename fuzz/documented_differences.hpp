#pragma once

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "decimal_reading.hpp"
#include "price/price.hpp"
#include "techniques/answer.hpp"

// The differences from the inline Qi expression that the companion's techniques document
// (bench/companion/README.md, the techniques' headers). Each is a narrow rule: the field fuzzer
// lets a technique differ from parse_spirit_quick_new only where one of these holds, and fails on
// any other difference. "Both" is the technique and Qi; a price is in units of 1/160000.

// Doubles round. From 16 significant digits on the significand no longer fits a double's 53
// bits, beyond 10^22 the power of ten that scales it is no longer exact, and from 2^52 units on a
// double no longer holds every price: there Qi's and X3's real parsers, which multiply or divide
// a rounded significand by a rounded power and are not correctly rounded, may be off by one to
// a few units either way from std::from_chars, fast_float, strtod, lexical_cast and the regex
// rows (correctly rounded) and from the hand-written parser (exact). Each rounding step errs by
// at most 2^-53 of the value; `rounding_steps` says how many steps the two readings may take
// between them, and they may differ by 1 unit (the rounding to a price) plus that many 2^-53 of
// the price.
inline bool beyond_double_precision(decimal_reading const& reading, double magnitude) {
  long long const scale = reading.exponent - static_cast<long long>(reading.fraction_digits);
  return reading.significant_digits >= 16 || scale > 22 || scale < -22 || magnitude >= 0x1p52;
}

// Sixteen steps cover Qi's (the accumulator to a double, one or two scalings by a rounded power
// of ten, the product with 160000) with room to spare. X3 accumulates the significand in a
// double, a multiply and an add for every digit, each of which rounds once the digits pass 2^53:
// its error grows with the digits (880000000000.99003...0, 301 digits, is 288 units off Qi's at
// 1.4e17 units).
inline double rounding_steps(bool reads_like_x3, decimal_reading const& reading) {
  return 16.0 + (reads_like_x3 ? 2.0 * static_cast<double>(reading.significant_digits) : 0.0);
}

inline double rounding_tolerance(double magnitude, double steps) {
  return 1.0 + std::ceil(std::ldexp(magnitude * steps, -53));
}

inline bool off_by_rounding_beyond_double_precision(decimal_reading const& reading, double steps, answer row,
                                                    answer qi) {
  if (!reading.valid || !row.accepted || !qi.accepted) {
    return false;
  }
  double const magnitude = std::fabs(static_cast<double>(qi.value));
  double const difference = std::fabs(static_cast<double>(row.value) - static_cast<double>(qi.value));
  return beyond_double_precision(reading, magnitude) && difference <= rounding_tolerance(magnitude, steps);
}

// The same rounding at the end of the range: a price within that tolerance of 2^63 units may
// round to 2^63 for one reader, which then refuses it, and stay below for the other
// (57646075230342.3488 is 2^63 - 1024 units for X3 and 2^63 for Qi).
inline bool rounds_across_the_end_of_the_range(decimal_reading const& reading, double steps, answer row,
                                               answer qi) {
  if (!reading.valid || row.accepted == qi.accepted) {
    return false;
  }
  double const magnitude = std::fabs(static_cast<double>(row.accepted ? row.value : qi.value));
  return beyond_double_precision(reading, magnitude) && magnitude + rounding_tolerance(magnitude, steps) >= 0x1p63;
}

// The hand-written parser rounds the exact decimal, halves away from zero, where the others
// round its double: on a decimal whose exact price lies within a hair of a half unit (the
// double's error, 2^-51 of the price and then some) the two may fall on either side of the
// half (0.000009375 is 1.5 units: 2 for it, 1 for Qi). Both accept and differ by one unit.
inline bool hand_written_rounds_the_exact_half(decimal_reading const& reading, answer row, answer qi) {
  if (!reading.valid || !row.accepted || !qi.accepted || std::llabs(row.value - qi.value) != 1) {
    return false;
  }
  double const magnitude = std::fabs(static_cast<double>(qi.value)) + 1.0;
  return distance_from_half_unit(reading) <= std::ldexp(magnitude, -50) + 0x1p-60;
}

// Qi's real parser divides by 10^307 at most twice: a decimal it would scale below 10^-614
// (-.122E-619, 028.96E-953) it refuses, one it scales by 10^-614 up to 10^-308 it reads as 0
// (+02.0992E-600). And it refuses a scale above 10^308 even for a zero significand
// (.0e58148431). The baselines give every decimal below half a unit a price of 0, whatever its
// exponent. Qi refuses, the technique gives 0.
inline bool qi_refuses_a_scale_out_of_its_reach(decimal_reading const& reading, answer row, answer qi) {
  if (!reading.valid || !reading.has_exponent || !row.accepted || row.value != 0 || qi.accepted) {
    return false;
  }
  return reading.qi_scale < -614 || (reading.zero && reading.qi_scale > 308);
}

// X3's real parser accumulates every digit of the significand in a double, trailing zeros
// included, and fails when the accumulator passes the largest double: a decimal of 309
// significant digits or more (1.000...0 with 308 zeros) is no number for the X3 rows, whatever
// its value. Qi's accumulator keeps 17 whole digits and what fits of the fraction, and reads
// it. X3 refuses, Qi accepts.
inline bool x3_accumulator_overflows(decimal_reading const& reading, answer row, answer qi) {
  return reading.valid && !row.accepted && qi.accepted && reading.significant_digits >= 309;
}
