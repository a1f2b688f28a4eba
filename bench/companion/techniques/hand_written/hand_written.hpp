#pragma once

#include "hand_written_price.hpp"
#include "price/price.hpp"

// The hand-written row is the library of src/hand_written (target hand_written_price), linked as
// it is installed: digits read by hand, in exact integer arithmetic, with the notations of the
// inline Qi expression (see techniques.hpp). A decimal is rounded from its exact value, halves
// away from zero, so it can differ from the double-based parsers by one unit on a text that lies
// near a half unit.
