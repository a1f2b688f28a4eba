#include <boost/lexical_cast/try_lexical_convert.hpp>
#include <cstddef>

#include "techniques/below_half_unit.hpp"
#include "techniques/character_scan.hpp"
#include "techniques/number_converters/notation_split.hpp"
#include "techniques/number_converters/number_converters.hpp"

namespace {

using character_scan::skip_digits;
using character_scan::skip_sign;

// [+-]digits; `p` itself when there is no digit.
char const* end_of_integer(char const* p, char const* last) {
  char const* const digits = skip_sign(p, last);
  char const* const end = skip_digits(digits, last);
  return end == digits ? p : end;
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
    char const* const end = below_half_unit::end_of_decimal(p, last);
    if (end == p) {
      return false;
    }
    double d = 0.0;
    // lexical_cast does not say why it refuses; the text has the form of a decimal, so a refusal
    // is taken for a range error.
    below_half_unit::conversion const status =
        boost::conversion::try_lexical_convert(p, static_cast<std::size_t>(end - p), d)
            ? below_half_unit::conversion::converted
            : below_half_unit::conversion::out_of_range;
    if (!below_half_unit::decimal_price(status, d, p, end, value)) {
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
