// A decimal reader that drops the digits past the fourth decimal instead of rounding on them: a
// text of five places or more comes out a unit low, or more.
#include <cstdint>
#include <string>

#include "../../examples/plain_parser.cpp"

bool truncates_decimals(char const* first, char const* last, std::int64_t& units) {
  std::string text(first, last);
  std::size_t const point = text.find('.');
  if (point != std::string::npos) {
    std::size_t end = point + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      ++end;
    }
    if (end - point - 1 > 4) {
      text.erase(point + 5, end - point - 5);
    }
  }
  return parse_plain_price(text.data(), text.data() + text.size(), units);
}
