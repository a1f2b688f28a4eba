#include <boost/parser/parser.hpp>

#include "price/checked_arithmetic.hpp"
#include "price/fraction_price.hpp"
#include "price/round_to_price.hpp"
#include "techniques/below_half_unit.hpp"
#include "techniques/grammars/boost_parser.hpp"
#include "techniques/grammars/boost_parser_globals.hpp"
#include "techniques/grammars/boost_parser_numbers.hpp"

// The inline Qi expression in Boost.Parser as the library is meant to be used: one expression of
// namespace scope, built once, its actions writing through with_globals (boost_parser_globals.hpp;
// the ablation, bench/companion/ablation, measures what building it at every call costs).
namespace {

namespace bp = boost::parser;
using boost_parser_globals::add_fraction;
using boost_parser_globals::round_decimal;
using boost_parser_globals::scale_whole;
using boost_parser_globals::zero_below_half_unit;
using boost_parser_numbers::integer;
using boost_parser_numbers::real;

// "| eps" where Qi has an optional: Boost.Parser's optional leaves the position where its parser
// failed, so a fraction whose action fails (42 1/0) would be read and dropped; an alternative
// goes back to where it started.
constexpr auto price_parser =
    (integer[scale_whole] >> !bp::lit('.') >> ((integer >> '/' >> integer)[add_fraction] | bp::eps)) |
    real[round_decimal] | boost_parser_numbers::decimal_text[zero_below_half_unit];

}  // namespace

bool parse_boost_parser(char const* first, char const* last, price& result) {
  return boost_parser_globals::parse_price(price_parser, first, last, result);
}

// The inline Qi expression in Boost.Parser as Qi's is written: built in the call, the actions
// lambdas on a local. A result no price can hold (or a zero denominator) fails the number
// instead of computing it.
bool parse_boost_parser_per_call(char const* first, char const* last, price& result) {
  namespace bp = boost::parser;
  using namespace bp::literals;
  using boost_parser_numbers::integer;
  using boost_parser_numbers::real;

  price value = 0;
  auto const whole = [&value](auto& context) {
    bp::_pass(context) = checked_multiply(bp::_attr(context), price_scale, value);
  };
  auto const fraction = [&value](auto& context) {
    auto const& attribute = bp::_attr(context);
    bp::_pass(context) = add_fraction_price(value, bp::get(attribute, 0_c), bp::get(attribute, 1_c));
  };
  auto const decimal = [&value](auto& context) {
    bp::_pass(context) = try_round_to_price(bp::_attr(context), value);
  };
  auto const tiny_decimal = [&value](auto& context) {
    auto const text = bp::_attr(context);
    bp::_pass(context) = below_half_unit::is_below_half_unit(text.begin(), text.end());
    if (bp::_pass(context)) {
      value = 0;
    }
  };

  // "| eps" where Qi has an optional: Boost.Parser's optional leaves the position where its parser
  // failed, so a fraction whose action fails (42 1/0) would be read and dropped; an alternative
  // goes back to where it started.
  char const* cursor = first;
  bool const matched = bp::prefix_parse(
      cursor, last,
      ((integer[whole] >> !bp::lit('.') >> ((integer >> '/' >> integer)[fraction] | bp::eps)) |
       real[decimal] | boost_parser_numbers::decimal_text[tiny_decimal]),
      boost_parser_numbers::blank);
  if (!matched || cursor != last) {
    return false;
  }
  result = value;
  return true;
}
