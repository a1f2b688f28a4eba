#pragma once

#include "price/price.hpp"

// The program's Qi parsers written with Spirit X3, with the notations of the inline Qi expression
// (see techniques.hpp); each returns true and stores the price only when the whole text is a
// price. Neither throws or keeps state between calls. Both read decimals with X3's real parser
// as x3_decimal.hpp adjusts it (a saturating exponent, the baselines' rule for underflow), which
// accumulates every digit in a double: its result drifts with the number of digits past the
// 16th, and a decimal of 309 significant digits or more is no number for it.

// The inline Qi expression written with Spirit X3, with the same actions.
bool parse_spirit_x3(char const* first, char const* last, price& result);

// The program's Qi grammar written with Spirit X3: the same four named rules.
bool parse_spirit_x3_rules(char const* first, char const* last, price& result);
