#pragma once

#include <cstddef>
#include <system_error>

#include "price/price.hpp"
#include "price/round_to_price.hpp"
#include "techniques/character_scan.hpp"

// The baselines' one rule for a decimal too small for a double: a decimal whose exact value is
// below half a unit (1/320000) is a price of 0, whatever its exponent, since 0 is its nearest
// price. A converter that reports such a number out of range (std::from_chars, strtod's ERANGE,
// lexical_cast, X3's real parser past 10^-614) is overruled by it; fast_float and the
// hand-written parser give 0 on their own. A zero with a huge exponent (0.0e99999) is such a
// decimal too. reads_as_zero below is the rule, decimal_price and decimal_value the readings
// that every converter's row goes through.
namespace below_half_unit {

// The end of [+-]digits[.digits][(e|E)[+-]digits] at `p`, with a digit before or after the
// point; an exponent letter without digits is left out, as the converters leave it. `p` itself
// when there is no digit.
inline char const* end_of_decimal(char const* p, char const* last) {
  using character_scan::skip_digits;
  using character_scan::skip_sign;
  char const* const whole = skip_sign(p, last);
  char const* end = skip_digits(whole, last);
  bool has_digit = end != whole;
  if (end != last && *end == '.') {
    char const* const fraction = end + 1;
    end = skip_digits(fraction, last);
    has_digit = has_digit || end != fraction;
  }
  if (!has_digit) {
    return p;
  }
  if (end != last && (*end == 'e' || *end == 'E')) {
    char const* const exponent = skip_sign(end + 1, last);
    char const* const exponent_end = skip_digits(exponent, last);
    if (exponent_end != exponent) {
      end = exponent_end;
    }
  }
  return end;
}

// Whether the decimal [first, last), all of it of the form above, is below half a unit in
// magnitude: below 3.125e-6. Exact on every text: the exponent saturates far beyond where the
// answer could change.
inline bool is_below_half_unit(char const* first, char const* last) {
  using character_scan::is_digit;
  constexpr long long saturated = 1000000000000000;  // 10^15, times 10 plus a digit still fits
  char const* p = character_scan::skip_sign(first, last);
  // Where the first non-zero digit stands: the value lies in [10^magnitude, 10^(magnitude + 1)).
  char const* significant = nullptr;
  long long magnitude = 0;
  bool in_fraction = false;
  long long fraction_place = 0;
  for (; p != last && (is_digit(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      in_fraction = true;
      continue;
    }
    if (in_fraction) {
      ++fraction_place;
    }
    if (significant == nullptr) {
      if (*p != '0') {
        significant = p;
        magnitude = in_fraction ? -fraction_place : 0;
      }
    } else if (!in_fraction && magnitude < saturated) {
      ++magnitude;  // one more whole digit after the first non-zero one
    }
  }
  if (significant == nullptr) {
    return true;  // zero, whatever its exponent
  }
  long long exponent = 0;
  if (p != last && (*p == 'e' || *p == 'E')) {
    ++p;
    bool const negative = p != last && *p == '-';
    p = character_scan::skip_sign(p, last);
    for (; p != last && is_digit(*p); ++p) {
      if (exponent < saturated) {
        exponent = exponent * 10 + (*p - '0');
      }
    }
    exponent = negative ? -exponent : exponent;
  }
  magnitude += exponent;  // both below 10^18 in magnitude: no overflow
  if (magnitude <= -7) {
    return true;
  }
  if (magnitude >= -5) {
    return false;
  }
  // 10^-6 up to 10^-5: below 3.125e-6 exactly when its significant digits, read from the
  // first, come before 3125 (3125 itself and anything after it are not below).
  char const half[] = "3125";
  std::size_t matched = 0;
  for (char const* q = significant; q != last && matched < 4; ++q) {
    if (*q == '.') {
      continue;
    }
    if (!is_digit(*q)) {
      break;
    }
    if (*q != half[matched]) {
      return *q < half[matched];
    }
    ++matched;
  }
  return matched < 4;  // ran out of digits before 3125: a shorter, smaller significand
}

// What a converter made of the decimal it read.
enum class conversion { converted, out_of_range, refused };

// The status of std::from_chars and fast_float::from_chars in those terms.
inline conversion status_of(std::errc error) {
  if (error == std::errc()) {
    return conversion::converted;
  }
  return error == std::errc::result_out_of_range ? conversion::out_of_range : conversion::refused;
}

// Whether a decimal [first, last) that a converter read with `status` is a price of 0 by the
// rule above: the converter called it out of range, and it lies below half a unit. Only a text
// of the form of end_of_decimal may be called out of range: strtod, which reads hexadecimal
// numbers and nan(...) too, checks that itself; the other converters read nothing else.
inline bool reads_as_zero(conversion status, char const* first, char const* last) {
  return status == conversion::out_of_range && is_below_half_unit(first, last);
}

// The price of a decimal [first, last) that a converter read as `d` with `status`: `d` rounded
// by try_round_to_price when it converted, 0 when reads_as_zero, otherwise none (false, `value`
// left alone).
inline bool decimal_price(conversion status, double d, char const* first, char const* last, price& value) {
  if (status == conversion::converted) {
    return try_round_to_price(d, value);
  }
  if (reads_as_zero(status, first, last)) {
    value = 0;  // too small for a double: its nearest price is 0
    return true;
  }
  return false;
}

// The same as a double, for the readers that compute on it (X3's actions, the Xpressive row's).
inline bool decimal_value(conversion status, double d, char const* first, char const* last, double& value) {
  if (status == conversion::converted) {
    value = d;
    return true;
  }
  if (reads_as_zero(status, first, last)) {
    value = 0.0;
    return true;
  }
  return false;
}

}  // namespace below_half_unit
