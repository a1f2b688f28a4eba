#pragma once

#include "price/price.hpp"

// The regex rows' notations (regex_notation.hpp) compiled by CTRE with the program, matched with
// ctre::match over the whole of [first, last), the captures converted by price_from_captures.
// CTRE keeps no state and allocates nothing: functions, called from any thread. Their unit needs
// C++20 (a pattern as a template argument); this header, C++17.

// The one pattern's two alternatives as two patterns tried in turn: a whole number with perhaps
// a fraction, else a decimal. CTRE's backtracking matcher carries, and copies, every capture of
// the one pattern through its alternation; apart, each pattern keeps only its own captures and
// has no alternation to undo (the ablation, bench/companion/ablation, measures what that costs).
bool parse_ctre(char const* first, char const* last, price& result);

// The regex rows' one pattern as it is, five captures in one alternation.
bool parse_ctre_one_pattern(char const* first, char const* last, price& result);
