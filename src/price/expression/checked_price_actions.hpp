#pragma once

#include <boost/fusion/include/at_c.hpp>

#include "price/checked_arithmetic.hpp"
#include "price/fraction_price.hpp"
#include "price/price.hpp"

namespace price_expression {

// The integer actions of the inline expressions and the grammar. Each stores its exact result, or,
// when the result is not a price (or the denominator is zero), clears Qi's pass flag and leaves
// the price alone, so that the number or fraction it is attached to fails to match.
//
// They are plain callables rather than Phoenix expressions: with those, g++ -O3 stops inlining the
// first alternative of the inline expressions and "42.5" costs some forty instructions more.

// Where an action keeps its price: the variable an inline expression binds by reference...
struct bound_price {
  price& target;
  template <class Context>
  price& operator()(Context&) const noexcept {
    return target;
  }
};

// ...or the value of the grammar rule that owns the action.
struct rule_price {
  template <class Context>
  price& operator()(Context& context) const noexcept {
    return boost::fusion::at_c<0>(context.attributes);
  }
};

// n: price = n * 160000
template <class Target>
struct whole_number_action {
  using result_type = void;
  Target where;
  template <class Context>
  void operator()(long long n, Context& context, bool& pass) const {
    if (!checked_multiply(n, price_scale, where(context))) {
      pass = false;
    }
  }
};

// (p, q): price = (160000 * p) / q
template <class Target>
struct fraction_action {
  using result_type = void;
  Target where;
  template <class Fraction, class Context>
  void operator()(Fraction const& fraction, Context& context, bool& pass) const {
    if (!fraction_price(boost::fusion::at_c<0>(fraction), boost::fusion::at_c<1>(fraction), where(context))) {
      pass = false;
    }
  }
};

// (p, q): price += (160000 * p) / q
template <class Target>
struct add_fraction_action {
  using result_type = void;
  Target where;
  template <class Fraction, class Context>
  void operator()(Fraction const& fraction, Context& context, bool& pass) const {
    price& target = where(context);
    price addend;
    if (!fraction_price(boost::fusion::at_c<0>(fraction), boost::fusion::at_c<1>(fraction), addend) ||
        !checked_add(target, addend, target)) {
      pass = false;
    }
  }
};

// a price: price += it
template <class Target>
struct add_price_action {
  using result_type = void;
  Target where;
  template <class Context>
  void operator()(price addend, Context& context, bool& pass) const {
    price& target = where(context);
    if (!checked_add(target, addend, target)) {
      pass = false;
    }
  }
};

// For the inline expressions, writing the bound variable.
inline whole_number_action<bound_price> scale_whole_number(price& target) noexcept { return {{target}}; }
inline add_fraction_action<bound_price> add_fraction(price& target) noexcept { return {{target}}; }

// For the grammar, writing the rule's value.
inline whole_number_action<rule_price> scale_whole_number() noexcept { return {}; }
inline fraction_action<rule_price> scale_fraction() noexcept { return {}; }
inline add_price_action<rule_price> add_price() noexcept { return {}; }

}  // namespace price_expression
