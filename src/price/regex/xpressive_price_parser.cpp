#include "price/regex/xpressive_price_parser.hpp"

#include <boost/proto/deep_copy.hpp>
#include <boost/xpressive/regex_actions.hpp>
#include <boost/xpressive/xpressive_static.hpp>

#include "price/regex/price_actions.hpp"

namespace {

namespace xp = boost::xpressive;
using example::xpressive::direct;
using example::xpressive::to_price;
using xp::_;
using xp::_d;
using xp::before;
using xp::blank;
using xp::keep;
using xp::s1;
using xp::s2;
using xp::s3;
using xp::space;

// The objects below are built by static initialisation in the order they are defined here, and
// the sub-expressions must exist before price_regex copies them.

boost::proto::terminal<char>::type const leading_zero = {'0'};

xp::placeholder<long long> const parsed_price = {};
xp::placeholder<bool> const negative = {};

// One for the process: each call rebinds the placeholders on it before it matches.
xp::smatch price_match;

auto const sign_xpr = boost::proto::deep_copy(xp::as_xpr('-')[negative = true] | '+');

// Each digit run is matched inside keep(): the zeros in front of it never give back more than the
// run needs, so a long run of zeros is matched once per form instead of once per split between
// the zeros and the digits. The digits captured are those without their leading zeros, or a single
// 0 when they are all zeros. keep() saves every sub-match before it tries its operand, so a
// look-ahead turns a non-digit away first.
auto const fraction_xpr = boost::proto::deep_copy(
    (before(_d) >> keep(*leading_zero >> (s1 = +_d)) >> *blank >> '/' >> *blank >> before(_d) >>
     keep(*leading_zero >> (s2 = +_d)))[parsed_price = to_price(s1, s2)]);

// The decimal form keeps its leading zeros: its action converts the text as written.
auto const decimal_xpr = boost::proto::deep_copy(
    (*_d >> '.' >> *_d >> !((xp::set = 'E', 'e', 'G', 'g') >> +_d))[parsed_price = to_price(_)]);

// The whole-number digits have a capture of their own: the fraction after them overwrites s1.
auto const whole_fraction_xpr =
    boost::proto::deep_copy((before(_d) >> keep(*leading_zero >> (s3 = +_d)) >> +blank >>
                             fraction_xpr)[parsed_price = to_price(s3, parsed_price)]);

auto const whole_xpr =
    boost::proto::deep_copy((before(_d) >> keep(*leading_zero >> (s1 = +_d)))[parsed_price = direct(s1)]);

xp::sregex const price_regex = *blank >> !sign_xpr >>
                               (decimal_xpr | whole_fraction_xpr | fraction_xpr | whole_xpr) >> *space;

}  // namespace

bool try_parse_xpressive(std::string const& text, price& result) {
  bool is_negative = false;
  long long accumulator = 0;
  price_match.let(parsed_price = accumulator).let(negative = is_negative);
  try {
    if (!xp::regex_match(text, price_match, price_regex)) {
      return false;
    }
  } catch (example::xpressive::zero_denominator const&) {
    // The fraction's action threw before anything wrote the accumulator.
    return false;
  }
  // Every action yields a price of 0 or more, so the negation cannot overflow.
  result = is_negative ? -accumulator : accumulator;
  return true;
}

price parse_xpressive(std::string const& text) {
  price result = 0;
  try_parse_xpressive(text, result);
  return result;
}
