#include <fast_float/fast_float.h>

#include "techniques/number_converters/notation_split.hpp"
#include "techniques/number_converters/number_converters.hpp"

namespace {

// Whole numbers as in the from_chars row; only the decimal is fast_float's.
struct fast_float_from_chars {
  static fast_float::from_chars_result decimal(char const* first, char const* last, double& d) {
    return fast_float::from_chars(first, last, d);
  }
};

}  // namespace

bool parse_fast_float(char const* first, char const* last, price& result) {
  return notation_split::parse_notation<notation_split::from_chars_numbers<fast_float_from_chars>>(
      first, last, result);
}
