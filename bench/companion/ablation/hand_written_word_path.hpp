#pragma once

#include <cstddef>
#include <cstdint>

#include "hand_written_price.hpp"
#include "price/price.hpp"
#include "techniques/hand_written/text_words.hpp"

// A word path for the hand-written parser, tried and kept out of the library: a text of 4 to 8
// bytes that is a whole number or a decimal of up to four places, with a sign and no blank, read in
// one word without a loop or a branch on its characters. It spares a feed's unpredictable texts
// the mispredicted ends of the library's loops, and costs a predictable text a longer chain of
// dependent steps than those loops: the ablation measures both sides. Every text that it would
// refuse it leaves to the library's entry.
//
// Loads is text_words::word_loads or byte_loads.

#if defined(__GNUC__) || defined(__clang__)
#define HAND_WRITTEN_INLINE inline __attribute__((always_inline))
#else
#define HAND_WRITTEN_INLINE inline
#endif

namespace hand_written_word_path {

// 0x80 in the lowest byte of `word` that is not an ASCII digit, and perhaps in bytes above it;
// zero when every byte is a digit. Adding 0x46 sets the top bit of a byte above '9' (up to
// 0xB9), subtracting '0' that of a byte below '0' or above 0xB9. Carries and borrows come only
// from a byte that is not a digit, so the lowest such byte always shows.
inline std::uint64_t not_digits(std::uint64_t word) {
  return ((word + 0x4646464646464646) | (word - 0x3030303030303030)) & 0x8080808080808080;
}

// The number of bytes below the lowest one that not_digits marks; 8 when it marks none.
inline unsigned count_before(std::uint64_t marks) {
#if defined(__GNUC__) || defined(__clang__)
  return marks == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(marks)) / 8;
#else
  unsigned count = 0;
  for (; count != 8 && (marks >> (8 * count) & 0x80) == 0; ++count) {
  }
  return count;
#endif
}

// Eight digits, the first in the lowest byte, as a number; a zero byte counts as a 0. Neighbouring
// digits are merged into pairs, pairs into fours and fours into the eight, each by one
// multiplication that adds ten, a hundred or ten thousand times the lane's first half to its
// second.
inline std::uint64_t value_of_eight(std::uint64_t word) {
  constexpr std::uint64_t pairs = 10 * (std::uint64_t{1} << 8) + 1;
  constexpr std::uint64_t fours = 100 * (std::uint64_t{1} << 16) + 1;
  constexpr std::uint64_t eights = 10000 * (std::uint64_t{1} << 32) + 1;
  word = ((word & 0x0F0F0F0F0F0F0F0F) * pairs) >> 8;
  word = ((word & 0x00FF00FF00FF00FF) * fours) >> 16;
  return ((word & 0x0000FFFF0000FFFF) * eights) >> 32;
}

// The texts the word path reads: 4 to 8 bytes, two overlapping loads of four. Shorter ones, whole
// numbers of up to three digits mostly, the library's loops read as fast without mispredicting much.
inline bool word_path_size(std::size_t size) { return size - 4 < 5; }

// The bytes after the first that is not a digit are moved down over it; when that byte is the
// text's point, the rest are the number's digits, one number, and its count of decimals says
// what a unit of it is worth. Whether there is a point and where the digits end are found beside
// the digits' value, not after it. word_path_size(size) holds.
template <class Loads>
HAND_WRITTEN_INLINE bool read_short(char const* first, std::size_t size, price& result) {
  std::uint64_t word = static_cast<std::uint64_t>(Loads::template load<std::uint32_t>(first)) |
                       static_cast<std::uint64_t>(Loads::template load<std::uint32_t>(first + size - 4))
                           << (8 * (size - 4));
  unsigned const first_byte = word & 0xFF;
  bool const negative = first_byte == '-';
  unsigned const sign = negative || first_byte == '+' ? 1 : 0;
  // A sign becomes a leading zero: the digits keep their places, and the number needs a digit
  // besides that zero.
  word ^= sign != 0 ? first_byte ^ '0' : 0;
  std::uint64_t const whole_end = not_digits(word);
  unsigned const whole_digits = count_before(whole_end);
  // Eight digits leave no separator: the shift by 64 is taken as one by 0, which finds a digit.
  unsigned const separator = (word >> ((8 * whole_digits) & 63)) & 0xFF;
  if (separator == ' ') {
    return false;  // a mixed number, or blanks: the scalar path's
  }
  std::uint64_t const whole_bytes = (whole_end ^ (whole_end - 1)) >> 8;
  std::uint64_t const digits = (word & whole_bytes) | ((word >> 8) & ~whole_bytes);
  std::size_t const digit_count = size - (separator == '.' ? 1 : 0);
  std::size_t const decimals = digit_count - whole_digits;
  // The digits' bytes are all digits; a text without a point has none after its whole digits,
  // since the zeros after it are no digits. (Eight whole digits lose their last in `digits`, and
  // are refused here.)
  if (digit_count <= sign || decimals > 4 ||
      (not_digits(digits) & (~std::uint64_t{0} >> (64 - 8 * digit_count))) != 0) {
    return false;
  }
  static constexpr std::uint64_t units_per_digit[] = {160000, 16000, 1600, 160, 16};
  auto const value =
      static_cast<price>(value_of_eight(digits << (64 - 8 * digit_count)) * units_per_digit[decimals]);
  result = negative ? -value : value;
  return true;
}

// The word path alone: false for every text it leaves to the library, and for every text outside
// its sizes.
template <class Loads>
HAND_WRITTEN_INLINE bool word_path_only(char const* first, char const* last, price& result) {
  auto const size = static_cast<std::size_t>(last - first);
  return word_path_size(size) && read_short<Loads>(first, size, result);
}

// The word path before the library's entry, which reads every text the word path leaves: the
// ablation's step, and what the tests hold to the library's readings.
template <class Loads>
HAND_WRITTEN_INLINE bool word_path_first(char const* first, char const* last, price& result) {
  return word_path_only<Loads>(first, last, result) || hand_written_price::parse(first, last, result);
}

}  // namespace hand_written_word_path
