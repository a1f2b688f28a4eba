#pragma once

#include <boost/spirit/home/x3.hpp>

#include "techniques/below_half_unit.hpp"

// The real-number parser of both X3 rows: X3's double_ with two changes.
// - The exponent saturates at +-10^8, as in the Qi entries' policies: X3 reads it as an int and
//   subtracts the count of fraction digits, which overflows on 0.5e-2147483648.
// - A decimal that X3 refuses although it lies below half a unit reads as 0, the baselines' rule
//   for underflow (below_half_unit.hpp). X3 divides by 10^307 at most twice and refuses a scale
//   below 10^-614 (1e-700, or 0.000...1 with more than 614 fraction digits) and above 10^308
//   even for a zero (0.0e999).
namespace x3_decimal {

namespace x3 = boost::spirit::x3;

struct saturating_policies : x3::real_policies<double> {
  static constexpr int exponent_limit = 100000000;

  template <class Iterator>
  static bool parse_exp_n(Iterator& first, Iterator const& last, int& exponent) {
    Iterator p = first;
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) {
      negative = *p == '-';
      ++p;
    }
    if (p == last || !character_scan::is_digit(*p)) {
      return false;
    }
    int magnitude = 0;
    for (; p != last && character_scan::is_digit(*p); ++p) {
      if (magnitude < exponent_limit) {
        magnitude = magnitude * 10 + (*p - '0');
      }
    }
    magnitude = magnitude < exponent_limit ? magnitude : exponent_limit;
    exponent = negative ? -magnitude : magnitude;
    first = p;
    return true;
  }
};

struct decimal_parser : x3::parser<decimal_parser> {
  using attribute_type = double;
  static bool const has_attribute = true;

  template <class Context, class RContext, class Attribute>
  bool parse(char const*& first, char const* last, Context const& context, RContext& rcontext,
             Attribute& value) const {
    // X3's real parser skips the blanks, and may move the position and still fail: only a
    // success keeps it.
    char const* cursor = first;
    if (real.parse(cursor, last, context, rcontext, value)) {
      first = cursor;
      return true;
    }
    // X3 does not say why it failed: where a decimal stands, its failure is taken for a range error.
    x3::skip_over(first, last, context);
    char const* const end = below_half_unit::end_of_decimal(first, last);
    if (end == first ||
        !below_half_unit::reads_as_zero(below_half_unit::conversion::out_of_range, first, end)) {
      return false;
    }
    x3::traits::move_to(0.0, value);
    first = end;
    return true;
  }

  x3::real_parser<double, saturating_policies> real;
};

decimal_parser const decimal{};

}  // namespace x3_decimal
