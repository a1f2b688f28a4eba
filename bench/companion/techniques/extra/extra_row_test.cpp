// The hook for a user's parser: techniques.cpp built with examples/plain_parser.cpp as its extra
// row, as PRICE_EXTRA_PARSER_SOURCE builds it, and the example's readings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "price/expression/price_grammar.hpp"
#include "techniques/techniques.hpp"
#include "workloads/text_store.hpp"

bool parse_plain_price(char const* first, char const* last, std::int64_t& units);

namespace {

std::vector<technique> const& rows() {
  static price_grammar const grammar;
  static std::vector<technique> const all = make_techniques(grammar);
  return all;
}

TEST(ExtraRow, IsAppendedLastUnderTheFunctionsName) {
  ASSERT_NE(extra_row_name(), nullptr);
  EXPECT_STREQ(extra_row_name(), "parse_plain_price");
  ASSERT_GE(rows().size(), 2u);
  EXPECT_STREQ(rows().back().name, "parse_plain_price");
  // Once, after every row of the project's own.
  EXPECT_EQ(
      std::count_if(rows().begin(), rows().end(),
                    [](technique const& row) { return std::strcmp(row.name, "parse_plain_price") == 0; }),
      1);
  EXPECT_EQ(rows().back().not_reentrant, nullptr);
}

// The row's check, its thread pass and the function itself give one answer: the row calls the
// user's function, not another row's.
TEST(ExtraRow, CallsTheUsersFunction) {
  text_store store;
  store.add("-42.25");
  store.add("42 1/2");
  std::vector<text_range> const texts = store.ranges();
  technique const& row = rows().back();
  answer const first = row.parse(texts[0]);
  EXPECT_TRUE(first.accepted);
  EXPECT_EQ(first.value, -6760000);
  EXPECT_EQ(row.make_thread_pass()(texts.data(), texts.data() + texts.size()), 6800000);
}

struct reading_case {
  char const* text;
  bool accepted;
  std::int64_t units;
};

// The example's plain notations, their edges and what it refuses; 7 stands for "left alone".
TEST(ExamplePlainParser, ReadsThePlainNotations) {
  reading_case const cases[] = {
      {"42", true, 6720000},
      {" \t+42 ", true, 6720000},
      {"42.5", true, 6800000},
      {"-0.25", true, -40000},
      {"42 1/2", true, 6800000},
      {"42 -1/2", true, 6640000},
      {"42+1/2", true, 6800000},
      {"-42 1 / -3", true, -6773333},  // the fraction truncated toward zero, then added,
      {"12345.678901234567", true, 1975308624},
      {"0.000009375", true, 2},  // exactly 1.5 units: halves away from zero
      {"-0.000009375", true, -2},
      {"0.0000031249999999999999999", true, 0},  // a hair below half a unit, digits past the 19th
      {"0.00000312500000000000000001", true, 1},
      {"57646075230342.3487", true, 9223372036854775792},
      {"57646075230342.3488", false, 7},  // 2^63 units
      {"57646075230343", false, 7},
      {"1e5", false, 7},
      {"42.", false, 7},
      {".5", false, 7},
      {"42 .5", false, 7},
      {"1/2", false, 7},
      {"42 1/0", false, 7},
      {"42 1/2 3", false, 7},
      {"- 42", false, 7},
      {"", false, 7},
      {"42x", false, 7},
  };
  for (reading_case const& c : cases) {
    std::int64_t units = 7;
    bool const accepted = parse_plain_price(c.text, c.text + std::strlen(c.text), units);
    EXPECT_EQ(accepted, c.accepted) << c.text;
    EXPECT_EQ(units, c.units) << c.text;
  }
}

}  // namespace
