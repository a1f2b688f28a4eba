#pragma once

#include "hand_written_price.hpp"
#include "price/price.hpp"

// The hand-written row is the library of src/hand_written (target hand_written_price), linked as
// it is installed: digits read by hand, in exact integer arithmetic, with the notations of the
// inline Qi expression (see techniques.hpp). A decimal is rounded from its exact value, halves
// away from zero, so it can differ from the double-based parsers by one unit on a text that lies
// near a half unit.

// The same library's prefix entry as a feed handler calls it: the price at the start of the
// text and the NUL after it (every text of a text_store has one), the delimiter; blanks between
// the price and the delimiter skipped by the caller, as the entry leaves them.
bool parse_hand_written_prefix_row(char const* first, char const* last, price& result);

// A floor, not a parser: every byte of the text read in words (text_words.hpp, never a byte outside
// it), folded into one value that is kept; nothing parsed. Its row times what touching a text's
// bytes costs, beside which the parsers' rows are set; it reads no price, and no check of prices
// takes it (techniques.hpp, make_floor_rows).
bool read_bytes(char const* first, char const* last, price& result);
