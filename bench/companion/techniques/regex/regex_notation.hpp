#pragma once

#include <cstddef>
#include <string_view>

#include "price/price.hpp"

// What the regular-expression rows share: one pattern of the notations, written in the syntax
// that std::regex (ECMAScript), Boost.Regex (Perl), PCRE2 and RE2 all read, and the conversion of
// its captures to a price. Each engine matches the whole text against the pattern and hands its
// captures to price_from_captures, so the rows differ in their engine alone.
//
// The notations are those of the inline Qi expression, as in the other baselines: a whole number
// (group 1) with an optional fraction, whose numerator follows a blank (group 2) or, with its
// sign, the whole number directly (group 3; "42-1/2" is 42 - 1/2, as in Qi), over a denominator
// (group 4); or else a decimal (group 5), which has a point or an exponent. Blanks may stand
// around the numbers and the '/'. The pattern holds no look-around, which RE2 does not have. It
// is a constant of this header so that CTRE, which compiles its pattern with the program, reads
// it too.
inline constexpr char notation_pattern[] =
    "[ \\t]*"
    // A whole number (1), and perhaps a fraction: a numerator after a blank (2), or a signed
    // one that needs no blank (3), then '/' and a denominator (4).
    "(?:([+-]?[0-9]+)"
    "(?:(?:[ \\t]+([+-]?[0-9]+)|[ \\t]*([+-][0-9]+))[ \\t]*/[ \\t]*([+-]?[0-9]+))?"
    // Or a decimal (5): digits with a point and perhaps an exponent, or digits and an exponent.
    "|([+-]?(?:(?:[0-9]+\\.[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?|[0-9]+[eE][+-]?[0-9]+)))"
    "[ \\t]*";

// The number of capture groups in notation_pattern.
constexpr int notation_groups = 5;

// The text of each group; an empty view for a group that took no part in the match (a group
// that matched always holds at least a digit).
struct notation_captures {
  std::string_view whole;
  std::string_view numerator;
  std::string_view signed_numerator;
  std::string_view denominator;
  std::string_view decimal;
};

// The price of a text whose groups are `captures`, its numbers read with std::from_chars and the
// decimal rounded with try_round_to_price (a decimal too small for a double is 0 when below half a
// unit, below_half_unit.hpp). False when no price holds it: a product beyond 64
// bits, a zero denominator, a decimal out of range, and a decimal without a point whose digits
// alone make a price (Qi reads those as a whole number and then fails on the exponent: 42e5).
bool price_from_captures(notation_captures const& captures, price& result);

// The groups of a successful match of std::regex or Boost.Regex over a character range (cmatch),
// whose match results and sub-matches have the same members.
template <class MatchResults>
notation_captures captures_of(MatchResults const& match) {
  auto const group = [&match](int index) {
    auto const& sub = match[index];
    return sub.matched ? std::string_view(sub.first, static_cast<std::size_t>(sub.length()))
                       : std::string_view();
  };
  return {group(1), group(2), group(3), group(4), group(5)};
}
