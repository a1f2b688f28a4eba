#pragma once

#include <cstdint>

// The hand-written price parser, a library of its own: no Boost, nothing but this header and the
// archive. A price counts units of 1/160000 of the currency unit (160000 = 2^8 * 5^4: every
// amount of up to four decimal places and every multiple of 1/256 is a whole number of units).
//
// It reads, with blanks (space, tab) around the number and an optional sign before it:
//   - a whole number: 42, -7, +007
//   - a whole number and a fraction, blanks around the bar, a sign on either number:
//     42 1/2, 42 -1/2, 42 1 / -2; a minus before the whole number negates it alone
//     (-42 1/2 is -41.5); the fraction's units, 160000 * p / q, are truncated toward zero
//   - a decimal with a digit on at least one side of the point, with or without an exponent:
//     42.5, .5, 42., 1.5e3, -1.5E-3; rounded to the nearest unit from its exact value, halves
//     away from zero, however many digits it has
// the notations of the benchmark's reference, the inline Qi expression (docs/notations.md). It
// refuses every other text, a zero denominator, nan and inf, and a price that does not fit in
// 64 bits (the largest whole number is 57646075230342).

namespace hand_written_price {
// The units of one currency unit. The parser's bounds and its rounding of decimals are drawn for
// this scale (the README says why), which is why it is a constant and not a parameter.
inline constexpr std::int64_t units_per_whole = 160000;
}  // namespace hand_written_price

// True and the price in `units` when the whole of [first, last) is a price; false and `units`
// untouched otherwise. Throws nothing, keeps no state: any number of threads may call it at once.
bool parse_hand_written(char const* first, char const* last, std::int64_t& units);

// The same readings by the general path alone, which parse_hand_written's fast path hands every
// text it does not take: callable on its own so that a test can hold the fast path to it.
bool parse_hand_written_general(char const* first, char const* last, std::int64_t& units);
