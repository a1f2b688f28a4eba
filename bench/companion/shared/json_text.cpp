/*
 * Writes any bytes as a JSON string that is itself UTF-8. json_string moves through the text by
 * whole sequences: utf8_length says how many bytes to take, and 0 means that the byte is replaced.
 */
#include "shared/json_text.hpp"

#include <cstddef>
#include <cstdio>

namespace {

// How many bytes the UTF-8 sequence at `at` holds, or 0 when it is not one: no overlong form, no
// surrogate, nothing above U+10FFFF.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  auto const byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char const lead = byte(at);
  std::size_t length = 0;
  // The range allowed for the second byte; some lead bytes narrow it below, while later bytes may
  // be anything from 0x80 to 0xBF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 with a second byte under A0 would be overlong, and ED with one over 9F a surrogate: ED A0
    // 80 would be U+D800.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // F0 with a second byte under 90 would be overlong, and F4 with one over 8F would lie above
    // U+10FFFF.
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  // `at` is inside the text, so the subtraction cannot wrap; a sequence cut short by the end is
  // refused before its missing bytes are read.
  if (text.size() - at < length) {
    return 0;
  }
  for (std::size_t i = 1; i != length; ++i) {
    unsigned char const next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
      return 0;
    }
  }
  return length;
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string json = "\"";
  for (std::size_t i = 0; i != text.size();) {
    char const c = text[i];
    std::size_t const length = utf8_length(text, i);
    if (length == 0) {
      json += "\\ufffd";
      // Only one byte is skipped, so that a good character right after a bad byte is kept.
      ++i;
      continue;
    }
    if (length > 1) {
      json.append(text, i, length);
    } else if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\r') {
      json += "\\r";
    } else if (c == '\t') {
      json += "\\t";
    } else if (c == '\b') {
      json += "\\b";
    } else if (c == '\f') {
      json += "\\f";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
      json += code;
    } else {
      json += c;
    }
    i += length;
  }
  return json + '"';
}
