#include "shared/json_writer.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Every layout, nested, and the empty ones: the shape the results files have had all along.
TEST(JsonWriterTest, LaysOutLinesOneLineAndWrappedMembers) {
  using layout = json_writer::layout;
  std::ostringstream out;
  json_writer json(out);
  json.object().field("name", "a \"b\"").field("count", 3).key("rows").array();
  json.object(layout::one_line)
      .field("x", 1.5)
      .key("ok")
      .boolean(true)
      .key("in")
      .object(layout::one_line)
      .end()
      .end();
  json.object().field("y", std::string("\n")).end();
  json.end().key("none").array().end().key("lines").array(layout::wrapped, 3);
  for (int i = 1; i <= 7; ++i) {
    json.number(i);
  }
  json.end().key("raw").raw("1.235e+04").end();

  EXPECT_EQ(out.str(),
            "{\n"
            "  \"name\": \"a \\\"b\\\"\",\n"
            "  \"count\": 3,\n"
            "  \"rows\": [\n"
            "    {\"x\": 1.5, \"ok\": true, \"in\": {}},\n"
            "    {\n"
            "      \"y\": \"\\n\"\n"
            "    }\n"
            "  ],\n"
            "  \"none\": [],\n"
            "  \"lines\": [1, 2, 3,\n"
            "    4, 5, 6,\n"
            "    7],\n"
            "  \"raw\": 1.235e+04\n"
            "}\n");
}

// A value on one line at the top ends without a newline, so that it can be put into a line.
TEST(JsonWriterTest, EndsAOneLineValueWithoutANewline) {
  std::ostringstream out;
  json_writer(out).object(json_writer::layout::one_line).field("a", 1).end();
  EXPECT_EQ(out.str(), "{\"a\": 1}");
}

}  // namespace
