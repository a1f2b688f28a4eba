#pragma once

#include <boost/phoenix.hpp>

#include "price/checked_arithmetic.hpp"
#include "price/price.hpp"

namespace price_expression {

// Lazy price operations for the integer actions of the inline expression and the grammar. Each
// stores its exact result through its first argument and yields true, or yields false and leaves
// it alone when the result is not a price (or the denominator is zero). Assigned to qi::_pass, a
// false makes the number or fraction it is attached to fail to match.

// target = n * 160000
struct scale_to_price_impl {
  using result_type = bool;
  bool operator()(price& target, long long n) const noexcept { return checked_multiply(n, price_scale, target); }
};

// target = (160000 * p) / q, truncated toward zero
struct fraction_to_price_impl {
  using result_type = bool;
  bool operator()(price& target, long long p, long long q) const noexcept {
    price scaled;
    return checked_multiply(price_scale, p, scaled) && checked_divide(scaled, q, target);
  }
};

// target += addend
struct add_to_price_impl {
  using result_type = bool;
  bool operator()(price& target, price addend) const noexcept { return checked_add(target, addend, target); }
};

// target += (160000 * p) / q
struct add_fraction_to_price_impl {
  using result_type = bool;
  bool operator()(price& target, long long p, long long q) const noexcept {
    price fraction;
    return fraction_to_price_impl()(fraction, p, q) && checked_add(target, fraction, target);
  }
};

boost::phoenix::function<scale_to_price_impl> const scale_to_price{};
boost::phoenix::function<fraction_to_price_impl> const fraction_to_price{};
boost::phoenix::function<add_to_price_impl> const add_to_price{};
boost::phoenix::function<add_fraction_to_price_impl> const add_fraction_to_price{};

}  // namespace price_expression
