#pragma once

#include <charconv>
#include <system_error>

#include "price/checked_arithmetic.hpp"
#include "price/fraction_price.hpp"
#include "price/price.hpp"
#include "techniques/below_half_unit.hpp"
#include "techniques/character_scan.hpp"
#include "techniques/plus_then_from_chars.hpp"

// The split that the number converters share, so that those rows differ in their number readers
// alone. A reader is a class whose static members `integer` and `decimal` read one number at `p`,
// advance `p` past it and store its value (the decimal as a price), or return false. A text ends
// at `last`, a pointer past it or character_scan::nul_terminated for strtod's C strings.
namespace notation_split {

template <class Last>
bool next_is_point(char const* p, Last last) {
  p = character_scan::skip_blanks(p, last);
  return p != last && *p == '.';
}

// The structure of the inline Qi expression, with the two number readers left to `Numbers`:
// a whole number not followed by '.', then an optional fraction, or else a decimal; blanks before
// every number, before the '/' and at the end; the whole text must be used.
template <class Numbers, class Last>
bool parse_notation(char const* first, Last last, price& result) {
  char const* p = character_scan::skip_blanks(first, last);
  price value = 0;
  char const* after_whole = p;
  price whole = 0;
  // A whole number whose price does not fit is read again as a decimal, as Qi's alternative
  // does: with an exponent it may still be a price (55117727909509291e-7).
  if (Numbers::integer(after_whole, last, whole) && !next_is_point(after_whole, last) &&
      checked_multiply(whole, price_scale, value)) {
    p = after_whole;
    // The fraction counts only when all of it is there; otherwise its text is left over.
    char const* q = character_scan::skip_blanks(after_whole, last);
    price numerator = 0;
    price denominator = 0;
    if (Numbers::integer(q, last, numerator) && (q = character_scan::skip_blanks(q, last)) != last &&
        *q == '/' && Numbers::integer(q = character_scan::skip_blanks(q + 1, last), last, denominator) &&
        add_fraction_price(value, numerator, denominator)) {
      p = q;
    }
  } else if (!Numbers::decimal(p, last, value)) {
    return false;
  }
  if (character_scan::skip_blanks(p, last) != last) {
    return false;
  }
  result = value;
  return true;
}

// The readers of the converters made like std::from_chars: whole numbers by std::from_chars,
// the decimal by `Convert::decimal(first, last, double&)`, which returns a result with the
// members `ptr` and `ec` of std::from_chars_result.
template <class Convert>
struct from_chars_numbers {
  static bool integer(char const*& p, char const* last, price& value) {
    return from_chars_integer(p, last, value);
  }

  static bool decimal(char const*& p, char const* last, price& value) {
    double d = 0.0;
    char const* const number = after_plus(p, last);
    auto const converted = Convert::decimal(number, last, d);
    if (!below_half_unit::decimal_price(below_half_unit::status_of(converted.ec), d, number, converted.ptr,
                                        value)) {
      return false;
    }
    p = converted.ptr;
    return true;
  }
};

}  // namespace notation_split
