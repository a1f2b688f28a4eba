#pragma once

#include <boost/spirit/include/qi.hpp>

#include "price/price.hpp"

// The price notations as a grammar object of four rules, built once and reused for every parse.
// A constructed grammar is never modified, so one object may serve several threads at once.
struct price_grammar : boost::spirit::qi::grammar<char const*, price(), boost::spirit::ascii::blank_type> {
  using rule_type = boost::spirit::qi::rule<char const*, price(), boost::spirit::ascii::blank_type>;

  price_grammar();
  price_grammar(price_grammar const&) = delete;
  price_grammar& operator=(price_grammar const&) = delete;

  rule_type start;
  rule_type whole_price;
  rule_type fraction;
  rule_type decimal_price;
};

// Parses a price at the start of [first, last). On success stores it in `result`, moves `first`
// past it and the blanks after it, and returns true; text after that is left unread, so compare
// `first` with `last` when the whole text must be a price. On failure returns false, leaves
// `result` alone and `first` at the start or past the leading blanks. May be called from several
// threads at once on one grammar.
bool parse_spirit_grammar(char const*& first, char const* last, price_grammar const& grammar, price& result);
