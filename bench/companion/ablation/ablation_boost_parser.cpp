#include <boost/parser/parser.hpp>

#include "ablation/ablation_steps.hpp"
#include "techniques/grammars/boost_parser_globals.hpp"
#include "techniques/grammars/boost_parser_numbers.hpp"

// Boost.Parser's row built up a piece at a time, each step an expression of namespace scope with
// the row's own actions (boost_parser_globals.hpp); the last steps are the rows themselves.
namespace {

namespace bp = boost::parser;
using boost_parser_globals::add_fraction;
using boost_parser_globals::parse_price;
using boost_parser_globals::round_decimal;
using boost_parser_globals::scale_whole;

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

}  // namespace

namespace ablation {

bool boost_parser_decimal(char const* first, char const* last, price& result) {
  return parse_price(decimal_alone, first, last, result);
}
bool boost_parser_whole(char const* first, char const* last, price& result) {
  return parse_price(with_whole, first, last, result);
}
bool boost_parser_fraction(char const* first, char const* last, price& result) {
  return parse_price(with_fraction, first, last, result);
}
bool boost_parser_plus(char const* first, char const* last, price& result) {
  return parse_price(with_plus, first, last, result);
}

bool boost_parser_plus_alternative(char const* first, char const* last, price& result) {
  return parse_price(with_plus_alternative, first, last, result);
}

}  // namespace ablation
