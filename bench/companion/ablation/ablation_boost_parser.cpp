#include <boost/parser/parser.hpp>

#include "ablation/ablation_steps.hpp"
#include "price/checked_arithmetic.hpp"
#include "price/fraction_price.hpp"
#include "price/round_to_price.hpp"
#include "techniques/below_half_unit.hpp"
#include "techniques/grammars/boost_parser_numbers.hpp"

// Boost.Parser's row built up a piece at a time, each step an expression of namespace scope
// whose actions capture nothing and write the parse's state through with_globals, as the row
// does (boost_parser_inline.cpp); the last steps are the rows themselves.
namespace {

namespace bp = boost::parser;
using namespace bp::literals;

struct parse_state {
  price value = 0;
};

constexpr auto scale_whole = [](auto& context) {
  bp::_pass(context) = checked_multiply(bp::_attr(context), price_scale, bp::_globals(context).value);
};
constexpr auto add_fraction = [](auto& context) {
  auto const& attribute = bp::_attr(context);
  bp::_pass(context) =
      add_fraction_price(bp::_globals(context).value, bp::get(attribute, 0_c), bp::get(attribute, 1_c));
};
constexpr auto round_decimal = [](auto& context) {
  bp::_pass(context) = try_round_to_price(bp::_attr(context), bp::_globals(context).value);
};

constexpr auto decimal_alone = bp::double_[round_decimal];
constexpr auto with_whole = (bp::long_long[scale_whole] >> !bp::lit('.')) | bp::double_[round_decimal];
constexpr auto with_fraction = (bp::long_long[scale_whole] >> !bp::lit('.') >>
                                ((bp::long_long >> '/' >> bp::long_long)[add_fraction] | bp::eps)) |
                               bp::double_[round_decimal];
constexpr auto with_plus =
    (boost_parser_numbers::integer[scale_whole] >> !bp::lit('.') >>
     ((boost_parser_numbers::integer >> '/' >> boost_parser_numbers::integer)[add_fraction] | bp::eps)) |
    boost_parser_numbers::real[round_decimal];

// The '+' written otherwise: an alternative of its own before the number, the same lookahead.
constexpr auto integer_or_plus = bp::lexeme[bp::lit('+') >> &bp::digit >> bp::long_long] | bp::long_long;
constexpr auto real_or_plus =
    bp::lexeme[bp::lit('+') >> &(bp::digit | bp::lit('.')) >> bp::double_] | bp::double_;
constexpr auto with_plus_alternative =
    (integer_or_plus[scale_whole] >> !bp::lit('.') >>
     ((integer_or_plus >> '/' >> integer_or_plus)[add_fraction] | bp::eps)) |
    real_or_plus[round_decimal];

template <class Parser>
bool parse_with(Parser const& parser, char const* first, char const* last, price& result) {
  parse_state state;
  char const* cursor = first;
  if (!bp::prefix_parse(cursor, last, bp::with_globals(parser, state), boost_parser_numbers::blank) ||
      cursor != last) {
    return false;
  }
  result = state.value;
  return true;
}

}  // namespace

namespace ablation {

bool boost_parser_decimal(char const* first, char const* last, price& result) {
  return parse_with(decimal_alone, first, last, result);
}
bool boost_parser_whole(char const* first, char const* last, price& result) {
  return parse_with(with_whole, first, last, result);
}
bool boost_parser_fraction(char const* first, char const* last, price& result) {
  return parse_with(with_fraction, first, last, result);
}
bool boost_parser_plus(char const* first, char const* last, price& result) {
  return parse_with(with_plus, first, last, result);
}

bool boost_parser_plus_alternative(char const* first, char const* last, price& result) {
  return parse_with(with_plus_alternative, first, last, result);
}

}  // namespace ablation
