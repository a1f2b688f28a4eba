#include <cerrno>
#include <cstdlib>

#include "techniques/below_half_unit.hpp"
#include "techniques/character_scan.hpp"
#include "techniques/number_converters/notation_split.hpp"
#include "techniques/number_converters/number_converters.hpp"

namespace {

using character_scan::nul_terminated;

// strtoll and strtod skip any white space of their own, a line feed too; only blanks may stand
// before a number here.
bool starts_number(char const* p) {
  return *p != '\0' && *p != '\n' && *p != '\v' && *p != '\f' && *p != '\r';
}

struct c_numbers {
  static bool integer(char const*& p, nul_terminated, price& value) {
    if (!starts_number(p)) {
      return false;
    }
    char* end = nullptr;
    errno = 0;
    long long const v = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE) {
      return false;
    }
    p = end;
    value = v;
    return true;
  }

  static bool decimal(char const*& p, nul_terminated, price& value) {
    if (!starts_number(p)) {
      return false;
    }
    char* end = nullptr;
    errno = 0;
    double const d = std::strtod(p, &end);
    if (end == p) {
      return false;
    }
    // ERANGE is an underflow (0 or a subnormal) or an overflow of a decimal, or a range error
    // in a form that is none (a hexadecimal number, nan(digits)), which is no price.
    using below_half_unit::conversion;
    conversion const status = errno != ERANGE                                  ? conversion::converted
                              : below_half_unit::end_of_decimal(p, end) == end ? conversion::out_of_range
                                                                               : conversion::refused;
    if (!below_half_unit::decimal_price(status, d, p, end, value)) {
      return false;
    }
    p = end;
    return true;
  }
};

}  // namespace

bool parse_strtod(char const* text, price& result) {
  return notation_split::parse_notation<c_numbers>(text, nul_terminated{}, result);
}
