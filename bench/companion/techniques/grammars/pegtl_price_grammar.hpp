#pragma once

#include <charconv>
#include <system_error>
#include <tao/pegtl.hpp>

#include "price/checked_arithmetic.hpp"
#include "price/fraction_price.hpp"
#include "price/price.hpp"
#include "techniques/below_half_unit.hpp"
#include "techniques/plus_then_from_chars.hpp"

// The inline Qi expression as a PEG, which is what Qi's operators are: ordered choice, no
// backtracking into a choice once one has matched, blanks skipped before every number, before
// the '/' and at the end. PEGTL has no skipper; the blanks are written out.
namespace pegtl_price {

namespace pegtl = tao::pegtl;

struct blanks : pegtl::star<pegtl::blank> {};
struct sign : pegtl::one<'+', '-'> {};
struct digits : pegtl::plus<pegtl::digit> {};
struct integer : pegtl::seq<pegtl::opt<sign>, digits> {};

// The rules whose actions keep a number: each is an integer, named for its place.
struct whole : integer {};
struct numerator : integer {};
struct denominator : integer {};

// A digit before or after the point, then an exponent only with its digits: the extent of Qi's
// real parser (an exponent letter without digits is left over, as in 42.e).
struct fraction_digits : pegtl::seq<pegtl::one<'.'>, pegtl::star<pegtl::digit>> {};
struct significand
    : pegtl::sor<pegtl::seq<digits, pegtl::opt<fraction_digits>>, pegtl::seq<pegtl::one<'.'>, digits>> {};
struct exponent : pegtl::seq<pegtl::one<'e', 'E'>, pegtl::opt<sign>, digits> {};
struct decimal : pegtl::seq<pegtl::opt<sign>, significand, pegtl::opt<exponent>> {};

struct fraction : pegtl::seq<blanks, numerator, blanks, pegtl::one<'/'>, blanks, denominator> {};
struct whole_price : pegtl::seq<whole, pegtl::not_at<blanks, pegtl::one<'.'>>, pegtl::opt<fraction>> {};
struct price_text : pegtl::seq<blanks, pegtl::sor<whole_price, decimal>, blanks, pegtl::eof> {};

// What the actions write. PEGTL does not undo an action when a later rule fails: `value` is
// rewritten by whichever alternative matches, and a fraction's numbers are read only by the
// fraction's own action, once both are there.
struct reading {
  price value = 0;
  price numerator = 0;
  price denominator = 0;
};

// [+-]digits as a signed 64-bit integer.
inline bool read_integer(char const* first, char const* last, price& value) {
  return whole_from_chars_integer(first, last, value);
}

template <class Rule>
struct action : pegtl::nothing<Rule> {};

// A whole number whose price does not fit fails its rule, and the decimal is tried, as in Qi.
template <>
struct action<whole> {
  template <class Input>
  static bool apply(Input const& in, reading& r) {
    price number = 0;
    return read_integer(in.begin(), in.end(), number) && checked_multiply(number, price_scale, r.value);
  }
};

template <>
struct action<numerator> {
  template <class Input>
  static bool apply(Input const& in, reading& r) {
    return read_integer(in.begin(), in.end(), r.numerator);
  }
};

template <>
struct action<denominator> {
  template <class Input>
  static bool apply(Input const& in, reading& r) {
    return read_integer(in.begin(), in.end(), r.denominator);
  }
};

// A quotient no price holds, or a zero denominator, fails the fraction: its text is left over.
template <>
struct action<fraction> {
  template <class Input>
  static bool apply(Input const&, reading& r) {
    return add_fraction_price(r.value, r.numerator, r.denominator);
  }
};

template <>
struct action<decimal> {
  template <class Input>
  static bool apply(Input const& in, reading& r) {
    char const* const first = in.begin();
    char const* const number = after_plus(first, in.end());
    double d = 0.0;
    auto const converted = std::from_chars(number, in.end(), d);
    // The grammar and std::from_chars agree on the extent; anything else is no price.
    if (converted.ptr != in.end()) {
      return false;
    }
    return below_half_unit::decimal_price(below_half_unit::status_of(converted.ec), d, number, in.end(),
                                          r.value);
  }
};

// The input the row reads: its source name is a pointer and its position is counted only when
// asked for, not PEGTL's default, a std::string built and positions tracked at every call.
using pointer_input = pegtl::memory_input<pegtl::tracking_mode::lazy, pegtl::eol::lf_crlf, char const*>;

// True and the price stored when Top, with the actions above, reads the whole of [first, last).
template <class Top, class Input = pointer_input>
bool parse_price(char const* first, char const* last, price& result) {
  Input in(first, last, "");
  reading r;
  if (!pegtl::parse<Top, action>(in, r)) {
    return false;
  }
  result = r.value;
  return true;
}

}  // namespace pegtl_price
