#include "price/expression/price_grammar.hpp"

#include "price/expression/checked_price_actions.hpp"
#include "price/expression/decimal_actions.hpp"
#include "price/expression/strict_double.hpp"

namespace qi = boost::spirit::qi;
namespace ascii = boost::spirit::ascii;

price_grammar::price_grammar() : price_grammar::base_type(start) {
  using price_expression::add_price;
  using price_expression::scale_fraction;
  using price_expression::scale_whole_number;
  using price_expression::strict_double;
  using qi::lit;
  using qi::long_long;

  start %= whole_price | decimal_price;
  whole_price = long_long[scale_whole_number()] >> !lit('.') >> -(fraction[add_price()]);
  fraction = (long_long >> lit('/') >> long_long)[scale_fraction()];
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
