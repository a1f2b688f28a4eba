#pragma once

#include "price/price.hpp"

// The steps of the ablation: each library's expression built up a piece at a time, each step a
// parser of its own, out of line as the rows are, of the same signature: true and the price
// stored when it reads the whole of [first, last). A step need not read every notation: the
// first steps read a part of them. The steps that are rows call the rows' own functions and are
// not declared here. Steps of an engine that keeps state (a compiled pattern, a match object)
// keep it in a function-local static, made on the first call: the ablation runs on one thread.
namespace ablation {

// Boost.Parser, built once with actions that write through with_globals: double_ alone; the
// whole number tried first; the fraction after it; '+' before the numbers (the row then adds the
// branch for decimals below half a unit); the '+' written as an alternative of its own instead.
bool boost_parser_decimal(char const* first, char const* last, price& result);
bool boost_parser_whole(char const* first, char const* last, price& result);
bool boost_parser_fraction(char const* first, char const* last, price& result);
bool boost_parser_plus(char const* first, char const* last, price& result);
bool boost_parser_plus_alternative(char const* first, char const* last, price& result);

// CTRE: the one pattern matched without keeping its captures (a match, no price: it stores 0);
// the one pattern with possessive repeats, captures kept; the two patterns in turn with
// possessive repeats.
bool ctre_match_only(char const* first, char const* last, price& result);
bool ctre_one_possessive(char const* first, char const* last, price& result);
bool ctre_two_possessive(char const* first, char const* last, price& result);

}  // namespace ablation

namespace ablation {

// The hand-written parser: the general path alone (one pass, checked arithmetic); a word path
// tried before the library's entry, and that word path alone (the short whole numbers and
// decimals only): hand_written_word_path.hpp says why the library leaves it out.
bool hand_written_general(char const* first, char const* last, price& result);
bool hand_written_word_path_first(char const* first, char const* last, price& result);
bool hand_written_word_path_alone(char const* first, char const* last, price& result);

// PCRE2 (JIT), RE2, Boost.Regex and std::regex: the two patterns of notation_alternatives.hpp
// tried in turn; in PCRE2 and Boost.Regex, the one and the two with possessive repeats.
bool pcre2_two(char const* first, char const* last, price& result);
bool pcre2_one_possessive(char const* first, char const* last, price& result);
bool pcre2_two_possessive(char const* first, char const* last, price& result);
bool re2_two(char const* first, char const* last, price& result);
bool boost_regex_two(char const* first, char const* last, price& result);
bool boost_regex_one_possessive(char const* first, char const* last, price& result);
bool boost_regex_two_possessive(char const* first, char const* last, price& result);
bool std_regex_two(char const* first, char const* last, price& result);

// Xpressive with std::from_chars, over the entry's pieces and actions: the decimal alone; the
// whole number after it; the fraction after that (the row then adds the whole number with a
// fraction); the row's pattern with its actions left out (a match, no price: it stores 0); the
// regex rows' pattern compiled at run time, its captures converted after the match.
bool xpressive_decimal(char const* first, char const* last, price& result);
bool xpressive_whole(char const* first, char const* last, price& result);
bool xpressive_fraction(char const* first, char const* last, price& result);
bool xpressive_match_only(char const* first, char const* last, price& result);
bool xpressive_dynamic_captures(char const* first, char const* last, price& result);

// PEGTL, over the row's rules and actions: the row's grammar without actions (a match, no price:
// it stores 0); the decimal alone; the whole number tried first (the row then adds the fraction);
// the row's grammar on PEGTL's default input.
bool pegtl_match_only(char const* first, char const* last, price& result);
bool pegtl_decimal(char const* first, char const* last, price& result);
bool pegtl_whole(char const* first, char const* last, price& result);
bool pegtl_default_input(char const* first, char const* last, price& result);

}  // namespace ablation
