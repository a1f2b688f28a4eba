#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "hand_written/character_scan.hpp"
#include "hand_written_price.hpp"
#include "price/checked_arithmetic.hpp"

// The fast path takes the forms a feed sends: blanks, a sign, up to 14 whole digits, then a
// decimal without an exponent or a fraction of small numbers. It reads them in unsigned 64-bit
// arithmetic whose bounds follow from the number of digits, so that its loops test nothing but
// the characters and one comparison with the largest price replaces the checked arithmetic.
// Every other text, and every text that it would refuse, goes to the general path, which reads
// it again from the start: the fast path has only to be right on what it accepts.

namespace {

using character_scan::is_digit;
using character_scan::skip_blanks;
using character_scan::skip_digits;
using character_scan::skip_sign;

// 10^14 - 1 currency units times the scale, plus the decimals' units, stay below 2^64
// (1.6 * 10^19 < 1.8 * 10^19): the magnitude cannot wrap, and a comparison with the largest
// price tells whether it is one. That comparison also refuses the whole numbers above
// 57646075230342, the largest whose price fits.
constexpr std::ptrdiff_t max_whole_digits = 14;
constexpr std::uint64_t largest_magnitude = std::numeric_limits<price>::max();

// A numerator of up to 13 digits times the scale stays below 1.6 * 10^18, a price, and so does
// its quotient; a denominator of up to 18 digits is a price.
constexpr std::ptrdiff_t max_numerator_digits = 13;
constexpr std::ptrdiff_t max_denominator_digits = 18;

// The value of a digit; above 9 for any other character.
unsigned digit_value(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

// The digits at `p` as a number, `p` moved past them. The value wraps beyond 19 digits: callers
// count the digits and use it only when there are few enough.
std::uint64_t read_digits(char const*& p, char const* last) {
  std::uint64_t value = 0;
  for (; p != last; ++p) {
    unsigned const digit = digit_value(*p);
    if (digit > 9) {
      break;
    }
    value = value * 10 + digit;
  }
  return value;
}

// Up to `places` digits at `p` as a number of that many places: missing digits are zeros, so
// that "5" is 5000 in four places.
template <int places>
std::uint64_t read_places(char const*& p, char const* last) {
  static constexpr std::uint64_t powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000};
  std::uint64_t value = 0;
  int count = 0;
  for (; count != places && p != last; ++count, ++p) {
    unsigned const digit = digit_value(*p);
    if (digit > 9) {
      break;
    }
    value = value * 10 + digit;
  }
  return value * powers_of_ten[places - count];
}

// The eight characters at `p` as a word, the first in the lowest byte, in one load.
std::uint64_t load_eight(char const* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

// Whether every byte of `word` is an ASCII digit. Adding 0x46 sets the top bit of a byte above
// '9', subtracting '0' that of a byte below '0' or above 0xB9. Carries and borrows come only
// from a byte that is not a digit, so the lowest such byte always shows, and a word of digits
// shows none.
bool all_digits(std::uint64_t word) {
  return (((word + 0x4646464646464646) | (word - 0x3030303030303030)) & 0x8080808080808080) == 0;
}

// The eight digits of `word` (from load_eight) as a number. Neighbouring digits are merged into
// pairs, pairs into fours and fours into the eight, each by one multiplication that adds ten,
// a hundred or ten thousand times the lane's first half to its second.
std::uint64_t value_of_eight(std::uint64_t word) {
  constexpr std::uint64_t pairs = 10 * (std::uint64_t{1} << 8) + 1;
  constexpr std::uint64_t fours = 100 * (std::uint64_t{1} << 16) + 1;
  constexpr std::uint64_t eights = 10000 * (std::uint64_t{1} << 32) + 1;
  word = ((word & 0x0F0F0F0F0F0F0F0F) * pairs) >> 8;
  word = ((word & 0x00FF00FF00FF00FF) * fours) >> 16;
  return ((word & 0x0000FFFF0000FFFF) * eights) >> 32;
}

// The five decimals after the first four, as read_places<5>; eight bytes at a time when eight
// digits are there to be read, the long decimals' common case.
std::uint64_t read_next_five(char const*& p, char const* last) {
  if (last - p >= 8) {
    std::uint64_t const word = load_eight(p);
    if (all_digits(word)) {
      p += 8;
      return value_of_eight(word) / 1000;
    }
  }
  return read_places<5>(p, last);
}

// The units of the decimals after the point, rounded to the nearest unit with halves away from
// zero, `p` moved past every digit. A unit is 16 / 10^5 of the currency unit: each step of the
// first four decimals is 16 units, and the next five add next_five * 16 / 10^5 units. The
// digits after the ninth cannot move that across a half (general_path.cpp says why), so they
// are skipped unread.
std::uint64_t units_of_decimals(char const*& p, char const* last) {
  std::uint64_t const first_four = read_places<4>(p, last);
  if (p == last || !is_digit(*p)) {
    return first_four * 16;
  }
  std::uint64_t const next_five = read_next_five(p, last);
  p = skip_digits(p, last);
  // (next_five * 16 + 50000) / 10^5, the quotient rounded half up, with 16 taken out.
  return first_four * 16 + (next_five + 3125) / 6250;
}

// The price of a magnitude no larger than the largest price, with its sign.
price with_sign(bool negative, std::uint64_t magnitude) {
  auto const value = static_cast<price>(magnitude);
  return negative ? -value : value;
}

// [+-]digits with at most `max_digits` digits, as a signed number; false without digits or with
// more.
bool read_small_integer(char const*& p, char const* last, std::ptrdiff_t max_digits, price& value) {
  bool const negative = p != last && *p == '-';
  char const* q = skip_sign(p, last);
  char const* const digits_begin = q;
  std::uint64_t const magnitude = read_digits(q, last);
  std::ptrdiff_t const digits = q - digits_begin;
  if (digits == 0 || digits > max_digits) {
    return false;
  }
  value = with_sign(negative, magnitude);
  p = q;
  return true;
}

// The fraction at `p` that follows a whole number, "n/d" with blanks around the '/' and after
// it up to the text's end, added to `value`; its quotient is truncated toward zero. False on
// anything else, a zero denominator and a sum that is not a price.
bool add_fraction(char const* p, char const* last, price& value) {
  price numerator = 0;
  price denominator = 0;
  if (!read_small_integer(p, last, max_numerator_digits, numerator)) {
    return false;
  }
  p = skip_blanks(p, last);
  if (p == last || *p != '/') {
    return false;
  }
  p = skip_blanks(p + 1, last);
  if (!read_small_integer(p, last, max_denominator_digits, denominator) || denominator == 0 ||
      skip_blanks(p, last) != last) {
    return false;
  }
  return checked_add(value, numerator * price_scale / denominator, value);
}

}  // namespace

bool parse_hand_written(char const* first, char const* last, price& result) {
  char const* p = first;
  bool negative = false;
  // Most texts begin with a digit, and that one test spares them the blanks and the sign.
  if (p != last && !is_digit(*p)) {
    p = skip_blanks(p, last);
    negative = p != last && *p == '-';
    p = skip_sign(p, last);
  }
  char const* const whole_begin = p;
  std::uint64_t magnitude = read_digits(p, last);
  std::ptrdiff_t const whole_digits = p - whole_begin;
  if (whole_digits <= max_whole_digits) {
    magnitude *= price_scale;
    if (p != last && *p == '.') {
      ++p;
      magnitude += units_of_decimals(p, last);
      // A number needs a digit besides its point; an exponent or anything else after the digits
      // is the general path's to read or refuse.
      if (p - whole_begin > 1 && magnitude <= largest_magnitude && skip_blanks(p, last) == last) {
        result = with_sign(negative, magnitude);
        return true;
      }
    } else if (whole_digits != 0 && magnitude <= largest_magnitude) {
      price value = with_sign(negative, magnitude);
      p = skip_blanks(p, last);
      if (p == last || add_fraction(p, last, value)) {
        result = value;
        return true;
      }
    }
  }
  return parse_hand_written_general(first, last, result);
}
