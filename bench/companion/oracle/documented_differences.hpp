#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "oracle/decimal_reading.hpp"
#include "price/price.hpp"
#include "techniques/answer.hpp"
#include "techniques/row_traits.hpp"

// The differences from the inline Qi expression that the companion's techniques document
// (bench/companion/README.md, the techniques' headers). Each is a narrow rule: the field fuzzer
// lets a technique differ from parse_spirit_quick_new only where one of these holds, and fails on
// any other difference. "Both" is the technique and Qi; a price is in units of 1/160000.

// How far apart two prices are, without overflow whatever their signs.
inline std::uint64_t units_apart(price a, price b) {
  auto const ua = static_cast<std::uint64_t>(a);
  auto const ub = static_cast<std::uint64_t>(b);
  return a >= b ? ua - ub : ub - ua;
}

// Whether an integer converts to a double exactly: what is left once its factors of two are
// taken out fits in the 53 bits of a significand.
inline bool exact_in_a_double(std::uint64_t n) {
  while (n != 0 && n % 2 == 0) {
    n /= 2;
  }
  return n < (std::uint64_t{1} << 53);
}

// Qi's real parser gives the decimal correctly rounded when it rounds once: every non-zero digit
// in its accumulator, the accumulator exact in a double, and one multiplication or division by
// an exact power of ten (up to 10^22).
inline bool qi_rounds_once(decimal_reading const& reading) {
  return reading.zero || (!reading.qi_drops_a_digit && exact_in_a_double(reading.qi_accumulator) &&
                          reading.qi_scale >= -22 && reading.qi_scale <= 22);
}

// X3's accumulator (every digit from the first non-zero one, trailing zeros included) is exact
// up to 15 digits, and then X3 scales as Qi does by exponent - fraction digits.
inline bool x3_rounds_once(decimal_reading const& reading) {
  long long const scale = reading.exponent - static_cast<long long>(reading.fraction_digits);
  return reading.zero || (reading.accumulated_digits <= 15 && scale >= -22 && scale <= 22);
}

// Doubles round. Where Qi's real parser (or X3's, for the X3 rows) rounds more than once, it may
// be a few 2^-53 of the value away from the correctly rounded double of the other rows; and from
// 2^52 units on a double no longer holds every price, so the hand-written parser's exact price
// and any double's may part. A whole number is read as an integer by every row: never here.
inline bool beyond_double_precision(decimal_reading const& reading, row_arithmetic row, double magnitude) {
  if (!reading.valid || (!reading.has_point && !reading.has_exponent)) {
    return false;
  }
  return !qi_rounds_once(reading) || (row == row_arithmetic::x3 && !x3_rounds_once(reading)) ||
         (row == row_arithmetic::exact && magnitude >= 0x1p52);
}

// How many roundings, each of at most 2^-53 of the value, lie between the two readings. Qi, when
// it rounds once: the double, the product with 160000 and the half added before the floor, 3,
// taken as 4; when it does not: its accumulator, the power of ten, the scaling (twice below
// 10^-308) and the two last steps, with the other row's three, 11, taken as 16. X3 adds, when it
// rounds more than once, a multiply and an add for every digit it accumulates (880000000000.99...0,
// 301 digits, is 288 units off Qi's at 1.4e17 units) and its own last steps.
inline double rounding_steps(row_arithmetic row, decimal_reading const& reading) {
  double steps = qi_rounds_once(reading) ? 4.0 : 16.0;
  if (row == row_arithmetic::x3 && !x3_rounds_once(reading)) {
    steps += 8.0 + 2.0 * static_cast<double>(reading.accumulated_digits);
  }
  return steps;
}

// How far either reading's unrounded price may lie from the exact price, in units; a hair more,
// for the 18 digits to which distance_from_half_unit is exact.
inline double rounding_error(double magnitude, double steps) {
  return std::ldexp((magnitude + 1.0) * steps, -53) + 0x1p-56;
}

// Two unrounded prices within `error` of the exact price round to prices as many units apart as
// there are half units within `error` of it; `distance` is how far the nearest half unit lies.
inline double halves_within(double error, double distance) {
  double count = 0.0;
  if (distance <= error) {
    count += 1.0 + std::floor(error - distance);
  }
  if (1.0 - distance <= error) {
    count += 1.0 + std::floor(error - (1.0 - distance));
  }
  return count;
}

inline double larger_magnitude(answer row, answer qi) {
  return std::fmax(std::fabs(static_cast<double>(row.value)), std::fabs(static_cast<double>(qi.value)));
}

// Both accept, beyond a double's precision, as far apart as the rounding lets them be: no more
// units than there are half units within the readings' error of the exact price.
inline bool off_by_rounding_beyond_double_precision(decimal_reading const& reading, row_arithmetic arithmetic,
                                                    answer row, answer qi) {
  if (!reading.valid || !row.accepted || !qi.accepted) {
    return false;
  }
  double const magnitude = larger_magnitude(row, qi);
  if (!beyond_double_precision(reading, arithmetic, magnitude)) {
    return false;
  }
  double const error = rounding_error(magnitude, rounding_steps(arithmetic, reading));
  return static_cast<double>(units_apart(row.value, qi.value)) <=
         halves_within(error, distance_from_half_unit(reading));
}

// The same rounding at the end of the range: where the accepted price lies within the readings'
// error of 2^63 units, the other reading may round to 2^63 and refuse
// (57646075230342.3488 is 2^63 - 1024 units for X3 and 2^63 for Qi).
inline bool rounds_across_the_end_of_the_range(decimal_reading const& reading, row_arithmetic arithmetic,
                                               answer row, answer qi) {
  if (!reading.valid || row.accepted == qi.accepted) {
    return false;
  }
  double const magnitude = std::fabs(static_cast<double>(row.accepted ? row.value : qi.value));
  if (!beyond_double_precision(reading, arithmetic, magnitude)) {
    return false;
  }
  return magnitude + rounding_error(magnitude, rounding_steps(arithmetic, reading)) >= 0x1p63 - 0.5;
}

// The hand-written parser rounds the exact decimal, halves away from zero, where the others
// round its double: on a decimal whose exact price lies within the double's error of a half unit
// the two may fall on either side of the half (0.000009375 is 1.5 units: 2 for it, 1 for Qi).
// Both accept, one unit apart, and the hand-written price is the exact one.
inline bool hand_written_rounds_the_exact_half(decimal_reading const& reading, answer row, answer qi) {
  if (!reading.valid || !row.accepted || !qi.accepted || units_apart(row.value, qi.value) != 1) {
    return false;
  }
  long long exact = 0;
  if (!exactly_rounded_price(reading, exact) || row.value != exact) {
    return false;
  }
  double const error =
      rounding_error(larger_magnitude(row, qi), rounding_steps(row_arithmetic::exact, reading));
  return distance_from_half_unit(reading) <= error;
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
// included, and fails when the accumulator passes the largest double, 1.7976931348623157e308:
// on more than 309 digits from the first non-zero one, and on 309 whose value, read as an
// integer, is that large within the accumulator's drift (2 x 2^-53 a digit). 1.000...0 with 308
// zeros is 10^308 and no overflow. Qi's accumulator keeps 17 whole digits and what fits of the
// fraction, and reads it. X3 refuses, Qi accepts.
inline bool x3_accumulator_overflows(decimal_reading const& reading, answer row, answer qi) {
  if (!reading.valid || row.accepted || !qi.accepted || reading.accumulated_digits < 309) {
    return false;
  }
  if (reading.accumulated_digits > 309) {
    return true;
  }
  std::string leading = reading.digits.substr(reading.digits.size() - 309, 17);
  leading.insert(1, ".");
  double const drift = 2.0 * 309.0 * 0x1p-53 + 0x1p-52;
  return std::stod(leading) >= 1.7976931348623157 * (1.0 - drift);
}

// The rule that lets a row of the given arithmetic answer `row` where Qi answers `qi`, or nullptr
// when none does. The C strings and the long texts are the field fuzzer's own: they depend on
// the row rather than on the text's reading.
inline char const* documented_difference(decimal_reading const& reading, row_arithmetic arithmetic,
                                         answer row, answer qi) {
  if (off_by_rounding_beyond_double_precision(reading, arithmetic, row, qi)) {
    return "beyond a double's precision";
  }
  if (rounds_across_the_end_of_the_range(reading, arithmetic, row, qi)) {
    return "across the end of the range";
  }
  if (arithmetic == row_arithmetic::exact && hand_written_rounds_the_exact_half(reading, row, qi)) {
    return "the hand-written parser's exact half";
  }
  if (arithmetic == row_arithmetic::x3 && x3_accumulator_overflows(reading, row, qi)) {
    return "X3's accumulator";
  }
  if (qi_refuses_a_scale_out_of_its_reach(reading, row, qi)) {
    return "a scale out of Qi's reach";
  }
  return nullptr;
}
