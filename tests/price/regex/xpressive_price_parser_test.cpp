#include "price/regex/xpressive_price_parser.hpp"

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <functional>
#include <string>
#include <vector>

#include "price/regex/price_actions.hpp"

namespace {

using example::xpressive::direct_impl;
using example::xpressive::price_out_of_range;
using example::xpressive::sub_match;
using example::xpressive::to_price_impl;
using example::xpressive::zero_denominator;

// What a call ended with: the price in decimal, or the name of the exception it threw.
std::string outcome_of(std::function<long long()> const& call) {
  try {
    return std::to_string(call());
  } catch (boost::bad_lexical_cast const&) {
    return "bad_lexical_cast";
  } catch (zero_denominator const&) {
    return "zero_denominator";
  } catch (price_out_of_range const&) {
    return "price_out_of_range";
  }
}

struct text_case {
  std::string text;
  std::string expected;
};

// A text that matches nothing, and a zero denominator, give 0.
std::vector<text_case> const text_cases = {
    // The notations, one per form.
    {"42.5", "6800000"},
    {"42", "6720000"},
    {"1/2", "80000"},
    {"42 1/2", "6800000"},  // 42 reaches the whole-part action, not the numerator 1
    {"-42.5", "-6800000"},
    {" +007 ", "1120000"},
    {"-42", "-6720000"},
    {"-1/2", "-80000"},
    {"-42 1/2", "-6800000"},
    // Only space and tab before the number; any white space after it.
    {" \t42.5", "6800000"},
    {"\n42.5", "0"},
    {"42.5 ", "6800000"},
    {"42.5\r\n", "6800000"},
    {"42\t", "6720000"},
    {"1/2\v\f", "80000"},
    // The sign touches the number.
    {"- 42", "0"},
    {"+42", "6720000"},
    {"+-42", "0"},
    {"--42", "0"},
    // Decimal forms: either digit run may be empty; the exponent has no sign and needs a point.
    {".5", "80000"},
    {"5.", "800000"},
    {".", "bad_lexical_cast"},
    {"1.5e3", "240000000"},
    {"1.5E3", "240000000"},
    {".5e1", "800000"},
    {"1.5e+3", "0"},
    {"1.5e", "0"},
    {"1e3", "0"},
    {"1.5g3", "bad_lexical_cast"},
    {"1.5G3", "bad_lexical_cast"},
    {"0.000003125", "1"},  // exactly half a unit goes up
    {"1.0e400", "bad_lexical_cast"},
    // Leading zeros are stripped from whole numbers and fractions, not from decimals.
    {"007", "1120000"},
    {"000", "0"},
    {"100", "16000000"},
    {"1/02", "80000"},
    {"0/5", "0"},
    {"007.5", "1200000"},
    {"0 1/2", "80000"},
    {"007 001/002", "1200000"},
    // Fraction spacing.
    {"1 / 2", "80000"},
    {"1\t/\t2", "80000"},
    {"42  1/2", "6800000"},
    {"42\t1/2", "6800000"},
    {"421/2", "33680000"},
    {"1/3", "53333"},
    {"2/3", "106667"},
    {"1 1/320000", "160001"},
    // Forms that match nothing.
    {"", "0"},
    {"-", "0"},
    {"1 2", "0"},
    {"42 .5", "0"},
    {"4.2.5", "0"},
    {"1,000", "0"},
    {"42 1/2.5", "0"},
    {"1/", "0"},
    {"/2", "0"},
    {"42x", "0"},
    {"0x10", "0"},
    // Zero denominators.
    {"1/0", "0"},
    {"-1 1/0", "0"},
    {"1/000", "0"},
    // Range limits of each conversion.
    {"4294967295/4294967295", "160000"},
    {"4294967296/1", "bad_lexical_cast"},
    {"1/4294967296", "bad_lexical_cast"},
    {"4294967296/0", "bad_lexical_cast"},  // the numerator fails before the zero test
    {"2147483647 0/1", "343597383520000"},
    {"2147483648 1/2", "bad_lexical_cast"},
    {"9223372036854775808", "bad_lexical_cast"},
    // Prices at the ends of 64 bits.
    {"57646075230342", "9223372036854720000"},
    {"-57646075230342", "-9223372036854720000"},
    {"000057646075230342", "9223372036854720000"},
    {"57646075230343", "price_out_of_range"},
    {"9223372036854775807", "price_out_of_range"},
    {"57646075230342.34", "9223372036854774784"},
    {"-57646075230342.34", "-9223372036854774784"},
    {"57646075230342.3488", "price_out_of_range"},
    {"1.0e300", "price_out_of_range"},
};

TEST(XpressivePriceParser, GivesThePriceOfEachNotation) {
  for (text_case const& row : text_cases) {
    EXPECT_EQ(outcome_of([&] { return parse_xpressive(row.text); }), row.expected)
        << "text <" << row.text << ">";
  }
}

// Runs of zeros used to be retried at every split between the zeros and the digits after them.
// These must come back at once, with the zeros stripped and no stack exhaustion.
TEST(XpressivePriceParser, ParsesAMillionCharacters) {
  std::string const zeros(1000000, '0');
  std::string const blanks(1000000, ' ');
  std::vector<text_case> const long_cases = {
      {zeros, "0"},
      {zeros + "7", "1120000"},
      {zeros + "/", "0"},
      {zeros + "x", "0"},
      {zeros + "/2", "0"},
      {zeros + "1/2", "80000"},
      {zeros + " 1/2", "80000"},
      {"1/" + zeros + "2", "80000"},
      {"1/" + zeros + "x", "0"},
      {"1 " + zeros + "x", "0"},
      {zeros + ".5", "80000"},
      {blanks + "42" + blanks, "6720000"},
      {"42" + blanks + "x", "0"},
      {"1" + blanks + "/" + blanks + "2", "80000"},
  };
  for (text_case const& row : long_cases) {
    EXPECT_EQ(outcome_of([&] { return parse_xpressive(row.text); }), row.expected)
        << "text <" << row.text.substr(0, 8) << "...> of " << row.text.size() << " characters";
  }
}

// Each call binds its own locals: a failed call leaves nothing behind for the next.
TEST(XpressivePriceParser, StartsEveryCallAfresh) {
  EXPECT_EQ(parse_xpressive("-1 1/0"), 0);
  EXPECT_EQ(parse_xpressive("42"), 6720000);
  EXPECT_THROW(parse_xpressive("."), boost::bad_lexical_cast);
  EXPECT_EQ(parse_xpressive("42.5"), 6800000);
  EXPECT_EQ(parse_xpressive("x"), 0);
  EXPECT_EQ(parse_xpressive("-42"), -6720000);
}

struct action_case {
  enum form { decimal, fraction, whole_and_price, whole } call;
  char const* first;  // nullptr: a sub-match that took no part in the match
  char const* second;
  long long price_argument;
  std::string expected;
};

sub_match sub(std::string const& text) { return sub_match(text.begin(), text.end(), true); }

long long run(action_case const& row) {
  std::string const first = row.first ? row.first : "";
  std::string const second = row.second ? row.second : "";
  sub_match const a = row.first ? sub(first) : sub_match();
  sub_match const b = sub(second);
  switch (row.call) {
    case action_case::decimal:
      return to_price_impl()(a);
    case action_case::fraction:
      return to_price_impl()(a, b);
    case action_case::whole_and_price:
      return to_price_impl()(a, row.price_argument);
    case action_case::whole:
      return direct_impl()(a);
  }
  return -1;
}

std::vector<action_case> const action_cases = {
    {action_case::decimal, "42.5", nullptr, 0, "6800000"},
    {action_case::decimal, "42.", nullptr, 0, "6720000"},
    {action_case::decimal, "1.5E2", nullptr, 0, "24000000"},
    {action_case::decimal, nullptr, nullptr, 0, "0"},  // not converted, so it cannot throw
    {action_case::decimal, "", nullptr, 0, "bad_lexical_cast"},
    {action_case::decimal, "0.000003125", nullptr, 0, "1"},
    {action_case::decimal, "1.5g2", nullptr, 0, "bad_lexical_cast"},
    {action_case::decimal, ".", nullptr, 0, "bad_lexical_cast"},
    {action_case::decimal, ".5", nullptr, 0, "80000"},
    {action_case::decimal, "-0.000003125", nullptr, 0, "0"},  // no sign handling: half goes up
    {action_case::decimal, "57646075230342.34", nullptr, 0, "9223372036854774784"},
    {action_case::decimal, "57646075230342.3488", nullptr, 0, "price_out_of_range"},
    {action_case::decimal, "-57646075230342.3488", nullptr, 0, "-9223372036854775808"},
    {action_case::decimal, "-57646075230342.36", nullptr, 0, "price_out_of_range"},
    {action_case::fraction, "1", "2", 0, "80000"},
    {action_case::fraction, "1", "3", 0, "53333"},
    {action_case::fraction, "2", "3", 0, "106667"},
    {action_case::fraction, "1", "320000", 0, "1"},
    {action_case::fraction, "0", "5", 0, "0"},
    {action_case::fraction, "5", "0", 0, "zero_denominator"},
    {action_case::fraction, "4294967296", "0", 0, "bad_lexical_cast"},
    {action_case::fraction, "4294967295", "1", 0, "687194767200000"},
    {action_case::fraction, "1", "", 0, "bad_lexical_cast"},
    {action_case::whole_and_price, "2", nullptr, 80000, "400000"},
    {action_case::whole_and_price, "2147483647", nullptr, 0, "343597383520000"},
    {action_case::whole_and_price, "2147483648", nullptr, 0, "bad_lexical_cast"},
    {action_case::whole_and_price, "", nullptr, 0, "bad_lexical_cast"},
    {action_case::whole_and_price, "1", nullptr, 9223372036854775807, "price_out_of_range"},
    {action_case::whole_and_price, "0", nullptr, -9223372036854775807 - 1, "-9223372036854775808"},
    {action_case::whole, "42", nullptr, 0, "6720000"},
    {action_case::whole, "0", nullptr, 0, "0"},
    {action_case::whole, "", nullptr, 0, "bad_lexical_cast"},
    {action_case::whole, nullptr, nullptr, 0, "bad_lexical_cast"},
    {action_case::whole, "57646075230342", nullptr, 0, "9223372036854720000"},
    {action_case::whole, "57646075230343", nullptr, 0, "price_out_of_range"},
    {action_case::whole, "-57646075230342", nullptr, 0, "-9223372036854720000"},
    {action_case::whole, "-57646075230343", nullptr, 0, "price_out_of_range"},
    {action_case::whole, "9223372036854775807", nullptr, 0, "price_out_of_range"},
    {action_case::whole, "9223372036854775808", nullptr, 0, "bad_lexical_cast"},
};

TEST(XpressivePriceActions, ConvertTheirSubMatches) {
  for (action_case const& row : action_cases) {
    EXPECT_EQ(outcome_of([&] { return run(row); }), row.expected)
        << "form " << row.call << " on <" << (row.first ? row.first : "(unmatched)") << "> <"
        << (row.second ? row.second : "") << "> with " << row.price_argument;
  }
}

TEST(XpressivePriceActions, SayWhyAPriceIsRefused) {
  std::string const digits = "57646075230343";
  try {
    direct_impl()(sub(digits));
    FAIL() << "no exception";
  } catch (std::range_error const& error) {
    EXPECT_STREQ(error.what(), "price is out of range");
  }
}

}  // namespace
