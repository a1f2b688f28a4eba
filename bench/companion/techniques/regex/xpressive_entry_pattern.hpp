#pragma once

#include <boost/proto/deep_copy.hpp>
#include <boost/xpressive/regex_actions.hpp>
#include <boost/xpressive/xpressive_static.hpp>
#include <charconv>
#include <cmath>
#include <system_error>

#include "price/checked_arithmetic.hpp"
#include "price/price.hpp"
#include "techniques/below_half_unit.hpp"

// The regex entry's pattern (xpressive_price_parser.cpp) as pieces of a static Xpressive
// expression, its actions converting the sub-matches with std::from_chars; the pieces are
// joined into the row's pattern in xpressive_from_chars.cpp.
namespace xpressive_entry_pattern {

namespace xp = boost::xpressive;
using xp::_;
using xp::_d;
using xp::before;
using xp::blank;
using xp::keep;
using xp::s1;
using xp::s2;
using xp::s3;
using xp::space;
using sub_match = xp::csub_match;

// Thrown by an action for a text that is no price; the parser absorbs it, as the entry absorbs
// a zero denominator.
struct not_a_price {};

template <class Number>
Number convert(sub_match const& text) {
  Number value{};
  auto const [end, error] = std::from_chars(text.first, text.second, value);
  if (error != std::errc() || end != text.second) {
    throw not_a_price();
  }
  return value;
}

// The entry's lexical_cast reads a decimal too small for a double as 0 (a fraction of more than
// 323 digits: the entry's exponent has no sign); std::from_chars calls it out of range.
template <>
inline double convert<double>(sub_match const& text) {
  double d = 0.0;
  auto const [end, error] = std::from_chars(text.first, text.second, d);
  double value = 0.0;
  if (end != text.second ||
      !below_half_unit::decimal_value(below_half_unit::status_of(error), d, text.first, text.second, value)) {
    throw not_a_price();
  }
  return value;
}

// The entry's last step of every floating form, refusing what a long long cannot hold.
inline long long floor_to_units(double half_up) {
  double const whole = std::floor(half_up);
  if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) {
    throw not_a_price();
  }
  return static_cast<long long>(whole);
}

// The entry's actions (price_actions.cpp), each conversion by std::from_chars into the type
// that the entry's lexical_cast names.
struct to_price_impl {
  using result_type = long long;

  long long operator()(sub_match const& text) const {
    if (!text.matched) {
      return 0;
    }
    return floor_to_units(convert<double>(text) * price_scale_real + 0.5);
  }

  long long operator()(sub_match const& numerator, sub_match const& denominator) const {
    unsigned const n = convert<unsigned>(numerator);
    unsigned const d = convert<unsigned>(denominator);
    if (d == 0) {
      throw not_a_price();
    }
    double const scaled = static_cast<double>(n) * price_scale_real;
    return floor_to_units(scaled / static_cast<double>(d) + 0.5);
  }

  long long operator()(sub_match const& whole, long long fraction_price) const {
    double const fraction = static_cast<double>(fraction_price);
    int const w = convert<int>(whole);
    return floor_to_units(w * price_scale_real + fraction + 0.5);
  }
};

struct direct_impl {
  using result_type = long long;

  long long operator()(sub_match const& whole) const {
    price result = 0;
    if (!checked_multiply(convert<long long>(whole), price_scale, result)) {
      throw not_a_price();
    }
    return result;
  }
};

inline xp::function<to_price_impl>::type const to_price = {{}};
inline xp::function<direct_impl>::type const direct = {{}};

// The entry's pattern (xpressive_price_parser.cpp), expression for expression, over a character
// range; see there why each digit run sits inside keep().
inline boost::proto::terminal<char>::type const leading_zero = {'0'};

inline xp::placeholder<long long> const parsed_price = {};
inline xp::placeholder<bool> const negative = {};

inline auto const sign_xpr = boost::proto::deep_copy(xp::as_xpr('-')[negative = true] | '+');

inline auto const fraction_xpr = boost::proto::deep_copy(
    (before(_d) >> keep(*leading_zero >> (s1 = +_d)) >> *blank >> '/' >> *blank >> before(_d) >>
     keep(*leading_zero >> (s2 = +_d)))[parsed_price = to_price(s1, s2)]);

inline auto const decimal_xpr = boost::proto::deep_copy(
    (*_d >> '.' >> *_d >> !((xp::set = 'E', 'e', 'G', 'g') >> +_d))[parsed_price = to_price(_)]);

inline auto const whole_fraction_xpr =
    boost::proto::deep_copy((before(_d) >> keep(*leading_zero >> (s3 = +_d)) >> +blank >>
                             fraction_xpr)[parsed_price = to_price(s3, parsed_price)]);

inline auto const whole_xpr =
    boost::proto::deep_copy((before(_d) >> keep(*leading_zero >> (s1 = +_d)))[parsed_price = direct(s1)]);

inline bool match_price(char const* first, char const* last, xp::cmatch& match, xp::cregex const& pattern,
                        price& result) {
  bool is_negative = false;
  long long accumulator = 0;
  match.let(parsed_price = accumulator).let(negative = is_negative);
  try {
    if (!xp::regex_match(first, last, match, pattern)) {
      return false;
    }
  } catch (not_a_price const&) {
    return false;
  }
  result = is_negative ? -accumulator : accumulator;
  return true;
}

// The entry's pattern: a sign, then the first of the four notations that matches.
inline auto const price_xpr = boost::proto::deep_copy(
    *blank >> !sign_xpr >> (decimal_xpr | whole_fraction_xpr | fraction_xpr | whole_xpr) >> *space);

}  // namespace xpressive_entry_pattern
