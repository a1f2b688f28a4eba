#pragma once

#include <string_view>

#include "oracle/decimal_reading.hpp"
#include "oracle/documented_differences.hpp"
#include "oracle/notation_classes.hpp"
#include "techniques/answer.hpp"

// The rules for a user's parser set beside the rows (PRICE_EXTRA_PARSER_SOURCE), shared by the
// field fuzzer and the agreement program of scripts/compare-parser.sh. Such a parser is held to
// the inline Qi expression with what any correctly rounded double-based or exact reader may
// differ by, and may refuse a text of a notation class that it does not claim.

// A text outside the parser's claim (notation_classes.hpp), which the reference reads and the
// parser refuses: listed apart, no difference. A price the parser gives is never outside its
// claim: a text it reads is held to the reference whatever its notation.
inline bool outside_the_claim(notation_set claim, std::string_view text, answer row, answer qi) {
  return qi.accepted && !row.accepted && (classes_of(text) & ~claim) != 0;
}

// The documented differences that apply to a correctly rounded double-based reader (the number
// converters') or to an exact one (the hand-written parser's): a user's parser may be either.
inline bool allowed_for_a_users_row(decimal_reading const& reading, answer row, answer qi) {
  return documented_difference(reading, row_arithmetic::correctly_rounded, row, qi) != nullptr ||
         documented_difference(reading, row_arithmetic::exact, row, qi) != nullptr;
}

// What a user's row made of a text beside the reference: the outcome that the agreement program
// and the field fuzzer tally.
inline outcome_kind users_row_outcome(notation_set claim, std::string_view text,
                                      decimal_reading const& reading, answer row, answer qi, bool threw) {
  if (!threw && row.accepted == qi.accepted && (!row.accepted || row.value == qi.value)) {
    return ok_alike;
  }
  if (!threw && outside_the_claim(claim, text, row, qi)) {
    return ok_outside;
  }
  if (!threw && allowed_for_a_users_row(reading, row, qi)) {
    return ok_documented;
  }
  return difference_kind(row, qi, threw);
}
