#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

// Tells whether a text is written in a notation that the regex parser and the Qi parsers read
// to the same price, so that their results can be compared:
//
//   blanks, an optional sign, one of the forms below, blanks (blanks are space and tab)
//   - whole number: digits
//   - decimal: digits, '.', digits (either run may be empty), no exponent, and at most 15
//     digits from the first non-zero digit on; beyond that lexical_cast and Qi's number reading
//     may round to different doubles
//   - whole number and fraction: digits, blanks, digits, blanks, '/', blanks, digits, where the
//     regex conversions take the numbers (whole part up to 2^31 - 1, numerator and denominator
//     up to 2^32 - 1), the denominator is not 0 and divides 160000 times the numerator (the regex
//     rounds the quotient, Qi truncates it); with a '-' only when the numerator is 0 (the regex
//     negates the whole price, Qi only the whole number)
//
// Leading zeros are allowed everywhere. Everything else (bare fractions, exponents, signs
// inside a fraction, line ends after the price) is read by one technique only.
inline bool in_common_notation(std::string const& text) {
  std::size_t at = 0;
  std::size_t const size = text.size();
  auto const is_blank = [&](std::size_t i) { return i < size && (text[i] == ' ' || text[i] == '\t'); };
  auto const is_digit = [&](std::size_t i) { return i < size && text[i] >= '0' && text[i] <= '9'; };
  auto const skip_blanks = [&] {
    std::size_t const from = at;
    while (is_blank(at)) {
      ++at;
    }
    return at - from;
  };
  // Reads a run of digits and returns its value, saturated at the largest std::uint64_t.
  auto const read_digits = [&](std::size_t& count) {
    std::uint64_t value = 0;
    std::size_t const from = at;
    for (; is_digit(at); ++at) {
      unsigned const digit = static_cast<unsigned>(text[at] - '0');
      if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        value = std::numeric_limits<std::uint64_t>::max();
      } else {
        value = value * 10 + digit;
      }
    }
    count = at - from;
    return value;
  };
  auto const at_end_after_blanks = [&] {
    skip_blanks();
    return at == size;
  };

  skip_blanks();
  bool const minus = at < size && text[at] == '-';
  if (at < size && (text[at] == '-' || text[at] == '+')) {
    ++at;
  }
  std::size_t const number_start = at;

  // Decimal: count the digits from the first non-zero one on.
  {
    std::size_t significant = 0;
    bool seen_non_zero = false;
    bool seen_dot = false;
    for (; at < size; ++at) {
      if (text[at] == '.' && !seen_dot) {
        seen_dot = true;
      } else if (is_digit(at)) {
        seen_non_zero = seen_non_zero || text[at] != '0';
        significant += seen_non_zero ? 1 : 0;
      } else {
        break;
      }
    }
    if (seen_dot) {
      return significant <= 15 && at_end_after_blanks();
    }
  }

  at = number_start;
  std::size_t count = 0;
  std::uint64_t const whole = read_digits(count);
  if (count == 0) {
    return false;
  }
  std::size_t const after_whole = at;
  if (at_end_after_blanks()) {
    return true;
  }

  at = after_whole;
  if (skip_blanks() == 0) {
    return false;
  }
  std::uint64_t const numerator = read_digits(count);
  if (count == 0) {
    return false;
  }
  skip_blanks();
  if (at == size || text[at] != '/') {
    return false;
  }
  ++at;
  skip_blanks();
  std::uint64_t const denominator = read_digits(count);
  if (count == 0 || !at_end_after_blanks()) {
    return false;
  }
  constexpr std::uint64_t int_max = std::numeric_limits<std::int32_t>::max();
  constexpr std::uint64_t unsigned_max = std::numeric_limits<std::uint32_t>::max();
  return whole <= int_max && numerator <= unsigned_max && denominator <= unsigned_max && denominator != 0 &&
         (160000 * numerator) % denominator == 0 && (!minus || numerator == 0);
}
