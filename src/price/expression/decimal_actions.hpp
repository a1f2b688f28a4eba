#pragma once

#include <boost/fusion/include/at_c.hpp>
#include <boost/spirit/include/qi.hpp>

#include "price/price.hpp"
#include "price/round_to_price.hpp"

// The decimal actions of the three Qi parsers. Each stores round_to_price(d) of the number its
// parser read, and refuses the number (through Qi's pass flag) when no price holds it: NaN,
// infinities and magnitudes from 2^63 units up.

// The value parse_spirit_quick works in. Zero at start, never reset; it holds the last value any
// call's actions wrote, also in calls that returned false.
extern price static_quick_price;

// The decimal action of parse_spirit_quick.
inline void dot_number_to_static_price(double d, boost::spirit::unused_type, bool& pass) {
  if (!try_round_to_price(d, static_quick_price)) {
    pass = false;
  }
}

// The decimal action of parse_spirit_quick_new: writes the caller's value through its reference.
struct dot_number_to_ref_function {
  using result_type = void;

  explicit dot_number_to_ref_function(price& target) noexcept : target(target) {}

  template <class Context>
  void operator()(double d, Context&, bool& pass) const {
    if (!try_round_to_price(d, target)) {
      pass = false;
    }
  }

  price& target;
};

// The decimal action of the grammar's decimal_price rule: writes the rule's own value, the first
// attribute of its context.
struct dot_number_to_long_long_function {
  using result_type = void;

  template <class Context>
  void operator()(double d, Context& context, bool& pass) const {
    if (!try_round_to_price(d, boost::fusion::at_c<0>(context.attributes))) {
      pass = false;
    }
  }
};
