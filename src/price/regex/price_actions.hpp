#pragma once

#include <boost/xpressive/regex_actions.hpp>
#include <boost/xpressive/sub_match.hpp>
#include <boost/xpressive/xpressive_fwd.hpp>
#include <stdexcept>

// The semantic actions of the regex price parser. Each one converts its sub-match with
// boost::lexical_cast (a failed conversion throws boost::bad_lexical_cast) and scales it to units
// of 1/160000. The sub-matches hold no sign: the parser negates the finished price.
namespace example::xpressive {

using sub_match = boost::xpressive::ssub_match;

// Thrown by the fraction form for a zero denominator; the parser absorbs it.
struct zero_denominator {};

// Thrown when the price a text stands for does not fit in 64 bits.
struct price_out_of_range : std::range_error {
  price_out_of_range() : std::range_error("price is out of range") {}
};

struct to_price_impl {
  using result_type = long long;

  // A decimal text such as "42.5" or "1.5e3": rounded half up. An unmatched sub-match gives 0.
  long long operator()(sub_match const& text) const;

  // A fraction: numerator * 160000 / denominator, rounded half up. Throws zero_denominator.
  long long operator()(sub_match const& numerator, sub_match const& denominator) const;

  // A whole part added to the price of the fraction that follows it, rounded half up.
  long long operator()(sub_match const& whole, long long fraction_price) const;
};

struct direct_impl {
  using result_type = long long;

  // A whole number, scaled in integer arithmetic.
  long long operator()(sub_match const& whole) const;
};

inline boost::xpressive::function<to_price_impl>::type const to_price = {{}};
inline boost::xpressive::function<direct_impl>::type const direct = {{}};

}  // namespace example::xpressive
