#pragma once

#include <cstdint>

// parse_hand_written with its words loaded byte by byte, as a big-endian build loads them: the
// tests run it beside the word loads, on any machine. Not installed.
bool parse_hand_written_byte_loads(char const* first, char const* last, std::int64_t& units);
