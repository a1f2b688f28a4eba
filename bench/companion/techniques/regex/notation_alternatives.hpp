#pragma once

#include <string_view>

#include "techniques/regex/regex_notation.hpp"

// The regex rows' one pattern (regex_notation.hpp) as two patterns tried in turn: a whole number
// with perhaps a fraction (the one pattern's groups 1 to 4, here 1 to 4), else a decimal (its
// group 5, here 1). They are its two alternatives, each with the blanks around; no text matches
// both (a decimal has a point or an exponent), so the two in turn read what the one reads. The
// assertion keeps them its alternatives.
inline constexpr char whole_notation_pattern[] =
    "[ \\t]*([+-]?[0-9]+)(?:(?:[ \\t]+([+-]?[0-9]+)|[ \\t]*([+-][0-9]+))[ \\t]*/[ \\t]*([+-]?[0-9]+))?[ "
    "\\t]*";
inline constexpr char decimal_notation_pattern[] =
    "[ \\t]*([+-]?(?:(?:[0-9]+\\.[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?|[0-9]+[eE][+-]?[0-9]+))[ \\t]*";

namespace notation_alternatives_check {

constexpr std::string_view blanks = "[ \\t]*";

// The pattern between its leading and trailing blanks.
constexpr std::string_view body(std::string_view pattern) {
  return pattern.substr(blanks.size(), pattern.size() - 2 * blanks.size());
}

constexpr bool spells_one_pattern() {
  std::string_view one = notation_pattern;
  std::string_view const whole = body(whole_notation_pattern);
  std::string_view const decimal = body(decimal_notation_pattern);
  std::string_view const opening = "[ \\t]*(?:";
  if (one.substr(0, opening.size()) != opening) {
    return false;
  }
  one.remove_prefix(opening.size());
  if (one.substr(0, whole.size()) != whole || one.substr(whole.size(), 1) != "|") {
    return false;
  }
  one.remove_prefix(whole.size() + 1);
  return one.substr(0, decimal.size()) == decimal && one.substr(decimal.size()) == ")[ \\t]*";
}

static_assert(spells_one_pattern(), "the two patterns are the one pattern's alternatives");

}  // namespace notation_alternatives_check
