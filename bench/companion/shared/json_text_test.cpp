#include "shared/json_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Control characters as escapes, UTF-8 as it is, bytes that are not UTF-8 as U+FFFD: a path on
// disk may hold any of them, and the file must stay JSON.
TEST(JsonTextTest, EscapesEveryStringToValidJson) {
  struct escape_case {
    std::string text;
    char const* json;
  };
  escape_case const cases[] = {
      {"plain.txt", "\"plain.txt\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"pri\xc3\xa9s \xe2\x82\xac \xf0\x9f\x93\x88", "\"pri\xc3\xa9s \xe2\x82\xac \xf0\x9f\x93\x88\""},
      {"caf\xe9.txt", "\"caf\\ufffd.txt\""},                     // Latin-1
      {"\xc3", "\"\\ufffd\""},                                   // cut short at the end
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},                        // overlong
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // a surrogate
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // above U+10FFFF
  };
  for (escape_case const& test : cases) {
    EXPECT_EQ(json_string(test.text), test.json) << test.json;
  }
}

}  // namespace
