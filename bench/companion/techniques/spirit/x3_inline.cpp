#include <boost/fusion/include/at_c.hpp>
#include <boost/spirit/home/x3.hpp>

#include "price/checked_arithmetic.hpp"
#include "price/fraction_price.hpp"
#include "price/round_to_price.hpp"
#include "techniques/spirit/spirit_x3.hpp"
#include "techniques/spirit/x3_decimal.hpp"

// The inline Qi expression in X3: the actions are lambdas on a local, and a result no price can
// hold (or a zero denominator) fails the number instead of computing it.
bool parse_spirit_x3(char const* first, char const* last, price& result) {
  namespace x3 = boost::spirit::x3;
  price value = 0;
  auto const whole = [&value](auto& context) {
    x3::_pass(context) = checked_multiply(x3::_attr(context), price_scale, value);
  };
  auto const fraction = [&value](auto& context) {
    auto const& attribute = x3::_attr(context);
    x3::_pass(context) =
        add_fraction_price(value, boost::fusion::at_c<0>(attribute), boost::fusion::at_c<1>(attribute));
  };
  auto const decimal = [&value](auto& context) {
    x3::_pass(context) = try_round_to_price(x3::_attr(context), value);
  };

  char const* cursor = first;
  bool const matched = x3::phrase_parse(
      cursor, last,
      (x3::long_long[whole] >> !x3::lit('.') >> -((x3::long_long >> '/' >> x3::long_long)[fraction])) |
          x3_decimal::decimal[decimal],
      x3::blank);
  if (!matched || cursor != last) {
    return false;
  }
  result = value;
  return true;
}
