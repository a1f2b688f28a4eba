#include "price/expression/quick_price_parsers.hpp"

#include <boost/phoenix.hpp>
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
  using boost::phoenix::ref;
  using price_expression::add_fraction_to_price;
  using price_expression::scale_to_price;
  using price_expression::strict_double;
  using qi::_1;
  using qi::_2;
  using qi::_pass;
  using qi::lit;
  using qi::long_long;

  char const* cursor = first;
  bool const matched = qi::phrase_parse(
      cursor, last,
      (long_long[_pass = scale_to_price(ref(static_quick_price), _1)] >> !lit('.') >>
       -((long_long >> '/' >> long_long)[_pass = add_fraction_to_price(ref(static_quick_price), _1, _2)])) |
          strict_double[&dot_number_to_static_price],
      ascii::blank);
  if (!matched || cursor != last) {
    return false;
  }
  result = static_quick_price;
  return true;
}

bool parse_spirit_quick_new(char const* first, char const* last, price& result) {
  using boost::phoenix::ref;
  using price_expression::add_fraction_to_price;
  using price_expression::scale_to_price;
  using price_expression::strict_double;
  using qi::_1;
  using qi::_2;
  using qi::_pass;
  using qi::lit;
  using qi::long_long;

  // Every path that returns true has assigned it.
  price value;
  char const* cursor = first;
  bool const matched = qi::phrase_parse(
      cursor, last,
      (long_long[_pass = scale_to_price(ref(value), _1)] >> !lit('.') >>
       -((long_long >> '/' >> long_long)[_pass = add_fraction_to_price(ref(value), _1, _2)])) |
          strict_double[dot_number_to_ref_function(value)],
      ascii::blank);
  if (!matched || cursor != last) {
    return false;
  }
  result = value;
  return true;
}
