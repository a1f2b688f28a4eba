#pragma once

#include "price/price.hpp"

// The regex rows' pattern (regex_notation.hpp) compiled by CTRE with the program, matched with
// ctre::match over the whole of [first, last), its captures converted by price_from_captures.
// CTRE keeps no state and allocates nothing: a function, called from any thread. Its unit needs
// C++20 (a pattern as a template argument); this header, C++17.
bool parse_ctre(char const* first, char const* last, price& result);
