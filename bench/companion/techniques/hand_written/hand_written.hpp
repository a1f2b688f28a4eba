#pragma once

#include "price/price.hpp"

// Digits read by hand, in exact integer arithmetic, with the notations of the inline Qi
// expression (see techniques.hpp); returns true and stores the price only when the whole text is
// a price. A decimal is rounded from its exact value, halves away from zero, so it can differ
// from the double-based parsers by one unit on a text that lies near a half unit. Rejects texts
// whose price does not fit in 64 bits, a zero denominator, nan and inf. Throws nothing, keeps no
// state.
bool parse_hand_written(char const* first, char const* last, price& result);
