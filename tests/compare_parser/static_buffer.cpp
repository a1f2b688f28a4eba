// Copies the text into one buffer for all callers before it reads it: right on one thread, a
// data race on several.
#include <cstddef>
#include <cstdint>

#include "../../examples/plain_parser.cpp"

namespace {
char buffer[1100];
}

bool static_buffer(char const* first, char const* last, std::int64_t& units) {
  std::size_t const size = static_cast<std::size_t>(last - first);
  if (size > sizeof buffer) {
    return false;
  }
  for (std::size_t i = 0; i != size; ++i) {
    buffer[i] = first[i];
  }
  return parse_plain_price(buffer, buffer + size, units);
}
