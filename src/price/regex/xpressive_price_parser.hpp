#pragma once

#include <string>

#include "price/price.hpp"

// Parses a whole price with the static regular expression built before main runs.
// Not reentrant: every call shares one match-results object; call it from one thread at a time.
price parse_xpressive(std::string const& text);
