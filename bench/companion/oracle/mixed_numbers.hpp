#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

#include "oracle/notation_classes.hpp"
#include "price/price.hpp"
#include "techniques/answer.hpp"

// A whole number and a fraction read exactly, beside the reference's 64-bit arithmetic: what a
// careful parser may read where the reference's sign convention or its range is not the text's.
//
// The reference reads W N/D as sign(W) * W * 160000 + (160000 * N) / D, truncated toward zero,
// every step in 64 bits: the sign belongs to the whole number, so -42 1/2 is -41.5 and -0 3/4,
// the minus lost with the zero, is +0.75. The price convention negates the whole price instead
// when the numerator and the denominator carry no sign: -42 1/2 is -42.5, -0 3/4 is -0.75.

enum class mixed_sign { whole, price };

inline char const* mixed_sign_name(mixed_sign convention) {
  return convention == mixed_sign::whole ? "whole" : "price";
}

inline bool parse_mixed_sign(std::string_view name, mixed_sign& convention) {
  if (name == "whole" || name == "price") {
    convention = name == "whole" ? mixed_sign::whole : mixed_sign::price;
    return true;
  }
  return false;
}

// One wording of the two conventions for every page that names them.
inline constexpr char const* mixed_sign_wording[2] = {
    "the sign belongs to the whole number, as the reference reads it (-42 1/2 is -41.5, "
    "-0 3/4 is +0.75)",
    "a minus before a mixed number with an unsigned numerator and denominator negates the "
    "whole price (-42 1/2 is -42.5, -0 3/4 is -0.75)"};

// 128 bits hold every step for numbers of up to 30 digits: 10^30 * 160000 < 2^127.
__extension__ typedef __int128 wide_price;
inline constexpr std::size_t exact_digits = 30;

struct mixed_number {
  bool minus = false;          // before the whole number
  bool signed_parts = false;   // a sign on the numerator or the denominator
  wide_price whole = 0;        // with the minus
  wide_price numerator = 0;    // with its sign
  wide_price denominator = 0;  // with its sign
};

// The parts of a text of the fraction form (classes_of), or none: another form, or a number of
// more than exact_digits digits once its leading zeros are off.
inline std::optional<mixed_number> read_mixed_number(std::string_view text) {
  notation_set const classes = classes_of(text);
  if (!(classes & notation_bit(nc_fraction))) {
    return std::nullopt;
  }
  std::size_t at = 0;
  auto const skip_blanks = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
      ++at;
    }
  };
  auto const sign = [&] {
    bool const negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      ++at;
    }
    return negative;
  };
  bool too_long = false;
  auto const number = [&] {
    wide_price value = 0;
    std::size_t significant = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      significant += value != 0 || text[at] != '0';
      if (significant > exact_digits) {
        too_long = true;
      } else {
        value = value * 10 + (text[at] - '0');
      }
    }
    return value;
  };
  mixed_number parts;
  skip_blanks();
  parts.minus = sign();
  parts.whole = number();
  skip_blanks();
  parts.signed_parts = (classes & notation_bit(nc_signed_fraction)) != 0;
  bool const numerator_negative = sign();
  parts.numerator = number();
  skip_blanks();
  ++at;  // the slash
  skip_blanks();
  bool const denominator_negative = sign();
  parts.denominator = number();
  if (too_long) {
    return std::nullopt;
  }
  parts.whole = parts.minus ? -parts.whole : parts.whole;
  parts.numerator = numerator_negative ? -parts.numerator : parts.numerator;
  parts.denominator = denominator_negative ? -parts.denominator : parts.denominator;
  return parts;
}

inline bool fits_a_price(wide_price value) {
  return value >= std::numeric_limits<price>::min() && value <= std::numeric_limits<price>::max();
}

// The price under a convention with no bound on the steps; none for a zero denominator.
inline std::optional<wide_price> exact_mixed_price(mixed_number const& parts, mixed_sign convention) {
  if (parts.denominator == 0) {
    return std::nullopt;
  }
  wide_price const fraction = parts.numerator * price_scale / parts.denominator;
  if (convention == mixed_sign::price && parts.minus && !parts.signed_parts) {
    return parts.whole * price_scale - fraction;
  }
  return parts.whole * price_scale + fraction;
}

// Whether a step of the reference's 64-bit arithmetic leaves the range: a number, the whole
// number's price, the fraction's product or the sum.
inline bool a_step_overflows(mixed_number const& parts) {
  wide_price const whole = parts.whole * price_scale;
  wide_price const product = parts.numerator * price_scale;
  return !fits_a_price(parts.whole) || !fits_a_price(parts.numerator) || !fits_a_price(parts.denominator) ||
         !fits_a_price(whole) || !fits_a_price(product) ||
         (parts.denominator != 0 && !fits_a_price(whole + product / parts.denominator));
}

// What a user's parser is held to on one text: the reference's answer under the convention, and
// where the reference refuses a text only because a step of its arithmetic overflows although the
// exact price fits (0 9223372036854775807/9223372036854775807 is 1), that exact price, which the
// parser may give instead: a limit of the reference, not of the parser.
struct judged_text {
  answer expected;
  bool reference_limit = false;
  price limit_price = 0;
  bool conventions_differ = false;  // whole and price hold the parser to other answers
};

inline bool same_answer(answer a, answer b) {
  return a.accepted == b.accepted && (!a.accepted || a.value == b.value);
}

inline judged_text judged_by(std::optional<mixed_number> const& parts, answer qi, mixed_sign convention) {
  judged_text judged{qi};
  std::optional<wide_price> const exact = parts ? exact_mixed_price(*parts, convention) : std::nullopt;
  if (!exact) {
    return judged;
  }
  if (qi.accepted && convention == mixed_sign::price && parts->minus && !parts->signed_parts) {
    judged.expected = fits_a_price(*exact) ? answer{true, static_cast<price>(*exact)} : answer{};
  }
  if (!qi.accepted && fits_a_price(*exact) && a_step_overflows(*parts)) {
    judged.reference_limit = true;
    judged.limit_price = static_cast<price>(*exact);
  }
  return judged;
}

inline judged_text judge_text(std::string_view text, answer qi, mixed_sign convention) {
  std::optional<mixed_number> const parts = read_mixed_number(text);
  judged_text judged = judged_by(parts, qi, convention);
  judged_text const other =
      judged_by(parts, qi, convention == mixed_sign::whole ? mixed_sign::price : mixed_sign::whole);
  judged.conventions_differ = !same_answer(judged.expected, other.expected) ||
                              judged.reference_limit != other.reference_limit ||
                              judged.limit_price != other.limit_price;
  return judged;
}
