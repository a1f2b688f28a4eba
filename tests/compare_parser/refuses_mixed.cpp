// A reader of whole numbers and decimals only: it refuses every fraction, so the tape's mixed
// numbers ("42 1/2") are no price to it. Claiming whole, decimal, signs and blanks, it agrees.
#include <algorithm>
#include <cstdint>

#include "../../examples/plain_parser.cpp"

bool refuses_mixed(char const* first, char const* last, std::int64_t& units) {
  return std::find(first, last, '/') == last && parse_plain_price(first, last, units);
}
