// A parser of plain price notations, exact, to set beside the companion's rows with
// scripts/compare-parser.sh examples/plain_parser.cpp parse_plain_price
//
// It reads what the reference reads of the plain notations: a whole number (42), a whole number
// and a fraction (42 1/2, 42 -1/2, 42 1 / -2), a decimal with digits on both sides of the point
// (42.5, -0.25), with blanks (space, tab) around the numbers and a sign ('+' or '-') before any
// number. A price counts units of 1/160000. A fraction adds (160000 * p) / q truncated toward zero
// to the whole number's units; a decimal is rounded to the nearest unit, halves away from zero,
// from its exact value, however many digits it has. Anything else (an exponent, a point without
// a digit on each side, a number or price out of range) is no price, and `units` is left alone.
// It keeps no state: it may be called from several threads at once.

#include <cstdint>
#include <limits>

namespace {

constexpr std::int64_t units_per_whole = 160000;
constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();

// The fraction digits that take part in the rounding: with 19 of them the remainder decides it
// exactly (see round_fraction), and the digits past them cannot move it.
constexpr int fraction_digits_read = 19;

// a * b and a + b into `out`, false (and `out` untouched) when the result does not fit.
bool multiply(std::int64_t a, std::int64_t b, std::int64_t& out) {
  if (a != 0 && b != 0 &&
      (a > 0 ? (b > 0 ? a > most / b : b < least / a) : (b > 0 ? a < least / b : a < most / b))) {
    return false;
  }
  out = a * b;
  return true;
}

bool add(std::int64_t a, std::int64_t b, std::int64_t& out) {
  if ((b > 0 && a > most - b) || (b < 0 && a < least - b)) {
    return false;
  }
  out = a + b;
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

char const* skip_blanks(char const* p, char const* last) {
  while (p != last && is_blank(*p)) {
    ++p;
  }
  return p;
}

// An optional sign and one digit or more, as a long long; false when there are no digits or the
// number does not fit. Moves `p` past what it read.
bool read_integer(char const*& p, char const* last, std::int64_t& value) {
  char const* q = p;
  bool negative = false;
  if (q != last && (*q == '+' || *q == '-')) {
    negative = *q == '-';
    ++q;
  }
  if (q == last || !is_digit(*q)) {
    return false;
  }
  // Accumulated negative, so that the most negative long long is read too.
  std::int64_t n = 0;
  for (; q != last && is_digit(*q); ++q) {
    if (!multiply(n, 10, n) || !add(n, -(*q - '0'), n)) {
      return false;
    }
  }
  if (!negative && !multiply(n, -1, n)) {
    return false;
  }
  value = n;
  p = q;
  return true;
}

// The units of 0.DIGITS (the digits in [p, end)), rounded to the nearest, halves up. With F the
// first 19 digits (zeros after the last), 0.DIGITS * 160000 lies in [F * 16 / 10^15,
// (F + 1) * 16 / 10^15): the quotient and remainder of F * 16 by 10^15 give the rounding, since
// the digits past the 19th add less than 16 / 10^15 of a unit, which cannot carry the remainder,
// a multiple of 16 as the half is, across the half. F * 16 overflows 64 bits: F is split at its 15th digit
// from the right.
std::int64_t round_fraction(char const* p, char const* end) {
  std::uint64_t f = 0;
  for (int i = 0; i < fraction_digits_read; ++i) {
    f = f * 10 + (p != end ? static_cast<std::uint64_t>(*p++ - '0') : 0u);
  }
  constexpr std::uint64_t ten_15 = 1000000000000000u;
  std::uint64_t const low = (f % ten_15) * 16;
  auto units = static_cast<std::int64_t>((f / ten_15) * 16 + low / ten_15);
  if (2 * (low % ten_15) >= ten_15) {
    ++units;
  }
  return units;
}

// DIGITS.DIGITS after an optional sign, to the nearest unit.
bool read_decimal(char const*& p, char const* last, std::int64_t& units) {
  char const* q = p;
  bool negative = false;
  if (q != last && (*q == '+' || *q == '-')) {
    negative = *q == '-';
    ++q;
  }
  char const* const whole_first = q;
  std::int64_t whole = 0;
  for (; q != last && is_digit(*q); ++q) {
    if (!multiply(whole, 10, whole) || !add(whole, *q - '0', whole)) {
      return false;
    }
  }
  if (q == whole_first || q == last || *q != '.' || q + 1 == last || !is_digit(q[1])) {
    return false;
  }
  char const* const fraction_first = ++q;
  while (q != last && is_digit(*q)) {
    ++q;
  }
  std::int64_t magnitude;
  if (!multiply(whole, units_per_whole, magnitude) ||
      !add(magnitude, round_fraction(fraction_first, q), magnitude)) {
    return false;
  }
  units = negative ? -magnitude : magnitude;
  p = q;
  return true;
}

}  // namespace

bool parse_plain_price(char const* first, char const* last, std::int64_t& units) {
  char const* p = skip_blanks(first, last);
  // A decimal first: its whole part alone would read as a whole number.
  std::int64_t value;
  char const* decimal_end = p;
  if (read_decimal(decimal_end, last, value)) {
    if (skip_blanks(decimal_end, last) != last) {
      return false;
    }
    units = value;
    return true;
  }
  std::int64_t whole;
  if (!read_integer(p, last, whole) || (p != last && *p == '.') || !multiply(whole, units_per_whole, value)) {
    return false;
  }
  p = skip_blanks(p, last);
  if (p != last) {
    // A fraction: p / q, blanks allowed around the slash.
    std::int64_t numerator;
    std::int64_t denominator;
    std::int64_t scaled;
    if (!read_integer(p, last, numerator)) {
      return false;
    }
    p = skip_blanks(p, last);
    if (p == last || *p != '/') {
      return false;
    }
    p = skip_blanks(p + 1, last);
    if (!read_integer(p, last, denominator) || denominator == 0 ||
        !multiply(numerator, units_per_whole, scaled) || (scaled == least && denominator == -1) ||
        !add(value, scaled / denominator, value)) {
      return false;
    }
    if (skip_blanks(p, last) != last) {
      return false;
    }
  }
  units = value;
  return true;
}
