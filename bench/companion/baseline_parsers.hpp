#pragma once

#include "price/price.hpp"

// Parsers a user could pick instead of the program's four, for the companion benchmark only.
// Each reads the same notations as the inline Qi expression, a whole number (42), a whole number
// and a fraction (42 1/2) or a decimal (42.5), with blanks (space, tab) around the numbers, and
// returns true and stores the price only when the whole text is a price. A sign belongs to the
// number it stands before, and a fraction's quotient is truncated toward zero, as in Qi.
// None of them throws or keeps state between calls.

// Digits read by hand; a decimal is rounded from its exact value, halves away from zero, so it
// can differ from the double-based parsers by one unit on a text that lies near a half unit.
// Rejects texts whose price does not fit in 64 bits, a zero denominator, nan and inf.
bool parse_hand_written(char const* first, char const* last, price& result);

// Numbers read by std::from_chars; a decimal goes through round_to_price.
bool parse_from_chars(char const* first, char const* last, price& result);

// The same split as parse_from_chars, the decimal read by fast_float::from_chars.
bool parse_fast_float(char const* first, char const* last, price& result);

// The same split, each number's extent found by hand and converted by boost::lexical_cast's
// conversion of a character range (try_lexical_convert, which lexical_cast<T>(chars, count)
// calls before it throws on a failure).
bool parse_lexical_cast_range(char const* first, char const* last, price& result);

// Numbers read by strtoll and strtod, the way a C programmer would; a decimal goes through
// round_to_price. `text` must end with a NUL, as the C functions read up to one.
bool parse_strtod(char const* text, price& result);

// The inline Qi expression written with Spirit X3, with the same actions.
bool parse_spirit_x3(char const* first, char const* last, price& result);

// The program's Qi grammar written with Spirit X3: the same four named rules.
bool parse_spirit_x3_rules(char const* first, char const* last, price& result);
