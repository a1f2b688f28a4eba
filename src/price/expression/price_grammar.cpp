#include "price/expression/price_grammar.hpp"

// Placeholder until the grammar lands.
price_grammar::price_grammar() : price_grammar::base_type(start) {}
bool parse_spirit_grammar(char const*&, char const*, price_grammar const&, price&) { return false; }
