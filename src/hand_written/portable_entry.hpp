#pragma once

#include <cstdint>

namespace hand_written_price {
// parse with its words loaded byte by byte, as a big-endian build loads them: the tests run it
// beside the word loads, on any machine. Not installed.
bool parse_with_byte_loads(char const* first, char const* last, std::int64_t& units);
}  // namespace hand_written_price
