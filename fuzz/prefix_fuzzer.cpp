// Holds the hand-written parser's prefix entry to its whole-text entry on every input:
//   - where it reads a price, the whole-text entry reads the same price from the text up to
//     there, which ends with no blank, and from no longer start of the input short of a blank;
//   - where it says no price starts, no start of the input is a price;
//   - where it says the text is no price, the whole-text entry refuses that text;
//   - an input that is a price, ending with no blank, followed by any byte that cannot continue
//     it, reads as that price and stops before that byte.
// A failure aborts with a message naming the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "hand_written_price.hpp"

namespace {

[[noreturn]] void fail(char const* what, std::string const& text) {
  std::fprintf(stderr, "prefix_fuzzer: %s\n  text (%zu bytes): \"", what, text.size());
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", c);
    }
  }
  std::fputs("\"\n", stderr);
  std::abort();
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The whole-text entry on the first `length` bytes of `text`.
bool price_of(std::string const& text, std::size_t length, std::int64_t& units) {
  return hand_written_price::parse(text.data(), text.data() + length, units);
}

// How far past a prefix entry's stop the longer starts are tried: far enough for any fraction,
// exponent or run of blanks a seed has around its price, short of quadratic time on long inputs.
constexpr std::size_t longer_starts = 48;

void check_prefix(std::string const& text) {
  std::int64_t units = -1;
  hand_written_price::prefix_result const got =
      hand_written_price::parse_prefix(text.data(), text.data() + text.size(), units);
  auto const stop = static_cast<std::size_t>(got.ptr - text.data());
  if (got.ptr < text.data() || stop > text.size()) {
    fail("the prefix entry stopped outside the text", text);
  }
  std::int64_t whole = -1;
  if (got.ec == std::errc{}) {
    if (stop == 0 || is_blank(text[stop - 1])) {
      fail("the prefix entry read a price that is empty or ends with a blank", text);
    }
    if (!price_of(text, stop, whole) || whole != units) {
      fail("the prefix entry read a price that the whole-text entry does not read from its text", text);
    }
  } else if (got.ec == std::errc::invalid_argument) {
    if (stop != 0 || units != -1) {
      fail("the prefix entry found no price but moved or wrote the price", text);
    }
  } else if (got.ec == std::errc::result_out_of_range) {
    if (stop == 0 || units != -1 || price_of(text, stop, whole)) {
      fail("the prefix entry found a text that is no price, but it is empty, wrote a price or is one", text);
    }
  } else {
    fail("the prefix entry said what it does not say", text);
  }
  // No longer start is a price, short of blanks after one; with no price at the start, none.
  std::size_t const from = got.ec == std::errc::invalid_argument ? 1 : stop + 1;
  for (std::size_t length = from; length <= text.size() && length <= stop + longer_starts; ++length) {
    if (!is_blank(text[length - 1]) && price_of(text, length, whole)) {
      fail("a longer start of the text is a price than the prefix entry read", text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::string const text(reinterpret_cast<char const*>(data), size);
  check_prefix(text);
  std::int64_t whole = 0;
  if (size == 0 || is_blank(text.back()) || !price_of(text, size, whole)) {
    return 0;
  }
  // The input is a price: each byte that no notation has, with more text after it.
  static std::string const notation_bytes = "0123456789.eE+-/ \t";
  std::string field = text;
  for (int byte = 0; byte != 256; ++byte) {
    if (notation_bytes.find(static_cast<char>(byte)) != std::string::npos) {
      continue;
    }
    field.resize(size);
    field += static_cast<char>(byte);
    field += "5 1/2";
    std::int64_t units = -1;
    hand_written_price::prefix_result const got =
        hand_written_price::parse_prefix(field.data(), field.data() + field.size(), units);
    if (got.ec != std::errc{} || got.ptr != field.data() + size || units != whole) {
      fail("a price followed by a byte that cannot continue it was not read as that price alone", field);
    }
  }
  return 0;
}
