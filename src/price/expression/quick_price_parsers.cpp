#include "price/expression/quick_price_parsers.hpp"

#include <boost/spirit/include/qi.hpp>

#include "price/expression/checked_price_actions.hpp"
#include "price/expression/decimal_actions.hpp"
#include "price/expression/strict_double.hpp"

price static_quick_price = 0;

namespace qi = boost::spirit::qi;
namespace ascii = boost::spirit::ascii;

// Both entries write the expression inline, so that it is built anew at every call. On "42.5" the
// first alternative reads 42, the lookahead refuses the '.', and the decimal branch reads 42.5.

bool parse_spirit_quick(char const* first, char const* last, price& result) {
  using price_expression::add_fraction;
  using price_expression::scale_whole_number;
  using price_expression::strict_double;
  using qi::lit;
  using qi::long_long;

  char const* cursor = first;
  // clang-format off
  bool const matched = qi::phrase_parse(cursor, last,
      (long_long[scale_whole_number(static_quick_price)] >> !lit('.')
       >> -((long_long >> '/' >> long_long)[add_fraction(static_quick_price)]))
      | strict_double[&dot_number_to_static_price],
      ascii::blank);
  // clang-format on
  if (!matched || cursor != last) {
    return false;
  }
  result = static_quick_price;
  return true;
}

bool parse_spirit_quick_new(char const* first, char const* last, price& result) {
  using price_expression::add_fraction;
  using price_expression::scale_whole_number;
  using price_expression::strict_double;
  using qi::lit;
  using qi::long_long;

  // Every path that returns true has assigned it.
  price value;
  char const* cursor = first;
  // clang-format off
  bool const matched = qi::phrase_parse(cursor, last,
      (long_long[scale_whole_number(value)] >> !lit('.')
       >> -((long_long >> '/' >> long_long)[add_fraction(value)]))
      | strict_double[dot_number_to_ref_function(value)],
      ascii::blank);
  // clang-format on
  if (!matched || cursor != last) {
    return false;
  }
  result = value;
  return true;
}
