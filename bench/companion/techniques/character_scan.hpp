#pragma once

// The character classes and skips that the hand-written techniques share. Only blanks (space,
// tab) may stand around a number; a digit is an ASCII digit, whatever the locale says.
namespace character_scan {

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

inline bool is_digit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'} < 10u; }

inline char const* skip_blanks(char const* p, char const* last) {
  while (p != last && is_blank(*p)) {
    ++p;
  }
  return p;
}

inline char const* skip_digits(char const* p, char const* last) {
  while (p != last && is_digit(*p)) {
    ++p;
  }
  return p;
}

inline char const* skip_sign(char const* p, char const* last) {
  return p != last && (*p == '+' || *p == '-') ? p + 1 : p;
}

}  // namespace character_scan
