#include "techniques/number_converters/number_converters.hpp"

#include <cerrno>
#include <cstdlib>

#include "price/checked_arithmetic.hpp"
#include "price/round_to_price.hpp"
#include "techniques/below_half_unit.hpp"
#include "techniques/character_scan.hpp"

namespace {

using character_scan::is_blank;

char const* skip_blanks(char const* p) {
  while (is_blank(*p)) {
    ++p;
  }
  return p;
}

// strtoll and strtod skip any white space of their own, a line feed too; only blanks may stand
// before a number here.
bool starts_number(char const* p) { return *p != '\0' && *p != '\n' && *p != '\v' && *p != '\f' && *p != '\r'; }

bool read_c_integer(char const*& p, price& value) {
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

}  // namespace

bool parse_strtod(char const* text, price& result) {
  char const* p = skip_blanks(text);
  price value = 0;
  char const* after_whole = p;
  price whole = 0;
  if (read_c_integer(after_whole, whole) && *skip_blanks(after_whole) != '.' &&
      checked_multiply(whole, price_scale, value)) {
    p = after_whole;
    char const* q = skip_blanks(after_whole);
    price numerator = 0;
    price denominator = 0;
    price part = 0;
    if (read_c_integer(q, numerator) && *(q = skip_blanks(q)) == '/' &&
        read_c_integer(q = skip_blanks(q + 1), denominator) && checked_multiply(numerator, price_scale, part) &&
        checked_divide(part, denominator, part) && checked_add(value, part, value)) {
      p = q;
    }
  } else {
    if (!starts_number(p)) {
      return false;
    }
    char* end = nullptr;
    errno = 0;
    double const d = std::strtod(p, &end);
    if (end == p) {
      return false;
    }
    if (errno != ERANGE) {
      if (!try_round_to_price(d, value)) {
        return false;
      }
    } else if (below_half_unit::end_of_decimal(p, end) == end && below_half_unit::is_below_half_unit(p, end)) {
      value = 0;  // an underflow (ERANGE with 0 or a subnormal): its nearest price is 0
    } else {
      return false;  // an overflow, or a range error in nan(digits)
    }
    p = end;
  }
  if (*skip_blanks(p) != '\0') {
    return false;
  }
  result = value;
  return true;
}
