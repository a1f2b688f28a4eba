#pragma once

#include <boost/parser/parser.hpp>

#include "price/checked_arithmetic.hpp"
#include "price/fraction_price.hpp"
#include "price/price.hpp"
#include "price/round_to_price.hpp"
#include "techniques/below_half_unit.hpp"
#include "techniques/grammars/boost_parser_numbers.hpp"

// Boost.Parser's actions as the library is meant to be used with an expression built once: they
// capture nothing and write the parse's state, handed in through with_globals. An action that
// captured a local would make the expression a new object at every call, which Boost.Parser then
// builds and copies through its layers.
namespace boost_parser_globals {

namespace bp = boost::parser;

// The parse's state, handed to the actions through with_globals.
struct parse_state {
  price value = 0;
};

inline constexpr auto scale_whole = [](auto& context) {
  bp::_pass(context) = checked_multiply(bp::_attr(context), price_scale, bp::_globals(context).value);
};
inline constexpr auto add_fraction = [](auto& context) {
  using namespace bp::literals;
  auto const& attribute = bp::_attr(context);
  bp::_pass(context) =
      add_fraction_price(bp::_globals(context).value, bp::get(attribute, 0_c), bp::get(attribute, 1_c));
};
inline constexpr auto round_decimal = [](auto& context) {
  bp::_pass(context) = try_round_to_price(bp::_attr(context), bp::_globals(context).value);
};
inline constexpr auto zero_below_half_unit = [](auto& context) {
  auto const text = bp::_attr(context);
  bp::_pass(context) = below_half_unit::is_below_half_unit(text.begin(), text.end());
  if (bp::_pass(context)) {
    bp::_globals(context).value = 0;
  }
};

// True and the price stored when `parser`, blanks skipped, reads the whole of [first, last).
template <class Parser>
bool parse_price(Parser const& parser, char const* first, char const* last, price& result) {
  parse_state state;
  char const* cursor = first;
  if (!bp::prefix_parse(cursor, last, bp::with_globals(parser, state), boost_parser_numbers::blank) ||
      cursor != last) {
    return false;
  }
  result = state.value;
  return true;
}

}  // namespace boost_parser_globals
