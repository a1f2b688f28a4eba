#include <charconv>  // std::errc

#include "hand_written/character_scan.hpp"
#include "techniques/hand_written/hand_written.hpp"

bool parse_hand_written_prefix_row(char const* first, char const* last, price& result) {
  price units = 0;
  // The NUL after the text is the delimiter; the blanks before it are the caller's to skip.
  hand_written_price::prefix_result const got = hand_written_price::parse_prefix(first, last + 1, units);
  if (got.ec != std::errc{} || character_scan::skip_blanks(got.ptr, last) != last) {
    return false;
  }
  result = units;
  return true;
}
