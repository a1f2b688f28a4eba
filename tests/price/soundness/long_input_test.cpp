// Texts of 10^5 and 10^6 characters through all four parsers: the results their short forms
// give, with no stack exhaustion (a matcher that recursed per character would overflow here).

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "price/expression/price_grammar.hpp"
#include "price/expression/quick_price_parsers.hpp"
#include "price/regex/price_actions.hpp"
#include "price/regex/xpressive_price_parser.hpp"

namespace {

enum class regex_failure { none, bad_lexical_cast, out_of_range };

constexpr std::size_t to_end = std::string::npos;

struct long_text {
  std::string name;
  std::string text;
  std::optional<price> inline_price;   // nullopt: both inline entries return false
  std::optional<price> grammar_price;  // nullopt: the grammar returns false
  std::size_t grammar_stop;            // where the grammar leaves `first`; to_end: at the end
  price regex_price;                   // when the regex throws nothing
  regex_failure regex_throws;
};

std::string repeat(std::string const& piece, std::size_t length) {
  std::string text;
  text.reserve(length + piece.size());
  while (text.size() < length) {
    text += piece;
  }
  text.resize(length);
  return text;
}

std::vector<long_text> long_texts(std::size_t n) {
  std::string const zeros(n, '0');
  std::string const blanks = repeat(" \t", n);
  std::string const digits = repeat("1234567890", n);
  std::string const fives(n, '5');
  auto const none = regex_failure::none;

  std::vector<long_text> texts;
  auto add = [&](std::string name, std::string text, std::optional<price> inline_price,
                 std::optional<price> grammar_price, std::size_t grammar_stop, price regex_price,
                 regex_failure regex_throws) {
    if (grammar_stop == to_end) {
      grammar_stop = text.size();
    }
    texts.push_back({name + " (" + std::to_string(n) + ")", std::move(text), inline_price, grammar_price,
                     grammar_stop, regex_price, regex_throws});
  };
  add("zeros", zeros, 0, 0, to_end, 0, none);
  add("zeros then 42", zeros + "42", 6'720'000, 6'720'000, to_end, 6'720'000, none);
  // Leading zeros are no digits beyond a double's precision: the decimal is still one half.
  add("zeros then .5", zeros + ".5", 80'000, 80'000, to_end, 80'000, none);
  add("zeros then a tab", zeros + "\t", 0, 0, to_end, 0, none);
  // The regex reads a bare fraction, the Qi parsers the whole number before the '/'.
  add("zeros 1/ zeros 2", zeros + "1/" + zeros + "2", std::nullopt, 160'000, n + 1, 80'000, none);
  add("0, zeros 1 / zeros 2", "0 " + zeros + "1 / " + zeros + "2", 80'000, 80'000, to_end, 80'000, none);
  add("zeros then /", zeros + "/", std::nullopt, 0, n, 0, none);
  add("0/ repeated", repeat("0/", n), std::nullopt, 0, 1, 0, none);
  add("blanks around 42.5", blanks + "42.5" + blanks, 6'800'000, 6'800'000, to_end, 6'800'000, none);
  add("blanks only", blanks, std::nullopt, std::nullopt, to_end, 0, none);
  add("blanks inside a fraction", "42" + blanks + "1" + blanks + "/" + blanks + "2", 6'800'000, 6'800'000,
      to_end, 6'800'000, none);
  // Too large for any integer, double or price: every technique refuses it.
  add("digits", digits, std::nullopt, std::nullopt, 0, 0, regex_failure::bad_lexical_cast);
  add("digits then .5", digits + ".5", std::nullopt, std::nullopt, 0, 0, regex_failure::bad_lexical_cast);
  add("long fraction of fives", "42." + fives, 6'808'889, 6'808'889, to_end, 6'808'889, none);
  add("42.5 then zeros", "42.5" + zeros, 6'800'000, 6'800'000, to_end, 6'800'000, none);
  add("long fraction of digits", "0." + digits, 19'753, 19'753, to_end, 19'753, none);
  return texts;
}

class LongInput : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LongInput, AllFourParsersGiveTheResultsOfShortTexts) {
  price_grammar const grammar;
  for (long_text const& row : long_texts(GetParam())) {
    SCOPED_TRACE(row.name);
    char const* const first = row.text.data();
    char const* const last = first + row.text.size();
    constexpr price untouched = 123;

    price quick = untouched;
    price quick_new = untouched;
    EXPECT_EQ(parse_spirit_quick(first, last, quick), row.inline_price.has_value());
    EXPECT_EQ(parse_spirit_quick_new(first, last, quick_new), row.inline_price.has_value());
    EXPECT_EQ(quick, row.inline_price.value_or(untouched));
    EXPECT_EQ(quick_new, row.inline_price.value_or(untouched));

    char const* cursor = first;
    price by_grammar = untouched;
    EXPECT_EQ(parse_spirit_grammar(cursor, last, grammar, by_grammar), row.grammar_price.has_value());
    EXPECT_EQ(by_grammar, row.grammar_price.value_or(untouched));
    EXPECT_EQ(cursor - first, static_cast<std::ptrdiff_t>(row.grammar_stop));

    switch (row.regex_throws) {
      case regex_failure::none:
        EXPECT_EQ(parse_xpressive(row.text), row.regex_price);
        break;
      case regex_failure::bad_lexical_cast:
        EXPECT_THROW(parse_xpressive(row.text), boost::bad_lexical_cast);
        break;
      case regex_failure::out_of_range:
        EXPECT_THROW(parse_xpressive(row.text), example::xpressive::price_out_of_range);
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TextLengths, LongInput, ::testing::Values(100'000, 1'000'000),
                         [](auto const& info) { return "Length" + std::to_string(info.param); });

}  // namespace
