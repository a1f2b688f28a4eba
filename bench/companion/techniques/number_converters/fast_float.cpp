#include "techniques/number_converters/number_converters.hpp"

#include <fast_float/fast_float.h>

#include <system_error>

#include "price/round_to_price.hpp"
#include "techniques/below_half_unit.hpp"
#include "techniques/number_converters/notation_split.hpp"

namespace {

// Whole numbers as in the from_chars row; only the decimal is fast_float's.
struct fast_float_numbers {
  static bool integer(char const*& p, char const* last, price& value) {
    return notation_split::from_chars_integer(p, last, value);
  }

  static bool decimal(char const*& p, char const* last, price& value) {
    double d = 0.0;
    char const* const number = notation_split::after_plus(p, last);
    auto const [end, error] = fast_float::from_chars(number, last, d);
    if (error == std::errc()) {
      if (!try_round_to_price(d, value)) {
        return false;
      }
    } else if (error == std::errc::result_out_of_range && below_half_unit::is_below_half_unit(number, end)) {
      value = 0;  // too small for a double: its nearest price is 0
    } else {
      return false;
    }
    p = end;
    return true;
  }
};

}  // namespace

bool parse_fast_float(char const* first, char const* last, price& result) {
  return notation_split::parse_notation<fast_float_numbers>(first, last, result);
}
