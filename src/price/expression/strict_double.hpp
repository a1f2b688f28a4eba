#pragma once

#include <boost/spirit/include/qi.hpp>

#include "price/expression/price_real_policies.hpp"

namespace price_expression {

// double_ with price_real_policies, giving back what it read when it fails. The library's real
// parser can fail after reading a whole number (1e999, and with these policies 42.e) and leaves
// the position there; this one keeps only the blanks it skipped, like the other primitives.
struct strict_double_parser : boost::spirit::qi::primitive_parser<strict_double_parser> {
  template <class Context, class Iterator>
  struct attribute {
    using type = double;
  };

  template <class Iterator, class Context, class Skipper, class Attribute>
  bool parse(Iterator& first, Iterator const& last, Context& context, Skipper const& skipper,
             Attribute& value) const {
    boost::spirit::qi::skip_over(first, last, skipper);
    Iterator cursor = first;
    if (!number.parse(cursor, last, context, boost::spirit::unused, value)) {
      return false;
    }
    first = cursor;
    return true;
  }

  template <class Context>
  boost::spirit::info what(Context& context) const {
    return number.what(context);
  }

  boost::spirit::qi::any_real_parser<double, price_real_policies> number;
};

BOOST_SPIRIT_TERMINAL(strict_double)

}  // namespace price_expression

namespace boost {
namespace spirit {

template <>
struct use_terminal<qi::domain, price_expression::tag::strict_double> : mpl::true_ {};

namespace qi {

template <class Modifiers>
struct make_primitive<price_expression::tag::strict_double, Modifiers> {
  using result_type = price_expression::strict_double_parser;
  result_type operator()(unused_type, unused_type) const { return result_type(); }
};

}  // namespace qi
}  // namespace spirit
}  // namespace boost
