#include "baseline_parsers.hpp"

#include <cerrno>
#include <cstddef>
#include <charconv>
#include <cstdlib>
#include <system_error>

#include "price/checked_arithmetic.hpp"
#include "price/round_to_price.hpp"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_digit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'} < 10u; }

char const* skip_blanks(char const* p, char const* last) {
  while (p != last && is_blank(*p)) {
    ++p;
  }
  return p;
}

bool next_is_point(char const* p, char const* last) {
  p = skip_blanks(p, last);
  return p != last && *p == '.';
}

// The structure of the inline Qi expression, with the two number readers left to `Numbers`:
// a whole number not followed by '.', then an optional fraction, or else a decimal; blanks before
// every number, before the '/' and at the end; the whole text must be used.
template <class Numbers>
bool parse_notation(char const* first, char const* last, price& result) {
  char const* p = skip_blanks(first, last);
  price value = 0;
  char const* after_whole = p;
  price whole = 0;
  if (Numbers::integer(after_whole, last, whole) && !next_is_point(after_whole, last)) {
    if (!checked_multiply(whole, price_scale, value)) {
      return false;
    }
    p = after_whole;
    // The fraction counts only when all of it is there; otherwise its text is left over.
    char const* q = skip_blanks(after_whole, last);
    price numerator = 0;
    price denominator = 0;
    price part = 0;
    if (Numbers::integer(q, last, numerator) && (q = skip_blanks(q, last)) != last && *q == '/' &&
        Numbers::integer(q = skip_blanks(q + 1, last), last, denominator) &&
        checked_multiply(numerator, price_scale, part) && checked_divide(part, denominator, part) &&
        checked_add(value, part, value)) {
      p = q;
    }
  } else if (!Numbers::decimal(p, last, value)) {
    return false;
  }
  if (skip_blanks(p, last) != last) {
    return false;
  }
  result = value;
  return true;
}

// Digits by hand, decimals from their exact value.
struct hand_written_numbers {
  // [+-]digits as a signed 64-bit integer; fails without digits or on overflow.
  static bool integer(char const*& p, char const* last, price& value) {
    char const* q = p;
    bool const negative = q != last && *q == '-';
    if (q != last && (*q == '+' || *q == '-')) {
      ++q;
    }
    if (q == last || !is_digit(*q)) {
      return false;
    }
    price v = 0;
    for (; q != last && is_digit(*q); ++q) {
      int const digit = *q - '0';
      // Accumulating with the sign reaches the most negative price as well.
      if (!checked_multiply(v, 10, v) || !checked_add(v, negative ? -digit : digit, v)) {
        return false;
      }
    }
    p = q;
    value = v;
    return true;
  }

  // [+-]digits[.digits][(e|E)[+-]digits], at least one mantissa digit, rounded to the nearest
  // price with halves away from zero. A unit is 1/160000 = 16/10^5 of the currency unit and every
  // multiple of 1/16 of a unit has at most five decimals more, so the four decimals after the
  // point and the five after them settle the price exactly; later digits cannot move it.
  static bool decimal(char const*& p, char const* last, price& value) {
    char const* q = p;
    bool const negative = q != last && *q == '-';
    if (q != last && (*q == '+' || *q == '-')) {
      ++q;
    }
    char const* const whole_begin = q;
    while (q != last && is_digit(*q)) {
      ++q;
    }
    char const* const whole_end = q;
    char const* fraction_begin = q;
    char const* fraction_end = q;
    if (q != last && *q == '.') {
      fraction_begin = ++q;
      while (q != last && is_digit(*q)) {
        ++q;
      }
      fraction_end = q;
    }
    if (whole_begin == whole_end && fraction_begin == fraction_end) {
      return false;
    }
    std::ptrdiff_t exponent = 0;
    if (q != last && (*q == 'e' || *q == 'E')) {
      char const* e = q + 1;
      bool const exponent_negative = e != last && *e == '-';
      if (e != last && (*e == '+' || *e == '-')) {
        ++e;
      }
      if (e == last || !is_digit(*e)) {
        return false;
      }
      for (; e != last && is_digit(*e); ++e) {
        // Past 10^6 every digit lies outside the price range or below the last decimal.
        if (exponent < 1000000) {
          exponent = exponent * 10 + (*e - '0');
        }
      }
      q = e;
      if (exponent_negative) {
        exponent = -exponent;
      }
    }

    // The mantissa's digits as one run, whole digits then fraction digits; `point` is the index
    // where the whole part ends once the exponent has moved the point.
    std::ptrdiff_t const whole_digits = (whole_end - whole_begin);
    std::ptrdiff_t const digits = whole_digits + (fraction_end - fraction_begin);
    auto digit_at = [&](std::ptrdiff_t i) -> int {
      if (i < 0 || i >= digits) {
        return 0;
      }
      return (i < whole_digits ? whole_begin[i] : fraction_begin[i - whole_digits]) - '0';
    };
    std::ptrdiff_t leading = 0;
    while (leading < digits && digit_at(leading) == 0) {
      ++leading;
    }
    if (leading == digits) {
      p = q;
      value = 0;
      return true;
    }
    std::ptrdiff_t const point = whole_digits + exponent;
    if (point - leading > 19) {
      return false;
    }

    price whole = 0;
    for (std::ptrdiff_t i = leading; i < point; ++i) {
      if (!checked_multiply(whole, 10, whole) || !checked_add(whole, digit_at(i), whole)) {
        return false;
      }
    }
    price first_four = 0;
    for (std::ptrdiff_t i = point; i < point + 4; ++i) {
      first_four = first_four * 10 + digit_at(i);
    }
    price next_five = 0;
    for (std::ptrdiff_t i = point + 4; i < point + 9; ++i) {
      next_five = next_five * 10 + digit_at(i);
    }
    // next_five / 10^5 of a decimal is next_five * 16 / 10^5 units: a whole part below 16 and a
    // remainder that is a multiple of 16, so it is at least half only if it reaches 50000 itself.
    price const sixteenths = next_five * 16;
    price const extra = sixteenths / 100000 + (sixteenths % 100000 >= 50000 ? 1 : 0);

    price magnitude = 0;
    if (!checked_multiply(whole, price_scale, magnitude) ||
        !checked_add(magnitude, first_four * 16 + extra, magnitude)) {
      return false;
    }
    p = q;
    value = negative ? -magnitude : magnitude;
    return true;
  }
};

// std::from_chars reads neither a '+' nor a blank; the sign is taken here so that the same
// texts are read as by the other parsers.
char const* after_plus(char const* p, char const* last) {
  if (p != last && *p == '+' && p + 1 != last && p[1] != '-') {
    return p + 1;
  }
  return p;
}

struct from_chars_numbers {
  static bool integer(char const*& p, char const* last, price& value) {
    auto const [end, error] = std::from_chars(after_plus(p, last), last, value);
    if (error != std::errc()) {
      return false;
    }
    p = end;
    return true;
  }

  static bool decimal(char const*& p, char const* last, price& value) {
    double d = 0.0;
    auto const [end, error] = std::from_chars(after_plus(p, last), last, d);
    if (error != std::errc() || !try_round_to_price(d, value)) {
      return false;
    }
    p = end;
    return true;
  }
};

char const* skip_blanks(char const* p) {
  while (is_blank(*p)) {
    ++p;
  }
  return p;
}

// strtoll and strtod skip any white space of their own, a line feed too; only blanks may stand
// before a number here.
bool starts_number(char const* p) { return *p != '\0' && *p != '\n' && *p != '\v' && *p != '\f' && *p != '\r'; }

bool read_integer(char const*& p, price& value) {
  if (!starts_number(p)) {
    return false;
  }
  char* end = nullptr;
  errno = 0;
  long long const v = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE) {
    return false;
  }
  p = end;
  value = v;
  return true;
}

}  // namespace

bool parse_hand_written(char const* first, char const* last, price& result) {
  return parse_notation<hand_written_numbers>(first, last, result);
}

bool parse_from_chars(char const* first, char const* last, price& result) {
  return parse_notation<from_chars_numbers>(first, last, result);
}

bool parse_strtod(char const* text, price& result) {
  char const* p = skip_blanks(text);
  price value = 0;
  char const* after_whole = p;
  price whole = 0;
  if (read_integer(after_whole, whole) && *skip_blanks(after_whole) != '.') {
    if (!checked_multiply(whole, price_scale, value)) {
      return false;
    }
    p = after_whole;
    char const* q = skip_blanks(after_whole);
    price numerator = 0;
    price denominator = 0;
    price part = 0;
    if (read_integer(q, numerator) && *(q = skip_blanks(q)) == '/' &&
        read_integer(q = skip_blanks(q + 1), denominator) && checked_multiply(numerator, price_scale, part) &&
        checked_divide(part, denominator, part) && checked_add(value, part, value)) {
      p = q;
    }
  } else {
    if (!starts_number(p)) {
      return false;
    }
    char* end = nullptr;
    double const d = std::strtod(p, &end);
    if (end == p || !try_round_to_price(d, value)) {
      return false;
    }
    p = end;
  }
  if (*skip_blanks(p) != '\0') {
    return false;
  }
  result = value;
  return true;
}
