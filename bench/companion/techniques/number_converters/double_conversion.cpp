#include <double-conversion/string-to-double.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <system_error>

#include "techniques/number_converters/notation_split.hpp"
#include "techniques/number_converters/number_converters.hpp"

namespace {

// Trailing junk allowed, so that the converter reads the longest decimal at the start and says
// how far it read; no leading blanks (the split skips them), no hexadecimal, octal, infinity or
// NaN. The converter keeps no state: one object serves every call and every thread.
double_conversion::StringToDoubleConverter const converter(
    double_conversion::StringToDoubleConverter::ALLOW_TRAILING_JUNK, 0.0, 0.0, nullptr, nullptr);

// Whole numbers as in the from_chars row; only the decimal is double-conversion's. It reports
// no range error: a decimal too large reads as infinity, which no price holds, one too small as
// 0 or a subnormal, a price of 0 as the rule below half a unit gives.
struct double_conversion_decimal {
  static std::from_chars_result decimal(char const* first, char const* last, double& d) {
    // The split has taken the one '+' a number may have; double-conversion would take a second.
    if (first != last && *first == '+') {
      return {first, std::errc::invalid_argument};
    }
    // Its length is an int; a number is never near INT_MAX characters long.
    int const length = static_cast<int>(std::min<std::ptrdiff_t>(last - first, INT_MAX));
    int processed = 0;
    d = converter.StringToDouble(first, length, &processed);
    if (processed == 0) {
      return {first, std::errc::invalid_argument};
    }
    return {first + processed, std::errc()};
  }
};

}  // namespace

bool parse_double_conversion(char const* first, char const* last, price& result) {
  return notation_split::parse_notation<notation_split::from_chars_numbers<double_conversion_decimal>>(
      first, last, result);
}
