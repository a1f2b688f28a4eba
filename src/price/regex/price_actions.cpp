#include "price/regex/price_actions.hpp"

#include <boost/lexical_cast.hpp>
#include <boost/throw_exception.hpp>
#include <cmath>

#include "price/checked_arithmetic.hpp"
#include "price/price.hpp"

namespace example::xpressive {

namespace {

// The last step of every floating form. Converting a double outside the range of long long is
// undefined, so such a price is refused first; the test is false for NaN as well.
long long floor_to_units(double half_up) {
  double const whole = std::floor(half_up);
  if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) {
    boost::throw_exception(price_out_of_range());
  }
  return static_cast<long long>(whole);
}

}  // namespace

long long to_price_impl::operator()(sub_match const& text) const {
  if (!text.matched) {
    return 0;
  }
  double const value = boost::lexical_cast<double>(text);
  double const scaled = value * price_scale_real;
  return floor_to_units(scaled + 0.5);
}

long long to_price_impl::operator()(sub_match const& numerator, sub_match const& denominator) const {
  unsigned const n = boost::lexical_cast<unsigned>(numerator);
  unsigned const d = boost::lexical_cast<unsigned>(denominator);
  if (d == 0) {
    throw zero_denominator();
  }
  // Multiplied before it is divided, so that 1/320000 is exactly half a unit.
  double const scaled = static_cast<double>(n) * price_scale_real;
  double const quotient = scaled / static_cast<double>(d);
  return floor_to_units(quotient + 0.5);
}

long long to_price_impl::operator()(sub_match const& whole, long long fraction_price) const {
  double const fraction = static_cast<double>(fraction_price);
  int const w = boost::lexical_cast<int>(whole);
  double const scaled = w * price_scale_real;
  double const sum = scaled + fraction;
  return floor_to_units(sum + 0.5);
}

long long direct_impl::operator()(sub_match const& whole) const {
  long long const value = boost::lexical_cast<long long>(whole);
  price result;
  if (!checked_multiply(value, price_scale, result)) {
    boost::throw_exception(price_out_of_range());
  }
  return result;
}

}  // namespace example::xpressive
