#include <charconv>  // std::errc
#include <cstdint>

#include "hand_written/character_scan.hpp"
#include "hand_written_price.hpp"

// The prefix entry finds where the longest text of the notations at `first` ends, by their
// syntax alone, and hands that text to the whole-text entry, which reads its price or refuses it:
// the two entries cannot read a price differently.

namespace {

using character_scan::is_digit;
using character_scan::skip_blanks;
using character_scan::skip_digits;
using character_scan::skip_sign;

// The largest whole number whose price fits in 64 bits.
constexpr std::uint64_t largest_whole = 57646075230342;

// [+-]digits at `p`: the end of the digits, or `p` without digits.
char const* integer_end(char const* p, char const* last) {
  char const* const digits = skip_sign(p, last);
  char const* const end = skip_digits(digits, last);
  return end == digits ? p : end;
}

// An exponent, (e|E)[+-]digits, at `p`: its end, or `p` when there is none, or only its start.
char const* exponent_end(char const* p, char const* last) {
  if (p == last || (*p != 'e' && *p != 'E')) {
    return p;
  }
  char const* const end = integer_end(p + 1, last);
  return end == p + 1 ? p : end;
}

// " n / d" after a whole number at `p`, blanks around the bar: its end, or `p` when it is not all
// there.
char const* fraction_end(char const* p, char const* last) {
  char const* const numerator = skip_blanks(p, last);
  char const* q = integer_end(numerator, last);
  if (q == numerator) {
    return p;
  }
  q = skip_blanks(q, last);
  if (q == last || *q != '/') {
    return p;
  }
  char const* const denominator = skip_blanks(q + 1, last);
  char const* const end = integer_end(denominator, last);
  return end == denominator ? p : end;
}

// The end of the longest text of the notations at `first`, or `first` when none starts there.
// It follows the whole-text entry's reading: a whole number whose price fits, with a fraction if
// one follows; a decimal, the whole number's digits taken as one when their price does not fit,
// with an exponent if one follows.
char const* notation_end(char const* first, char const* last) {
  char const* p = skip_sign(skip_blanks(first, last), last);
  char const* const whole_begin = p;
  std::uint64_t whole = 0;
  for (; p != last && is_digit(*p); ++p) {
    // Saturates far above the largest whole number a price holds, and far below overflow.
    if (whole <= largest_whole) {
      whole = whole * 10 + static_cast<unsigned>(*p - '0');
    }
  }
  bool const whole_digits = p != whole_begin;
  if (p != last && *p == '.') {
    char const* const fraction = skip_digits(p + 1, last);
    if (!whole_digits && fraction == p + 1) {
      return first;
    }
    return exponent_end(fraction, last);
  }
  if (!whole_digits) {
    return first;
  }
  return whole > largest_whole ? exponent_end(p, last) : fraction_end(p, last);
}

}  // namespace

namespace hand_written_price {

prefix_result parse_prefix(char const* first, char const* last, std::int64_t& units) noexcept {
  char const* const end = notation_end(first, last);
  if (end == first) {
    return {first, std::errc::invalid_argument};
  }
  if (!parse(first, end, units)) {
    return {end, std::errc::result_out_of_range};
  }
  return {end, std::errc{}};
}

}  // namespace hand_written_price
