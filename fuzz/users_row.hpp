#pragma once

#include <string_view>

#include "decimal_reading.hpp"
#include "documented_differences.hpp"
#include "techniques/answer.hpp"

// The rules for a user's parser set beside the rows (PRICE_EXTRA_PARSER_SOURCE), shared by the
// field fuzzer and the agreement program of scripts/compare-parser.sh. Such a parser is held to
// the inline Qi expression with what any correctly rounded double-based or exact reader may
// differ by, and, when it claims the plain notations only, may refuse the others.

// The plain notations: a whole number, a whole number and a fraction, a decimal with a digit on
// each side of the point and no exponent, with the signs and blanks the reference allows. Asked
// only of a text the reference reads, so the rest of its form is the reference's.
inline bool is_plain_notation(std::string_view text) {
  auto const is_digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 'e' || text[i] == 'E') {
      return false;
    }
    if (text[i] == '.' && (i == 0 || i + 1 == text.size() || !is_digit(text[i - 1]) || !is_digit(text[i + 1]))) {
      return false;
    }
  }
  return true;
}

// A text outside the parser's claim, which the reference reads and the parser refuses: listed
// apart, no difference. A price the parser gives is never outside its claim.
inline bool outside_the_claim(bool claims_plain_only, std::string_view text, answer row, answer qi) {
  return claims_plain_only && qi.accepted && !row.accepted && !is_plain_notation(text);
}

// The documented differences that apply to a correctly rounded double-based reader (the number
// converters') or to an exact one (the hand-written parser's): a user's parser may be either.
inline bool allowed_for_a_users_row(decimal_reading const& reading, answer row, answer qi) {
  return documented_difference(reading, row_arithmetic::correctly_rounded, row, qi) != nullptr ||
         documented_difference(reading, row_arithmetic::exact, row, qi) != nullptr;
}
