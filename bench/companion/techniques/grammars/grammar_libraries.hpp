#pragma once

#include "price/price.hpp"

// The rows written with a grammar library other than Spirit. Each reads the notations as the
// inline Qi expression does (see techniques.hpp) and returns true and stores the price only when
// the whole text is a price; a decimal below half a unit is a price of 0 (below_half_unit.hpp).
// None of them throws or keeps state between calls.

// The inline Qi expression as a PEGTL grammar: rules for the whole number, the fraction and the
// decimal, with actions that compute the price as they match, a failing action failing its rule.
// PEGTL matches text and converts nothing: the numbers' characters go to std::from_chars.
bool parse_pegtl(char const* first, char const* last, price& result);
