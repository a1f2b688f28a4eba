#pragma once

#include <string>

#include "price/price.hpp"

// Parses a whole price with the static regular expression built before main runs. Returns 0 for a
// text that does not match and for a zero denominator. Throws boost::bad_lexical_cast for a matched
// number that does not convert ("." alone, a 'g' exponent, too many digits) and
// example::xpressive::price_out_of_range for a price that does not fit in 64 bits.
// Not reentrant: every call shares one match-results object; call it from one thread at a time.
price parse_xpressive(std::string const& text);

// As parse_xpressive, for callers that must tell a price of 0 from a text that is no price:
// returns false and leaves `result` alone when the text does not match or a denominator is 0.
bool try_parse_xpressive(std::string const& text, price& result);
