#include "shared/escaped_bytes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The two ways a text's bytes are shown: as \xHH alone (the row agreement's report, the field
// fuzzer's message), and as a C string's contents (the tally's lines).
TEST(EscapedBytesTest, ShowsEveryByteOnOneLine) {
  struct escape_case {
    std::string text;
    char const* hex;
    char const* hex_and_quote;
    char const* c;
  };
  escape_case const cases[] = {
      {"12.5", "12.5", "12.5", "12.5"},
      {"a\"b\\c", "a\"b\\x5cc", "a\\x22b\\x5cc", "a\\\"b\\\\c"},
      {"\t\r\n", "\\x09\\x0d\\x0a", "\\x09\\x0d\\x0a", "\\t\\r\\n"},
      {std::string("\0\x7f\xff", 3), "\\x00\\x7f\\xff", "\\x00\\x7f\\xff", "\\x00\\x7f\\xff"},
  };
  for (escape_case const& test : cases) {
    EXPECT_EQ(hex_escaped(test.text), test.hex) << test.hex;
    EXPECT_EQ(hex_escaped(test.text, "\"\\"), test.hex_and_quote) << test.hex_and_quote;
    EXPECT_EQ(c_escaped(test.text), test.c) << test.c;
  }
}

}  // namespace
