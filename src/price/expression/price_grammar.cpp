#include "price/expression/price_grammar.hpp"

#include <boost/phoenix.hpp>

#include "price/expression/checked_price_actions.hpp"
#include "price/expression/decimal_actions.hpp"
#include "price/expression/strict_double.hpp"

namespace qi = boost::spirit::qi;
namespace ascii = boost::spirit::ascii;

price_grammar::price_grammar() : price_grammar::base_type(start) {
  using price_expression::add_to_price;
  using price_expression::fraction_to_price;
  using price_expression::scale_to_price;
  using price_expression::strict_double;
  using qi::_1;
  using qi::_2;
  using qi::_pass;
  using qi::_val;
  using qi::lit;
  using qi::long_long;

  start %= whole_price | decimal_price;
  whole_price = long_long[_pass = scale_to_price(_val, _1)] >> !lit('.') >> -(fraction[_pass = add_to_price(_val, _1)]);
  fraction = (long_long >> lit('/') >> long_long)[_pass = fraction_to_price(_val, _1, _2)];
  decimal_price = strict_double[dot_number_to_long_long_function()];
}

bool parse_spirit_grammar(char const*& first, char const* last, price_grammar const& grammar, price& result) {
  price value = 0;
  if (!qi::phrase_parse(first, last, grammar, ascii::blank, value)) {
    return false;
  }
  result = value;
  return true;
}
