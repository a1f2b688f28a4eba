#include <cstddef>
#include <cstdint>

#include "hand_written/character_scan.hpp"
#include "hand_written_price.hpp"
#include "price/checked_arithmetic.hpp"

namespace {

using character_scan::is_digit;
using character_scan::skip_blanks;

// [+-]digits as a signed 64-bit integer, as Qi's long_long reads it; fails without digits or on
// overflow.
bool read_integer(char const*& p, char const* last, price& value) {
  char const* q = p;
  bool const negative = q != last && *q == '-';
  if (q != last && (*q == '+' || *q == '-')) {
    ++q;
  }
  if (q == last || !is_digit(*q)) {
    return false;
  }
  price v = 0;
  for (; q != last && is_digit(*q); ++q) {
    int const digit = *q - '0';
    // Accumulating with the sign reaches the most negative price as well.
    if (!checked_multiply(v, 10, v) || !checked_add(v, negative ? -digit : digit, v)) {
      return false;
    }
  }
  p = q;
  value = v;
  return true;
}

// The largest whole number whose price fits in 64 bits.
constexpr std::uint64_t largest_whole = 57646075230342;

// The units that the digits after the first four decimals add: a unit is 1/160000 = 16/10^5 of
// the currency unit, so `next_five` / 10^5 of a decimal is next_five * 16 / 10^5 units. Its
// remainder is a multiple of 16, as is the half at 50000, so later digits, adding less than 16,
// can never carry it across the half: the four decimals and these five settle the price.
price units_of_next_five(price next_five) {
  price const sixteenths = next_five * 16;
  return sixteenths / 100000 + (sixteenths % 100000 >= 50000 ? 1 : 0);
}

// A decimal with an exponent, or with more whole digits than the quick path holds: the digits
// are read as one run in which the exponent moves the point.
bool exact_decimal(char const* whole_begin, char const* whole_end, char const* fraction_begin,
                   char const* fraction_end, std::ptrdiff_t exponent, price& magnitude) {
  std::ptrdiff_t const whole_digits = whole_end - whole_begin;
  std::ptrdiff_t const digits = whole_digits + (fraction_end - fraction_begin);
  auto digit_at = [&](std::ptrdiff_t i) -> int {
    if (i < 0 || i >= digits) {
      return 0;
    }
    return (i < whole_digits ? whole_begin[i] : fraction_begin[i - whole_digits]) - '0';
  };
  std::ptrdiff_t leading = 0;
  while (leading < digits && digit_at(leading) == 0) {
    ++leading;
  }
  if (leading == digits) {
    magnitude = 0;
    return true;
  }
  std::ptrdiff_t const point = whole_digits + exponent;
  if (point - leading > 19) {
    return false;
  }
  price whole = 0;
  for (std::ptrdiff_t i = leading; i < point; ++i) {
    if (!checked_multiply(whole, 10, whole) || !checked_add(whole, digit_at(i), whole)) {
      return false;
    }
  }
  price first_four = 0;
  for (std::ptrdiff_t i = point; i < point + 4; ++i) {
    first_four = first_four * 10 + digit_at(i);
  }
  price next_five = 0;
  for (std::ptrdiff_t i = point + 4; i < point + 9; ++i) {
    next_five = next_five * 10 + digit_at(i);
  }
  return checked_multiply(whole, price_scale, magnitude) &&
         checked_add(magnitude, first_four * 16 + units_of_next_five(next_five), magnitude);
}

// The decimal after its whole digits, from the '.' or the exponent letter at `p`: the fraction
// digits, an optional exponent ((e|E)[+-]digits), rounded to the nearest price with halves away
// from zero.
bool read_decimal(char const*& p, char const* last, char const* whole_begin, std::uint64_t whole,
                  bool negative, price& value) {
  char const* const whole_end = p;
  char const* fraction_begin = p;
  if (*p == '.') {
    fraction_begin = ++p;
    while (p != last && is_digit(*p)) {
      ++p;
    }
  }
  char const* const fraction_end = p;
  if (whole_begin == whole_end && fraction_begin == fraction_end) {
    return false;
  }
  price magnitude = 0;
  if (p != last && (*p == 'e' || *p == 'E')) {
    ++p;
    bool const exponent_negative = p != last && *p == '-';
    if (p != last && (*p == '+' || *p == '-')) {
      ++p;
    }
    if (p == last || !is_digit(*p)) {
      return false;
    }
    std::ptrdiff_t exponent = 0;
    for (; p != last && is_digit(*p); ++p) {
      // Past 10^6 every digit lies outside the price range or below the last unit.
      if (exponent < 1000000) {
        exponent = exponent * 10 + (*p - '0');
      }
    }
    if (!exact_decimal(whole_begin, whole_end, fraction_begin, fraction_end,
                       exponent_negative ? -exponent : exponent, magnitude)) {
      return false;
    }
  } else {
    if (whole > largest_whole) {
      return false;
    }
    // The four decimals that make whole units of 16, and the five after them; missing digits
    // are zeros.
    static constexpr price powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000};
    char const* digit = fraction_begin;
    price first_four = 0;
    int count = 0;
    for (; count != 4 && digit != fraction_end; ++count) {
      first_four = first_four * 10 + (*digit++ - '0');
    }
    first_four *= powers_of_ten[4 - count];
    price next_five = 0;
    if (digit != fraction_end) {
      for (count = 0; count != 5 && digit != fraction_end; ++count) {
        next_five = next_five * 10 + (*digit++ - '0');
      }
      next_five *= powers_of_ten[5 - count];
    }
    if (!checked_add(static_cast<price>(whole) * price_scale, first_four * 16 + units_of_next_five(next_five),
                     magnitude)) {
      return false;
    }
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

// One pass: the whole digits are read once, and a '.' after them turns them into a decimal.
bool parse_hand_written_general(char const* first, char const* last, price& result) {
  char const* p = skip_blanks(first, last);
  bool const negative = p != last && *p == '-';
  if (p != last && (*p == '+' || *p == '-')) {
    ++p;
  }
  char const* const whole_begin = p;
  std::uint64_t whole = 0;
  for (; p != last && is_digit(*p); ++p) {
    // Saturates far above the largest whole number a price holds, and far below overflow.
    if (whole <= largest_whole) {
      whole = whole * 10 + static_cast<unsigned>(*p - '0');
    }
  }
  price value = 0;
  bool const exponent_next = p != last && (*p == 'e' || *p == 'E');
  // Qi reads a whole number whose price does not fit again as a decimal: with an exponent it
  // may still be a price (55117727909509291e-7).
  if ((p != last && *p == '.') || (exponent_next && p != whole_begin && whole > largest_whole)) {
    if (!read_decimal(p, last, whole_begin, whole, negative, value)) {
      return false;
    }
  } else {
    if (p == whole_begin || whole > largest_whole) {
      return false;
    }
    price const magnitude = static_cast<price>(whole) * price_scale;
    value = negative ? -magnitude : magnitude;
    p = skip_blanks(p, last);
    // Only a fraction may follow; it has to be all there, and its quotient is truncated.
    if (p != last) {
      price numerator = 0;
      price denominator = 0;
      price part = 0;
      if (!read_integer(p, last, numerator) || (p = skip_blanks(p, last)) == last || *p != '/' ||
          !read_integer(p = skip_blanks(p + 1, last), last, denominator) ||
          !checked_multiply(numerator, price_scale, part) || !checked_divide(part, denominator, part) ||
          !checked_add(value, part, value)) {
        return false;
      }
    }
  }
  if (skip_blanks(p, last) != last) {
    return false;
  }
  result = value;
  return true;
}
