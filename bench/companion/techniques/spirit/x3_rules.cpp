#include <boost/fusion/include/at_c.hpp>
#include <boost/spirit/home/x3.hpp>

#include "price/checked_arithmetic.hpp"
#include "price/fraction_price.hpp"
#include "price/round_to_price.hpp"
#include "techniques/spirit/spirit_x3.hpp"
#include "techniques/spirit/x3_decimal.hpp"

// The program's Qi grammar in X3: the same four rules (price_grammar.cpp), each with a price
// for its attribute, which the actions write through _val. A result no price can hold, or a
// zero denominator, fails the rule instead of computing it.
namespace {

namespace x3 = boost::spirit::x3;

x3::rule<class start_id, price> const start = "price";
x3::rule<class whole_price_id, price> const whole_price = "whole_price";
x3::rule<class fraction_id, price> const fraction = "fraction";
x3::rule<class decimal_price_id, price> const decimal_price = "decimal_price";

auto const scale_whole_number = [](auto& context) {
  x3::_pass(context) = checked_multiply(x3::_attr(context), price_scale, x3::_val(context));
};
auto const add_price = [](auto& context) {
  x3::_pass(context) = checked_add(x3::_val(context), x3::_attr(context), x3::_val(context));
};
auto const scale_fraction = [](auto& context) {
  auto const& attribute = x3::_attr(context);
  x3::_pass(context) =
      fraction_price(boost::fusion::at_c<0>(attribute), boost::fusion::at_c<1>(attribute), x3::_val(context));
};
auto const round_decimal = [](auto& context) {
  x3::_pass(context) = try_round_to_price(x3::_attr(context), x3::_val(context));
};

auto const start_def = whole_price | decimal_price;
auto const whole_price_def = x3::long_long[scale_whole_number] >> !x3::lit('.') >> -(fraction[add_price]);
auto const fraction_def = (x3::long_long >> '/' >> x3::long_long)[scale_fraction];
auto const decimal_price_def = x3_decimal::decimal[round_decimal];

BOOST_SPIRIT_DEFINE(start, whole_price, fraction, decimal_price)

}  // namespace

bool parse_spirit_x3_rules(char const* first, char const* last, price& result) {
  price value = 0;
  char const* cursor = first;
  if (!x3::phrase_parse(cursor, last, start, x3::blank, value) || cursor != last) {
    return false;
  }
  result = value;
  return true;
}
