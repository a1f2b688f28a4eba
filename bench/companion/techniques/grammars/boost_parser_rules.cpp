#include <boost/parser/parser.hpp>

#include "price/checked_arithmetic.hpp"
#include "price/fraction_price.hpp"
#include "price/round_to_price.hpp"
#include "techniques/below_half_unit.hpp"
#include "techniques/grammars/boost_parser.hpp"
#include "techniques/grammars/boost_parser_numbers.hpp"

// The program's Qi grammar in Boost.Parser: the same four rules (price_grammar.cpp), each with a
// price for its attribute, which the actions write through _val. A result no price can hold, or
// a zero denominator, fails the rule instead of computing it.
namespace {

namespace bp = boost::parser;
using namespace bp::literals;
using boost_parser_numbers::integer;
using boost_parser_numbers::real;

bp::rule<struct start_id, price> const start = "price";
bp::rule<struct whole_price_id, price> const whole_price = "whole_price";
bp::rule<struct fraction_id, price> const fraction = "fraction";
bp::rule<struct decimal_price_id, price> const decimal_price = "decimal_price";

auto const scale_whole_number = [](auto& context) {
  bp::_pass(context) = checked_multiply(bp::_attr(context), price_scale, bp::_val(context));
};
auto const add_price = [](auto& context) {
  bp::_pass(context) = checked_add(bp::_val(context), bp::_attr(context), bp::_val(context));
};
auto const scale_fraction = [](auto& context) {
  auto const& attribute = bp::_attr(context);
  bp::_pass(context) = fraction_price(bp::get(attribute, 0_c), bp::get(attribute, 1_c), bp::_val(context));
};
auto const round_decimal = [](auto& context) {
  bp::_pass(context) = try_round_to_price(bp::_attr(context), bp::_val(context));
};
auto const zero_below_half_unit = [](auto& context) {
  auto const text = bp::_attr(context);
  bp::_pass(context) = below_half_unit::is_below_half_unit(text.begin(), text.end());
  if (bp::_pass(context)) {
    bp::_val(context) = 0;
  }
};

auto const start_def = whole_price | decimal_price;
// "| eps" where Qi has an optional: Boost.Parser's optional leaves the position where its parser
// failed, so a fraction that fails its action (42 1/0) would be read and dropped; an alternative
// goes back to where it started.
auto const whole_price_def = integer[scale_whole_number] >> !bp::lit('.') >> (fraction[add_price] | bp::eps);
auto const fraction_def = (integer >> '/' >> integer)[scale_fraction];
auto const decimal_price_def = real[round_decimal] | boost_parser_numbers::decimal_text[zero_below_half_unit];

// The macro's functions leave a parameter unused, and expand here, outside the system headers.
#ifdef __GNUC__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
BOOST_PARSER_DEFINE_RULES(start, whole_price, fraction, decimal_price);
#ifdef __GNUC__
#pragma GCC diagnostic pop
#endif

}  // namespace

bool parse_boost_parser_rules(char const* first, char const* last, price& result) {
  price value = 0;
  char const* cursor = first;
  if (!bp::prefix_parse(cursor, last, start, boost_parser_numbers::blank, value) || cursor != last) {
    return false;
  }
  result = value;
  return true;
}
