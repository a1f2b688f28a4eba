#pragma once

#include "price/price.hpp"

// The program's Qi parsers written with Boost.Parser (Boost 1.88), with the notations of the
// inline Qi expression (see techniques.hpp); each returns true and stores the price only when
// the whole text is a price. Neither throws or keeps state between calls. Boost.Parser reads
// numbers of a character range with std::from_chars, so a decimal is correctly rounded to a
// double, as in the number converters' rows. These units see Boost 1.88's headers only and no
// other Boost: their objects define no symbol that the rest of the program, built on the
// system's Boost, defines too (the test boost_versions_apart checks it).

// The inline Qi expression written with Boost.Parser, built once: actions that capture nothing,
// the parse's state handed in through with_globals.
bool parse_boost_parser(char const* first, char const* last, price& result);

// The same expression as the inline Qi expression is written: built in the call, its actions
// lambdas on a local.
bool parse_boost_parser_per_call(char const* first, char const* last, price& result);

// The program's Qi grammar written with Boost.Parser: the same four named rules.
bool parse_boost_parser_rules(char const* first, char const* last, price& result);
