#include "price/expression/quick_price_parsers.hpp"

// Placeholder until the Qi expressions land.
bool parse_spirit_quick(char const*, char const*, price&) { return false; }
bool parse_spirit_quick_new(char const*, char const*, price&) { return false; }
