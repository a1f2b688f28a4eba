#pragma once

// The character classes and skips that the hand-written techniques share. Only blanks (space,
// tab) may stand around a number; a digit is an ASCII digit, whatever the locale says. A text
// ends at `last`: a pointer past it, or nul_terminated for a C string.
namespace character_scan {

// The end of a text that ends at its NUL: a pointer is at it when it points at the NUL.
struct nul_terminated {};

inline bool operator==(char const* p, nul_terminated) { return *p == '\0'; }
inline bool operator!=(char const* p, nul_terminated) { return *p != '\0'; }

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

inline bool is_digit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'} < 10u; }

template <class Last>
inline char const* skip_blanks(char const* p, Last last) {
  while (p != last && is_blank(*p)) {
    ++p;
  }
  return p;
}

// A NUL is no blank: at the end of a C string the loop needs no test of its own.
inline char const* skip_blanks(char const* p, nul_terminated) {
  while (is_blank(*p)) {
    ++p;
  }
  return p;
}

template <class Last>
inline char const* skip_digits(char const* p, Last last) {
  while (p != last && is_digit(*p)) {
    ++p;
  }
  return p;
}

template <class Last>
inline char const* skip_sign(char const* p, Last last) {
  return p != last && (*p == '+' || *p == '-') ? p + 1 : p;
}

}  // namespace character_scan
