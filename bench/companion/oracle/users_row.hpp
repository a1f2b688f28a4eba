#pragma once

#include <string_view>

#include "oracle/decimal_reading.hpp"
#include "oracle/documented_differences.hpp"
#include "oracle/mixed_numbers.hpp"
#include "oracle/notation_classes.hpp"
#include "techniques/answer.hpp"

// The rules for a user's parser set beside the rows (PRICE_EXTRA_PARSER_SOURCE), shared by the
// field fuzzer and the agreement program of scripts/compare-parser.sh. Such a parser is held to
// the inline Qi expression under the sign convention it chose for negative mixed numbers
// (mixed_numbers.hpp), with what any correctly rounded double-based or exact reader may differ
// by and the exact price where the reference's arithmetic overflows, and may refuse a text of a
// notation class that it does not claim.

// A text outside the parser's claim (notation_classes.hpp), which the reference reads and the
// parser refuses: listed apart, no difference. A text is held to the claim only when every class
// it has is claimed. A price the parser gives is never outside its claim: a text it reads is held
// to the reference whatever its notation.
inline bool outside_the_claim(notation_set claim, std::string_view text, answer row, answer expected) {
  return expected.accepted && !row.accepted && (classes_of(text) & ~claim) != 0;
}

// The documented differences that apply to a correctly rounded double-based reader (the number
// converters') or to an exact one (the hand-written parser's): a user's parser may be either.
inline bool allowed_for_a_users_row(decimal_reading const& reading, answer row, answer qi) {
  return documented_difference(reading, row_arithmetic::correctly_rounded, row, qi) != nullptr ||
         documented_difference(reading, row_arithmetic::exact, row, qi) != nullptr;
}

// What a user's parser is held to: its claim and its sign convention.
struct users_row_rules {
  notation_set claim = plain_notation_classes;
  mixed_sign sign = mixed_sign::whole;
};

// What a user's row made of a text beside the reference: the outcome that the agreement program
// and the field fuzzer tally, against `judged` (judge_text of the text under the rules' sign).
inline outcome_kind users_row_outcome(users_row_rules const& rules, std::string_view text,
                                      decimal_reading const& reading, judged_text const& judged, answer row,
                                      answer qi, bool threw) {
  answer const expected = judged.expected;
  if (threw) {
    return ok_threw;
  }
  if (same_answer(row, expected)) {
    return ok_alike;
  }
  if (judged.reference_limit && row.accepted && row.value == judged.limit_price) {
    return ok_reference_limit;
  }
  if (outside_the_claim(rules.claim, text, row, expected)) {
    return ok_outside;
  }
  if (allowed_for_a_users_row(reading, row, qi)) {
    return ok_documented;
  }
  return difference_kind(row, expected, false);
}

inline outcome_kind users_row_outcome(users_row_rules const& rules, std::string_view text,
                                      decimal_reading const& reading, answer row, answer qi, bool threw) {
  return users_row_outcome(rules, text, reading, judge_text(text, qi, rules.sign), row, qi, threw);
}
