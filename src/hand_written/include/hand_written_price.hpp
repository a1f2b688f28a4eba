#pragma once

#include <charconv>  // std::errc, as std::from_chars_result holds it, from a far lighter header than <system_error>
#include <cstdint>

// The hand-written price parser, a library of its own: no Boost, nothing but this header and the
// library (its version's macros in hand_written_price_version.hpp beside it). A price counts
// units of 1/160000 of the currency unit (160000 = 2^8 * 5^4: every amount of up to four decimal
// places and every multiple of 1/256 is a whole number of units).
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
//
// Every entry throws nothing and keeps no state: any number of threads may call them at once.
// None reads a byte outside [first, last).

namespace hand_written_price {

// The units of one currency unit. The parser's bounds and its rounding of decimals are drawn for
// this scale (the README says why), which is why it is a constant and not a parameter.
inline constexpr std::int64_t units_per_whole = 160000;

// True and the price in `units` when the whole of [first, last) is a price; false and `units`
// untouched otherwise.
inline bool parse(char const* first, char const* last, std::int64_t& units);

// The same readings by the general path alone, which parse's fast path hands every text it does
// not take: callable on its own so that a test can hold the fast path to it.
inline bool parse_general(char const* first, char const* last, std::int64_t& units);

// Where parse_prefix stopped, and whether it read a price, as std::from_chars says it.
struct prefix_result {
  char const* ptr;
  std::errc ec;
};

// The price at the start of [first, last), for a price inside a longer text (a field of a
// message, "44=101 3/32|..."): reads the longest text of the notations above that starts at
// `first`, blanks before it included, and stops there. No blank after the price is skipped: what
// follows it, a delimiter or blanks, is the caller's to read. Returns
//   - {end of the price, std::errc{}} and the price in `units` when that text is a price: the
//     price that parse reads from [first, end);
//   - {end of the text, std::errc::result_out_of_range}, `units` untouched, when it is a text of
//     the notations but no price: beyond 64 bits, or a zero denominator;
//   - {first, std::errc::invalid_argument}, `units` untouched, when no text of the notations
//     starts at `first`.
// A fraction, a point's decimals or an exponent belongs to the price only when it is all there:
// "42 1/|" reads 42 and stops at the blank, "1.5e|" reads 1.5 and stops at the 'e'. A whole number
// followed by an exponent is read without it unless its own price does not fit, as parse reads
// it: "1e5" reads 1 and stops at the 'e'.
prefix_result parse_prefix(char const* first, char const* last, std::int64_t& units) noexcept;

}  // namespace hand_written_price

// The entries under the names they had before the namespace, which the library's objects still
// define: the two in the namespace call them, and a caller may use either name.
bool parse_hand_written(char const* first, char const* last, std::int64_t& units);
bool parse_hand_written_general(char const* first, char const* last, std::int64_t& units);

inline bool hand_written_price::parse(char const* first, char const* last, std::int64_t& units) {
  return parse_hand_written(first, last, units);
}
inline bool hand_written_price::parse_general(char const* first, char const* last, std::int64_t& units) {
  return parse_hand_written_general(first, last, units);
}
