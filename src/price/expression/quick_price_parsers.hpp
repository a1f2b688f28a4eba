#pragma once

#include "price/price.hpp"

// Parse a whole price from [first, last): a whole number (42), a whole number and a fraction
// (42 1/2) or a decimal (42.5), with blanks (space, tab) around the numbers. Both return true and
// store the price in `result` only when the whole text is a price; otherwise they return false and
// leave `result` alone. Neither throws. The expression is built anew at every call.

// Keeps its value in static storage while it parses: not reentrant, call it from one thread at a
// time.
bool parse_spirit_quick(char const* first, char const* last, price& result);

// Keeps its value in the caller's frame: may be called from several threads at once.
bool parse_spirit_quick_new(char const* first, char const* last, price& result);
