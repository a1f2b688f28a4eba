#pragma once

#include "price/price.hpp"

// The hand-written parser on every text: any number of digits, an exponent of any size, and the
// refusals. parse_hand_written hands it the texts that its fast path does not take; it reads
// them as parse_hand_written is documented to, and is kept callable on its own so that a test
// can hold the fast path to it.
bool parse_hand_written_general(char const* first, char const* last, price& result);
