#include "techniques/regex/regex_notation.hpp"

#include <charconv>
#include <system_error>

#include "price/checked_arithmetic.hpp"
#include "price/fraction_price.hpp"
#include "techniques/below_half_unit.hpp"
#include "techniques/plus_then_from_chars.hpp"

namespace {

// The pattern puts at most one sign before the digits.
bool read_integer(std::string_view text, price& value) {
  return whole_from_chars_integer(text.data(), text.data() + text.size(), value);
}

bool read_decimal(std::string_view text, price& value) {
  char const* const last = text.data() + text.size();
  double d = 0.0;
  char const* const number = after_plus(text.data(), last);
  auto const [end, error] = std::from_chars(number, last, d);
  return end == last &&
         below_half_unit::decimal_price(below_half_unit::status_of(error), d, number, end, value);
}

bool whole_price(std::string_view whole, price& value) {
  price number = 0;
  return read_integer(whole, number) && checked_multiply(number, price_scale, value);
}

}  // namespace

bool price_from_captures(notation_captures const& captures, price& result) {
  price value = 0;
  if (!captures.decimal.empty()) {
    // Qi tries a whole number first and reads the text as a decimal only when that fails.
    if (captures.decimal.find('.') == std::string_view::npos) {
      std::string_view const digits = captures.decimal.substr(0, captures.decimal.find_first_of("eE"));
      if (whole_price(digits, value)) {
        return false;
      }
    }
    if (!read_decimal(captures.decimal, value)) {
      return false;
    }
  } else {
    if (!whole_price(captures.whole, value)) {
      return false;
    }
    std::string_view const numerator =
        captures.numerator.empty() ? captures.signed_numerator : captures.numerator;
    if (!numerator.empty()) {
      price n = 0;
      price d = 0;
      if (!read_integer(numerator, n) || !read_integer(captures.denominator, d) ||
          !add_fraction_price(value, n, d)) {
        return false;
      }
    }
  }
  result = value;
  return true;
}
