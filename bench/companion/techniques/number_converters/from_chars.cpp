#include <charconv>

#include "techniques/number_converters/notation_split.hpp"
#include "techniques/number_converters/number_converters.hpp"

namespace {

struct std_from_chars {
  static std::from_chars_result decimal(char const* first, char const* last, double& d) {
    return std::from_chars(first, last, d);
  }
};

}  // namespace

bool parse_from_chars(char const* first, char const* last, price& result) {
  return notation_split::parse_notation<notation_split::from_chars_numbers<std_from_chars>>(first, last,
                                                                                            result);
}
