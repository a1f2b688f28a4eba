#pragma once

#include <string>

#include "price/price.hpp"

// Parses a whole price with the static regular expression built before main runs. Returns 0 for a
// text that does not match and for a zero denominator; throws boost::bad_lexical_cast for digits
// too long for their conversion and example::xpressive::price_out_of_range for a price that does
// not fit in 64 bits.
// Not reentrant: every call shares one match-results object; call it from one thread at a time.
price parse_xpressive(std::string const& text);
