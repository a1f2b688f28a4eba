#include "price/regex/xpressive_price_parser.hpp"

// Placeholder until the regex lands.
price parse_xpressive(std::string const&) { return 0; }
