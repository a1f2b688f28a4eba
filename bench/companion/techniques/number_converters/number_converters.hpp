#pragma once

#include "price/price.hpp"

// The rows that leave the numbers to a library's converter. Each reads the notations as the
// inline Qi expression does (see techniques.hpp) and returns true and stores the price only when
// the whole text is a price; a decimal that the converter calls out of range is a price of 0 when
// it lies below half a unit (below_half_unit.hpp) and no price otherwise. None of them throws or
// keeps state between calls.

// Numbers read by std::from_chars; a decimal goes through round_to_price.
bool parse_from_chars(char const* first, char const* last, price& result);

// The same split as parse_from_chars, the decimal read by fast_float::from_chars.
bool parse_fast_float(char const* first, char const* last, price& result);

// The same split, each number's extent found by hand and converted by boost::lexical_cast's
// conversion of a character range (try_lexical_convert, which lexical_cast<T>(chars, count)
// calls before it throws on a failure).
bool parse_lexical_cast_range(char const* first, char const* last, price& result);

// The same split, the decimal read by double-conversion's StringToDoubleConverter.
bool parse_double_conversion(char const* first, char const* last, price& result);

// The same split, the numbers read by strtoll and strtod, the way a C programmer would; a
// decimal goes through round_to_price. `text` must end with a NUL: the text is read up to it.
bool parse_strtod(char const* text, price& result);
