// The plain notations as the reference reads them, but for a minus before a mixed number with an
// unsigned numerator and denominator, which negates the whole price, as a market writes a negative
// price: -42 1/2 is -42.5 and -0 3/4 is -0.75 (compare-parser.sh --mixed-sign=price).
#include <cstdint>
#include <string>

#include "../../examples/plain_parser.cpp"

namespace {

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }
bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// "-W N/D" with blanks between W and N, around the slash and around the price; no sign on N or D.
bool negative_mixed(char const* p, char const* last) {
  auto const digits = [&] {
    char const* const from = p;
    while (p != last && is_decimal_digit(*p)) {
      ++p;
    }
    return p != from;
  };
  auto const blanks = [&] {
    char const* const from = p;
    while (p != last && is_blank_or_tab(*p)) {
      ++p;
    }
    return p != from;
  };
  blanks();
  if (p == last || *p != '-') {
    return false;
  }
  ++p;
  if (!digits() || !blanks() || !digits()) {
    return false;
  }
  blanks();
  if (p == last || *p != '/') {
    return false;
  }
  ++p;
  blanks();
  return digits();
}

}  // namespace

bool careful_sign(char const* first, char const* last, std::int64_t& units) {
  if (!negative_mixed(first, last)) {
    return parse_plain_price(first, last, units);
  }
  std::string unsigned_text(first, last);
  unsigned_text[unsigned_text.find('-')] = ' ';
  std::int64_t magnitude;
  if (!parse_plain_price(unsigned_text.data(), unsigned_text.data() + unsigned_text.size(), magnitude)) {
    return false;
  }
  units = -magnitude;
  return true;
}
