/*
 * Turns bytes into printable ASCII, one at a time and as unsigned char, so that bytes from 0x80 up
 * do not become negative.
 */
#include "shared/escaped_bytes.hpp"

#include <cstdio>

namespace {

void append_hex(std::string& out, unsigned char c) {
  // A backslash, an x, two digits and the terminating null fill the five bytes exactly.
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(c));
  out += hex;
}

bool printable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

}  // namespace

std::string hex_escaped(std::string_view text, std::string_view hex_too) {
  std::string out;
  for (unsigned char const c : text) {
    if (printable(c) && hex_too.find(static_cast<char>(c)) == std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      append_hex(out, c);
    }
  }
  return out;
}

std::string c_escaped(std::string_view text) {
  std::string out;
  for (unsigned char const c : text) {
    // Both are printable, so they must be caught before the printable test lets them through
    // unescaped.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (printable(c)) {
      out += static_cast<char>(c);
    } else {
      append_hex(out, c);
    }
  }
  return out;
}
