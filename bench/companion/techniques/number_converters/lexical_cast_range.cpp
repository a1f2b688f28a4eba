#include "techniques/number_converters/number_converters.hpp"

#include <boost/lexical_cast/try_lexical_convert.hpp>

#include <cstddef>

#include "price/round_to_price.hpp"
#include "techniques/character_scan.hpp"
#include "techniques/number_converters/notation_split.hpp"

namespace {

using character_scan::skip_digits;
using character_scan::skip_sign;

// [+-]digits; `p` itself when there is no digit.
char const* end_of_integer(char const* p, char const* last) {
  char const* const digits = skip_sign(p, last);
  char const* const end = skip_digits(digits, last);
  return end == digits ? p : end;
}

// [+-]digits[.digits][(e|E)[+-]digits] with a digit before or after the point; an exponent
// letter without digits is left out, as std::from_chars leaves it. `p` itself when there is no
// digit.
char const* end_of_decimal(char const* p, char const* last) {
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

struct lexical_cast_numbers {
  static bool integer(char const*& p, char const* last, price& value) {
    char const* const end = end_of_integer(p, last);
    if (end == p || !boost::conversion::try_lexical_convert(p, static_cast<std::size_t>(end - p), value)) {
      return false;
    }
    p = end;
    return true;
  }

  static bool decimal(char const*& p, char const* last, price& value) {
    char const* const end = end_of_decimal(p, last);
    double d = 0.0;
    if (end == p || !boost::conversion::try_lexical_convert(p, static_cast<std::size_t>(end - p), d) ||
        !try_round_to_price(d, value)) {
      return false;
    }
    p = end;
    return true;
  }
};

}  // namespace

bool parse_lexical_cast_range(char const* first, char const* last, price& result) {
  return notation_split::parse_notation<lexical_cast_numbers>(first, last, result);
}
