// Looks at the first character before it knows there is one: the empty text is read through a
// null pointer.
#include <cstdint>

#include "../../examples/plain_parser.cpp"

bool crashes_on_empty(char const* first, char const* last, std::int64_t& units) {
  char const* volatile start = first != last ? first : nullptr;
  if (*start == '#') {
    return false;
  }
  return parse_plain_price(first, last, units);
}
