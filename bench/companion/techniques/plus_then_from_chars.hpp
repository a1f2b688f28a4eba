#pragma once

#include <charconv>
#include <system_error>

#include "price/price.hpp"

// std::from_chars reads neither a '+' nor a blank, where every row reads one '+' before a number
// as the inline Qi expression does. These take that '+' first, then hand the rest to
// std::from_chars, for the rows that convert their numbers' characters with it.

// Past the one '+' a number may have. A '+' that a '-' follows is left, so that "+-1" is no
// number, as for Qi.
inline char const* after_plus(char const* p, char const* last) noexcept {
  if (p != last && *p == '+' && p + 1 != last && p[1] != '-') {
    return p + 1;
  }
  return p;
}

// [+-]digits at p as a signed 64-bit integer; p is moved past them. False when no digits follow
// or the number is past the range of a price.
inline bool from_chars_integer(char const*& p, char const* last, price& value) noexcept {
  auto const [end, error] = std::from_chars(after_plus(p, last), last, value);
  if (error != std::errc()) {
    return false;
  }
  p = end;
  return true;
}

// The whole of [first, last) as [+-]digits.
inline bool whole_from_chars_integer(char const* first, char const* last, price& value) noexcept {
  return from_chars_integer(first, last, value) && first == last;
}
