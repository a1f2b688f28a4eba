#include "oracle/users_row.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "oracle/mixed_numbers.hpp"
#include "oracle/notation_classes.hpp"
#include "oracle/reference_answers.hpp"

// The judging of a user's parser on small tables: the classes of a text, the claim, the sign
// conventions and the reference's limits, and the kind of each difference.

namespace {

notation_set classes(std::initializer_list<notation_class> list) {
  notation_set set = 0;
  for (notation_class const c : list) {
    set |= notation_bit(c);
  }
  return set;
}

notation_set claim_of(std::string const& list) {
  notation_set claim = 0;
  std::string bad;
  EXPECT_TRUE(parse_claim(list, claim, bad)) << list << ": " << bad;
  return claim;
}

struct classes_case {
  char const* text;
  notation_set expected;
};

// Each class from a text that has it and from its nearest text that has not.
TEST(NotationClasses, EachClassFromTextsThatHaveItAndTextsThatHaveNot) {
  std::vector<classes_case> const cases = {
      {"42", classes({nc_whole})},
      {"42 1/2", classes({nc_fraction})},
      {"42 -1/2", classes({nc_fraction, nc_signed_fraction})},
      {"42 1/+2", classes({nc_fraction, nc_signed_fraction})},
      {"42 1/-2", classes({nc_fraction, nc_signed_fraction, nc_negative_denominator})},
      {"2-1/7", classes({nc_fraction, nc_signed_fraction, nc_unblanked_fraction})},
      {"2 -1/7", classes({nc_fraction, nc_signed_fraction})},
      {"-42 1/2", classes({nc_signs, nc_fraction, nc_negative_mixed})},
      {"+42 1/2", classes({nc_signs, nc_fraction})},
      {"-0 3/4", classes({nc_signs, nc_fraction, nc_minus_zero_mixed})},
      {"-00 1/2", classes({nc_signs, nc_fraction, nc_minus_zero_mixed})},
      {"-01 1/2", classes({nc_signs, nc_fraction, nc_negative_mixed})},
      {"42.5", classes({nc_decimal})},
      {".5", classes({nc_decimal, nc_leading_point})},
      {"0.5", classes({nc_decimal})},
      {"42.", classes({nc_decimal, nc_trailing_point})},
      {"1e2", classes({nc_decimal, nc_exponent})},
      {"1.5e-3", classes({nc_decimal, nc_exponent})},
      {"-42", classes({nc_whole, nc_signs})},
      {" 42", classes({nc_whole, nc_blanks})},
      {"42\t", classes({nc_whole, nc_blanks})},
      {"42 1 / 2", classes({nc_fraction})},
      {" 42 1/2", classes({nc_fraction, nc_blanks})},
      {"1,000", classes({nc_other})},
      {"- 42", classes({nc_other})},
      {"1e", classes({nc_other})},
      {"42 1/", classes({nc_other})},
      {"", classes({nc_other})},
  };
  for (classes_case const& c : cases) {
    EXPECT_EQ(claim_names(classes_of(c.text)), claim_names(c.expected)) << '"' << c.text << '"';
  }
  // Each class's own example shows it.
  for (unsigned c = 0; c != notation_class_count; ++c) {
    EXPECT_TRUE(classes_of(notation_classes[c].example) & notation_bit(c)) << notation_classes[c].name;
  }
}

TEST(Claims, NamesPlainAllAndTakingOut) {
  EXPECT_EQ(claim_of("all"), all_notation_classes);
  EXPECT_EQ(claim_of("plain"), plain_notation_classes);
  EXPECT_FALSE(claim_of("plain") & notation_bit(nc_exponent));
  EXPECT_EQ(claim_of("plain,-negative_denominator"),
            plain_notation_classes & ~notation_bit(nc_negative_denominator));
  EXPECT_EQ(claim_of("all,-exponent,-other"), all_notation_classes & ~classes({nc_exponent, nc_other}));
  EXPECT_EQ(claim_of("whole,signs"), classes({nc_whole, nc_signs}));
  // Taken out, then named again: the list is read in order.
  EXPECT_EQ(claim_of("plain,-signs,signs"), plain_notation_classes);
  for (char const* unknown : {"bogus", "plain,wholes", "-bogus", "whole,,signs"}) {
    notation_set claim = 7;
    std::string bad = "?";
    EXPECT_FALSE(parse_claim(unknown, claim, bad)) << unknown;
    EXPECT_EQ(claim, 7u) << unknown;
  }
  notation_set claim = 0;
  std::string bad;
  EXPECT_FALSE(parse_claim("whole,bogus", claim, bad));
  EXPECT_EQ(bad, "bogus");
}

// The witnesses of the claim check are prices: a class held by them only would hold no price.
TEST(Claims, EveryTextOfEveryFormButOneIsAPriceToTheReference) {
  std::vector<std::string> refused;
  for (std::string const& text : texts_of_every_form()) {
    if (!qi_answer(text).accepted) {
      refused.push_back(text);
    }
  }
  EXPECT_EQ(refused, std::vector<std::string>{"x"});
}

// A claimed class whose every text has an unclaimed class too would excuse any refusal of it.
TEST(Claims, AClassThatHoldsNoTextOnItsOwnIsRefusedWithWhatCompletesIt) {
  for (char const* held :
       {"plain", "all", "whole", "decimal,exponent", "whole,blanks", "fraction,signed_fraction",
        "plain,-negative_denominator", "other", "fraction,signs,negative_mixed"}) {
    EXPECT_EQ(claim_refusal(claim_of(held)), "") << held;
  }
  EXPECT_EQ(claim_refusal(claim_of("exponent")),
            "exponent holds no text on its own (each of its texts has another class too): claim decimal with "
            "it, or leave it out");
  EXPECT_EQ(claim_refusal(claim_of("whole,exponent")), claim_refusal(claim_of("exponent")));
  EXPECT_EQ(claim_refusal(claim_of("blanks")),
            "blanks holds no text on its own (each of its texts has another class too): claim whole, decimal "
            "or fraction with it, or leave it out");
  EXPECT_NE(claim_refusal(claim_of("negative_mixed")).find("claim fraction,signs with it"),
            std::string::npos);
  EXPECT_EQ(claim_refusal(claim_of("plain,-fraction"))
                .find("signed_fraction, unblanked_fraction, negative_mixed, minus_zero_mixed and "
                      "negative_denominator "
                      "hold no text on their own"),
            0u);
  EXPECT_EQ(claim_refusal(claim_of("-whole")), "it claims no notation class");
}

struct kind_case {
  answer row;
  answer reference;
  bool threw;
  outcome_kind expected;
};

TEST(DifferenceKinds, OneUnitAboveAndBelowAndFurther) {
  price const at = 6720000;
  std::vector<kind_case> const cases = {
      {price_of(at + 1), price_of(at), false, ok_one_unit},
      {price_of(at - 1), price_of(at), false, ok_one_unit},
      {price_of(at + 2), price_of(at), false, ok_more},
      {price_of(at - 2), price_of(at), false, ok_more},
      {price_of(-at), price_of(at), false, ok_more},
      {price_of(0), price_of(-1), false, ok_one_unit},
      {price_of(-1), price_of(0), false, ok_one_unit},
      {price_of(std::numeric_limits<price>::min()), price_of(std::numeric_limits<price>::max()), false,
       ok_more},
      {no_price, price_of(at), false, ok_refused},
      {price_of(at), no_price, false, ok_read_refused},
      {no_price, price_of(at), true, ok_threw},
  };
  for (kind_case const& c : cases) {
    EXPECT_STREQ(outcome_names[difference_kind(c.row, c.reference, c.threw)], outcome_names[c.expected])
        << c.row.value << " for " << c.reference.value;
  }
}

struct outcome_case {
  char const* text;
  char const* claim;
  mixed_sign sign;
  answer row;
  outcome_kind expected;
};

// The outcome a user's row is tallied with, from both sides of each rule.
TEST(UsersRow, OutcomesUnderTheClaimAndTheConvention) {
  constexpr price unit = 160000;
  std::vector<outcome_case> const cases = {
      {"42", "plain", mixed_sign::whole, price_of(42 * unit), ok_alike},
      {"42", "plain", mixed_sign::whole, price_of(42 * unit + 1), ok_one_unit},
      {"42", "plain", mixed_sign::whole, price_of(42 * unit - 1), ok_one_unit},
      {"42", "plain", mixed_sign::whole, price_of(42 * unit - 2), ok_more},
      {"42", "plain", mixed_sign::whole, no_price, ok_refused},
      {"1,000", "plain", mixed_sign::whole, price_of(1000 * unit), ok_read_refused},
      {"1,000", "plain", mixed_sign::whole, no_price, ok_alike},
      // Held to the claim when every class of the text is claimed, outside it otherwise.
      {"1.5e2", "decimal,exponent", mixed_sign::whole, no_price, ok_refused},
      {"1.5e2", "decimal", mixed_sign::whole, no_price, ok_outside},
      {"1.5e2", "exponent,whole", mixed_sign::whole, no_price, ok_outside},
      {"1.5e2", "decimal", mixed_sign::whole, price_of(150 * unit + 1), ok_one_unit},
      {" 42", "whole,blanks", mixed_sign::whole, no_price, ok_refused},
      {" 42", "whole", mixed_sign::whole, no_price, ok_outside},
      // The two conventions for a minus before a mixed number.
      {"-42 1/2", "plain", mixed_sign::whole, price_of(-6640000), ok_alike},
      {"-42 1/2", "plain", mixed_sign::whole, price_of(-6800000), ok_more},
      {"-42 1/2", "plain", mixed_sign::price, price_of(-6800000), ok_alike},
      {"-42 1/2", "plain", mixed_sign::price, price_of(-6640000), ok_more},
      {"-42 1/2", "plain", mixed_sign::price, price_of(-6800001), ok_one_unit},
      {"-0 3/4", "plain", mixed_sign::price, price_of(-120000), ok_alike},
      {"-0 3/4", "plain", mixed_sign::whole, price_of(120000), ok_alike},
      {"-0 3/4", "plain", mixed_sign::whole, price_of(-120000), ok_more},
      // A sign on the numerator or the denominator: read as the reference reads it, either way.
      {"-42 -1/2", "plain", mixed_sign::price, price_of(-6800000), ok_alike},
      {"-42 1/-2", "plain", mixed_sign::price, price_of(-6800000), ok_alike},
      {"-42 1/-2", "plain", mixed_sign::price, price_of(-6640000), ok_more},
      {"-2-1/7", "plain", mixed_sign::price, qi_answer("-2-1/7"), ok_alike},
      // The reference's own limit: its arithmetic overflows where the exact price fits.
      {"0 9223372036854775807/9223372036854775807", "plain", mixed_sign::whole, price_of(unit),
       ok_reference_limit},
      {"0 9223372036854775807/9223372036854775807", "plain", mixed_sign::whole, no_price, ok_alike},
      {"0 9223372036854775807/9223372036854775807", "plain", mixed_sign::whole, price_of(unit + 1),
       ok_read_refused},
      {"-0 9223372036854775807/9223372036854775807", "plain", mixed_sign::price, price_of(-unit),
       ok_reference_limit},
      {"-0 9223372036854775807/9223372036854775807", "plain", mixed_sign::whole, price_of(unit),
       ok_reference_limit},
      {"-0 9223372036854775807/9223372036854775807", "plain", mixed_sign::whole, price_of(-unit),
       ok_read_refused},
      {"57646075230343 -1/1", "plain", mixed_sign::whole, price_of(9223372036854720000), ok_reference_limit},
      // Out of range exactly, or refused for its form: no limit of the reference.
      {"57646075230343", "plain", mixed_sign::whole, price_of(0), ok_read_refused},
      {"57646075230343 1/2", "plain", mixed_sign::whole, no_price, ok_alike},
      {"42 1/0", "plain", mixed_sign::whole, price_of(42 * unit), ok_read_refused},
      {"-57646075230342 1/1", "plain", mixed_sign::price, no_price, ok_alike},
  };
  for (outcome_case const& c : cases) {
    users_row_rules const rules{claim_of(c.claim), c.sign};
    std::string const text = c.text;
    outcome_kind const kind =
        users_row_outcome(rules, text, read_decimal(text), c.row, qi_answer(text), false);
    EXPECT_STREQ(outcome_names[kind], outcome_names[c.expected])
        << '"' << c.text << "\" claimed " << c.claim << " under " << mixed_sign_name(c.sign) << ", row "
        << (c.row.accepted ? std::to_string(c.row.value) : "none");
  }
}

TEST(UsersRow, TheTextsOnWhichTheConventionsDiffer) {
  for (char const* text :
       {"-42 1/2", "-0 3/4", " -42 1 / 2 ", "-0 9223372036854775807/9223372036854775807"}) {
    EXPECT_TRUE(judge_text(text, qi_answer(text), mixed_sign::whole).conventions_differ) << text;
    EXPECT_TRUE(judge_text(text, qi_answer(text), mixed_sign::price).conventions_differ) << text;
  }
  for (char const* text : {"42 1/2", "+42 1/2", "-42 -1/2", "-42 1/-2", "-2-1/7", "-42", "-42.5", "-0 0/1"}) {
    EXPECT_FALSE(judge_text(text, qi_answer(text), mixed_sign::price).conventions_differ) << text;
  }
  EXPECT_EQ(judge_text("-1 319999/320000", qi_answer("-1 319999/320000"), mixed_sign::price).expected.value,
            -319999);
}

TEST(UsersRow, MixedSignNames) {
  mixed_sign sign = mixed_sign::whole;
  EXPECT_TRUE(parse_mixed_sign("price", sign));
  EXPECT_EQ(sign, mixed_sign::price);
  EXPECT_TRUE(parse_mixed_sign("whole", sign));
  EXPECT_EQ(sign, mixed_sign::whole);
  EXPECT_FALSE(parse_mixed_sign("Price", sign));
  EXPECT_EQ(sign, mixed_sign::whole);
}

}  // namespace
