#pragma once

#include <boost/parser/parser.hpp>

// What both Boost.Parser rows read their numbers with. Boost.Parser's long_long and double_ are
// std::from_chars on a character range, with two differences from Qi's that these mend:
// - std::from_chars reads no '+': `plus` takes a '+' that a digit or a point follows at once,
//   so that "+ 42" and "+-42" stay no price, as in Qi (`integer`, `real`);
// - a decimal too small for a double is out of range for std::from_chars, and double_ fails on
//   it: the rows then match `decimal_text`, whose action gives 0 where the text lies below half
//   a unit (below_half_unit.hpp), the baselines' rule, and fails otherwise.
namespace boost_parser_numbers {

namespace bp = boost::parser;

// Space and tab, as Qi's blank: nothing else between the numbers.
inline constexpr auto blank = bp::lit(' ') | bp::lit('\t');

inline constexpr auto plus = bp::lexeme[bp::lit('+') >> &(bp::digit | bp::lit('.'))];

// A number with perhaps a '+'. The '+' is omitted outright: an optional that has no attribute,
// left in a sequence, shifts the sequence's attributes ("1/+2" read as 0 over 2).
inline constexpr auto integer = bp::omit[-plus] >> bp::long_long;
inline constexpr auto real = bp::omit[-plus] >> bp::double_;

// The shape of a decimal that a converter may call out of range: digits with a point and perhaps
// an exponent, or digits and an exponent (below_half_unit::end_of_decimal).
inline constexpr auto digits = +bp::digit;
inline constexpr auto exponent = (bp::lit('e') | bp::lit('E')) >> -(bp::lit('+') | bp::lit('-')) >> digits;
inline constexpr auto decimal_text =
    bp::raw[bp::lexeme[-(bp::lit('+') | bp::lit('-')) >>
                       ((digits >> -(bp::lit('.') >> *bp::digit)) | (bp::lit('.') >> digits)) >> -exponent]];

}  // namespace boost_parser_numbers
