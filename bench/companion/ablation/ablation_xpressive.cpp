#include <boost/xpressive/xpressive.hpp>

#include "ablation/ablation_steps.hpp"
#include "techniques/regex/regex_notation.hpp"
#include "techniques/regex/xpressive_entry_pattern.hpp"

// The Xpressive row (xpressive_from_chars.cpp) built up a notation at a time over the entry's own
// pieces and actions (xpressive_entry_pattern.hpp), each step keeping its pattern and match object
// from call to call as the row does; then the same pattern with its actions left out, and the
// regex rows' pattern compiled at run time, its captures converted after the match.
namespace {

namespace xp = boost::xpressive;
using namespace xpressive_entry_pattern;

// The entry's digits: a run of them, its leading zeros outside the sub-match.
auto const digits_xpr = boost::proto::deep_copy(before(_d) >> keep(*leading_zero >> +_d));
auto const plain_fraction_xpr = boost::proto::deep_copy(digits_xpr >> *blank >> '/' >> *blank >> digits_xpr);

}  // namespace

namespace ablation {

bool xpressive_decimal(char const* first, char const* last, price& result) {
  static xp::cregex const pattern = *blank >> !sign_xpr >> decimal_xpr >> *space;
  static xp::cmatch match;
  return match_price(first, last, match, pattern, result);
}

bool xpressive_whole(char const* first, char const* last, price& result) {
  static xp::cregex const pattern = *blank >> !sign_xpr >> (decimal_xpr | whole_xpr) >> *space;
  static xp::cmatch match;
  return match_price(first, last, match, pattern, result);
}

bool xpressive_fraction(char const* first, char const* last, price& result) {
  static xp::cregex const pattern = *blank >> !sign_xpr >> (decimal_xpr | fraction_xpr | whole_xpr) >> *space;
  static xp::cmatch match;
  return match_price(first, last, match, pattern, result);
}

bool xpressive_match_only(char const* first, char const* last, price& result) {
  static xp::cregex const pattern =
      *blank >> !(xp::as_xpr('-') | '+') >>
      ((*_d >> '.' >> *_d >> !((xp::set = 'E', 'e', 'G', 'g') >> +_d)) |
       (digits_xpr >> +blank >> plain_fraction_xpr) | plain_fraction_xpr | digits_xpr) >>
      *space;
  static xp::cmatch match;
  result = 0;
  return xp::regex_match(first, last, match, pattern);
}

bool xpressive_dynamic_captures(char const* first, char const* last, price& result) {
  static xp::cregex const pattern = xp::cregex::compile(notation_pattern);
  static xp::cmatch match;
  if (!xp::regex_match(first, last, match, pattern)) {
    return false;
  }
  return price_from_captures(captures_of(match), result);
}

}  // namespace ablation
