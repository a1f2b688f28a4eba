#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "price/regex/xpressive_price_parser.hpp"
#include "techniques/below_half_unit.hpp"
#include "techniques/hand_written/general_path.hpp"
#include "techniques/hand_written/hand_written.hpp"
#include "techniques/number_converters/number_converters.hpp"
#include "techniques/regex/regex_parsers.hpp"
#include "techniques/regex/xpressive_from_chars.hpp"
#include "techniques/spirit/spirit_x3.hpp"

namespace {

struct baseline {
  char const* name;
  bool (*parse)(std::string const& text, price& result);
};

// Calls a parser object that keeps its pattern from call to call, one object for the test.
template <class Parser>
bool parse_with(std::string const& text, price& result) {
  static Parser parser;
  return parser(text.data(), text.data() + text.size(), result);
}

// parse_strtod takes a C string; std::string keeps one behind its text.
baseline const baselines[] = {
    {"hand_written", [](std::string const& t, price& r) { return parse_hand_written(t.data(), t.data() + t.size(), r); }},
    {"from_chars", [](std::string const& t, price& r) { return parse_from_chars(t.data(), t.data() + t.size(), r); }},
    {"strtod", [](std::string const& t, price& r) { return parse_strtod(t.c_str(), r); }},
    {"spirit_x3", [](std::string const& t, price& r) { return parse_spirit_x3(t.data(), t.data() + t.size(), r); }},
    {"fast_float", [](std::string const& t, price& r) { return parse_fast_float(t.data(), t.data() + t.size(), r); }},
    {"lexical_cast_range",
     [](std::string const& t, price& r) { return parse_lexical_cast_range(t.data(), t.data() + t.size(), r); }},
    {"spirit_x3_rules",
     [](std::string const& t, price& r) { return parse_spirit_x3_rules(t.data(), t.data() + t.size(), r); }},
    {"std_regex", parse_with<std_regex_parser>},
    {"boost_regex", parse_with<boost_regex_parser>},
    {"pcre2_jit", parse_with<pcre2_jit_parser>},
    {"re2", parse_with<re2_parser>},
};

struct notation_case {
  std::string text;
  std::optional<price> expected;  // nothing: not a price, and the result is left alone
};

// The texts on which every baseline must read exactly what the inline Qi expression reads.
notation_case const shared_cases[] = {
    {"42.5", 6800000},
    {"42", 6720000},
    {"42 1/2", 6800000},
    {"0 1/2", 80000},
    {"-42 1/2", -6640000},
    {"42 -1/2", 6640000},
    {"42 1/-2", 6640000},
    {"42 1/3", 6773333},
    {"42 -2/3", 6613334},
    {"42-1/2", 6640000},
    {"42+1/2", 6800000},
    {"42\t1/2", 6800000},
    {"42 1 / 2", 6800000},
    {" \t42.5 \t", 6800000},
    {"-42.5", -6800000},
    {"+42", 6720000},
    {"+.5", 80000},
    {"0042", 6720000},
    {".5", 80000},
    {"42.", 6720000},
    {"42.5e1", 68000000},
    {"4.25E1", 6800000},
    {"4250.e-2", 6800000},
    {"-0.000003125", -1},
    {"12345.678901234567", 1975308624},
    {"57646075230342", 9223372036854720000},
    {"-57646075230342", -9223372036854720000},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"abc", std::nullopt},
    {".", std::nullopt},
    {"1/2", std::nullopt},
    {"421/2", std::nullopt},
    {"42 1/2 1/2", std::nullopt},
    {"42 .5", std::nullopt},
    {"42e5", std::nullopt},
    {"42.e", std::nullopt},
    {"42 1/", std::nullopt},
    {"42 1/2/3", std::nullopt},
    {"4.2.5", std::nullopt},
    {"1,000", std::nullopt},
    {"- 42", std::nullopt},
    {"+-42", std::nullopt},
    {"42\n", std::nullopt},
    {"\n42", std::nullopt},
    {"42 \n", std::nullopt},
    {"0x10", std::nullopt},
    // A whole number whose price does not fit is read again as a decimal, exponent and all.
    {"100000000000000e-10", 1600000000},
    {"100000000000000e10", std::nullopt},
    // No price holds these: a zero denominator, a product beyond 64 bits, non-finite numbers.
    {"42 1/0", std::nullopt},
    {"57646075230343", std::nullopt},
    {"9223372036854775808", std::nullopt},
    {"1 57646075230343/1", std::nullopt},
    {"1e300", std::nullopt},
    {"1.e300", std::nullopt},
    {"nan", std::nullopt},
    {"inf", std::nullopt},
    {"-infinity", std::nullopt},
    {"nan(523200000000000000000000000000)", std::nullopt},  // strtod's ERANGE from the digits
    // A decimal below half a unit is a price of 0 whatever its exponent, where the converters
    // call it out of range and Qi refuses some of them (a scale below 10^-614, a zero scaled
    // above 10^308).
    {"028.96E-953", 0},
    {"647.E-955", 0},
    {"-.122E-619", 0},
    {"+02.0992E-600", 0},
    {"5836.E-568", 0},
    {"100000000000000e-999", 0},
    {"1.5e-99999999999999999999", 0},
    {"0.00001e-2147483648", 0},
    {".0e58148431", 0},
    {"0." + std::string(700, '0') + "1", 0},
    {"1.5e99999999999999999999", std::nullopt},
    {"1e-400", std::nullopt},  // a whole number, then text that is no price
};

TEST(BaselineParsers, ReadTheNotationsAsTheInlineQiExpression) {
  for (baseline const& parser : baselines) {
    for (notation_case const& row : shared_cases) {
      price result = -1;
      bool const parsed = parser.parse(row.text, result);
      EXPECT_EQ(parsed, row.expected.has_value()) << parser.name << " on \"" << row.text << '"';
      EXPECT_EQ(result, row.expected.value_or(-1)) << parser.name << " on \"" << row.text << '"';
    }
  }
}

// The hand-written parser rounds the decimal text, not its double, and reads an exponent
// of any size without overflow.
TEST(BaselineParsers, HandWrittenRoundsTheExactDecimal) {
  notation_case const cases[] = {
      {"0.000009375", 2},  // exactly 1.5 units; its double times 160000 lies below the half
      {"-0.000009375", -2},
      {"0.0000093749999999999999999", 1},
      {"0.000003125", 1},
      {"0.0000031249999", 0},
      {"42.000003125000000000000000001", 6720001},
      {"15625.e-9", 3},
      {"1.e-999999999999", 0},
      {"0.e999999999999", 0},
      {"000000000000000000000000042.5", 6800000},
      {"1.e999999999999", std::nullopt},
      {"57646075230342.35", std::nullopt},
      {"-57646075230342.35", std::nullopt},
  };
  for (notation_case const& row : cases) {
    price result = -1;
    bool const parsed = parse_hand_written(row.text.data(), row.text.data() + row.text.size(), result);
    EXPECT_EQ(parsed, row.expected.has_value()) << row.text;
    EXPECT_EQ(result, row.expected.value_or(-1)) << row.text;
  }
}

// The borders of the hand-written parser's fast path, on both sides: each text must come out the
// same whether the fast path takes it or hands it to the general path, which is checked alone too.
TEST(BaselineParsers, HandWrittenFastPathBorders) {
  notation_case const cases[] = {
      // 14 whole digits are the fast path's, 15 the general path's.
      {"00000000000042", 6720000},
      {"000000000000042", 6720000},
      {"12345678901234", 1975308624197440000},
      {"99999999999999", std::nullopt},
      {"123456789012345", std::nullopt},
      {"-57646075230343", std::nullopt},
      {"99999999999999.5", std::nullopt},
      {"57646075230342.9", std::nullopt},
      {"99999999999999 1/2", std::nullopt},
      {"99999999999999e-5", 159999999999998},
      // Four decimals are whole units of 16; the fifth to the ninth are rounded, half up.
      {"0.0001", 16},
      {"0.00001", 2},
      {"0.00003", 5},
      {"42.1234", 6739744},
      {"42.12345", 6739752},
      {"-42.12345", -6739752},
      {"0.99999999999999999999", 160000},
      {"12345.6789 ", 1975308624},
      // The largest price, 57646075230342.34879375: rounding may reach it, not pass it.
      {"57646075230342.3487", 9223372036854775792},
      {"57646075230342.34879", 9223372036854775806},
      {"57646075230342.348790624", 9223372036854775806},
      {"57646075230342.348790625", 9223372036854775807},
      {"57646075230342.3487968", 9223372036854775807},
      {"57646075230342.3487969", std::nullopt},
      {"-57646075230342.348790625", -9223372036854775807},
      {"-57646075230342.3487969", std::nullopt},
      // A fraction near the top, and the most negative price.
      {"57646075230342 1/2", std::nullopt},
      {"57646075230342 55807/160000", 9223372036854775807},
      {"57646075230342 55808/160000", std::nullopt},
      {"-57646075230342 -55808/160000", -9223372036854775807 - 1},
      {"-57646075230342 -55809/160000", std::nullopt},
      // Numerators of 13 digits are the fast path's, longer ones the general path's, which
      // refuses a numerator whose price does not fit; the same for denominators beyond 18.
      {"0 9999999999999/9999999999999", 160000},
      {"0 57646075230342/57646075230342", 160000},
      {"0 57646075230343/57646075230343", std::nullopt},
      {"1 1/100000000000000000", 160000},
      {"1 1/9223372036854775807", 160000},
      {"1 1/9223372036854775808", std::nullopt},
      // Zero and negative denominators, signs, blanks.
      {"42 0/5", 6720000},
      {"42 -1/-2", 6800000},
      {"42 1/+2", 6800000},
      {"42 1/-0", std::nullopt},
      {"42 1/00", std::nullopt},
      {"42 \t 1 \t/\t 2 \t", 6800000},
      {"42 1/ 2", 6800000},
      {"42 /2", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"-.", std::nullopt},
      {"-.5", -80000},
      {"5.", 800000},
      // What follows a number the fast path does not read.
      {"42.5 1/2", std::nullopt},
      {"42 1/2.5", std::nullopt},
      {"42 1/2e1", std::nullopt},
      {"42.5x", std::nullopt},
      {"4.2e1", 6720000},
  };
  for (auto const parse : {parse_hand_written, parse_hand_written_general}) {
    for (notation_case const& row : cases) {
      price result = -1;
      bool const parsed = parse(row.text.data(), row.text.data() + row.text.size(), result);
      EXPECT_EQ(parsed, row.expected.has_value()) << row.text;
      EXPECT_EQ(result, row.expected.value_or(-1)) << row.text;
    }
  }
}

// The fast path agrees with the general path on texts of the characters of the notations,
// drawn in runs so that long numbers and every form come up; each text lies in a block of its
// own size, so that a sanitized build sees a read past its end.
TEST(BaselineParsers, HandWrittenFastPathAgreesWithTheGeneralPath) {
  std::mt19937 engine(17);
  auto below = [&engine](unsigned bound) { return static_cast<unsigned>(engine() % bound); };
  char const others[] = " \t+-./eE";
  for (int i = 0; i != 200000; ++i) {
    std::string text;
    for (unsigned runs = below(6); runs != 0; --runs) {
      if (below(2) == 0) {
        for (unsigned digits = 1 + below(16); digits != 0; --digits) {
          text += static_cast<char>('0' + below(10));
        }
      } else {
        text += others[below(sizeof others - 1)];
      }
    }
    std::unique_ptr<char[]> const block(new char[text.size()]);
    std::copy(text.begin(), text.end(), block.get());
    char const* const first = block.get();
    char const* const last = first + text.size();
    price fast = -1;
    price general = -1;
    ASSERT_EQ(parse_hand_written(first, last, fast), parse_hand_written_general(first, last, general)) << text;
    ASSERT_EQ(fast, general) << text;
  }
}

// The rule above, on the number's text alone: exact at the half unit, 3.125e-6, and for
// exponents of any size.
TEST(BaselineParsers, BelowHalfUnitIsExact) {
  struct decimal_case {
    char const* text;
    bool below;
  };
  decimal_case const cases[] = {
      {"0", true},           {"-0.000e99999999999999999999", true}, {"3.1249999999999999e-6", true},
      {"0.000003125", false}, {"-31.25e-7", false},                  {"3.125000000000001e-6", false},
      {"3.12e-6", true},     {"4e-6", false},                       {"9.9e-7", true},
      {"1e-99999999999999999999", true}, {"1e99999999999999999999", false}, {"1.e300", false},
  };
  for (decimal_case const& row : cases) {
    char const* const last = row.text + std::strlen(row.text);
    EXPECT_EQ(below_half_unit::end_of_decimal(row.text, last), last) << row.text;
    EXPECT_EQ(below_half_unit::is_below_half_unit(row.text, last), row.below) << row.text;
  }
}

// The entry's pattern with std::from_chars reads what the entry reads, its own forms included
// ("1/2", a sign before a mixed number, a 'g' exponent); where the entry throws, it refuses the
// text. The same holds with a match object made per call.
TEST(BaselineParsers, XpressiveFromCharsReadsAsTheRegexEntry) {
  std::string const texts[] = {"42.5", "42", "42 1/2", " 42 1/2 ", "42 \n", "-42 1/2", "+42.25", "1/2", "0001/0002",
                               "42.5e1", ".5", "42.", "42 1/3", "4 294967295/1", "12345.678901234567",
                               // the entry throws for these, or returns no price
                               "42.5g1", ".", "42 1/0", "1e5", "abc", "", "99999999999999999999",
                               "57646075230343"};
  xpressive_from_chars_parser parser;
  for (std::string const& text : texts) {
    std::optional<price> expected;
    try {
      price value = -1;
      if (try_parse_xpressive(text, value)) {
        expected = value;
      }
    } catch (std::exception const&) {
      // A conversion or a range the entry throws for: no price.
    }
    char const* const first = text.data();
    char const* const last = first + text.size();
    price reused = -1;
    price fresh = -1;
    EXPECT_EQ(parser(first, last, reused), expected.has_value()) << text;
    EXPECT_EQ(parser.parse_with_new_match(first, last, fresh), expected.has_value()) << text;
    EXPECT_EQ(reused, expected.value_or(-1)) << text;
    EXPECT_EQ(fresh, expected.value_or(-1)) << text;
  }
}

}  // namespace
