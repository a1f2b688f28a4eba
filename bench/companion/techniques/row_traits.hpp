#pragma once

// What the tests, the fuzzers and the programs know of a row beside its name, written for each
// row in techniques/rows.json, whose list of members says what each means.

// The notations a row reads: those of the inline Qi expression, a decimal below half a unit a
// price of 0 (the baselines); those of the program's Qi entries, which refuse such a decimal
// scaled too far; those of the regex entry; a user's parser's own; or none, a floor's.
enum class row_notations { inline_qi, qi_entry, regex_entry, own, none };

// How a row turns a decimal into a price. Most rows (std::from_chars, fast_float, strtod,
// lexical_cast, the regex engines' rows) correctly round the decimal to a double and that to a
// price; the hand-written parser rounds the exact decimal; X3 accumulates the digits in a double.
enum class row_arithmetic { correctly_rounded, exact, x3 };

struct row_traits {
  char const* family;  // its family, as the tables group the rows
  row_notations notations;
  row_arithmetic arithmetic;
  bool reads_c_string;  // it sees a text up to its first NUL, relying on the NUL after every text
  char const* library;  // the optional library it needs, or nullptr
  bool floor = false;   // it reads the bytes and no price: timed, never held to a price
};
