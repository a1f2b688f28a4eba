#include "workloads/text_agreement.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "price/expression/price_grammar.hpp"

namespace {

std::vector<std::string> texts_of(std::vector<text_range> const& ranges) {
  std::vector<std::string> texts;
  for (text_range const& text : ranges) {
    texts.emplace_back(text.text());
  }
  return texts;
}

// A technique that reads one digit as its value, unless `odd` says otherwise for a text.
template <class Odd>
technique fake(char const* name, Odd odd) {
  return {name, [odd](text_range const& text) { return odd(text.text()); },
          [](benchmark::State&, std::vector<text_range> const&) { return price(0); }, {}, nullptr};
}

answer digit(std::string_view text) {
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
    return {true, text[0] - '0'};
  }
  return {};
}

TEST(TextAgreementTest, CountsEachTechniqueAndKeepsOnlyTheTextsAllReadAlike) {
  std::vector<technique> const techniques{
      fake("reference", digit),
      fake("rejects_7", [](std::string_view t) { return t == "7" ? answer{} : digit(t); }),
      fake("throws_on_x",
           [](std::string_view t) { return t == "x" ? throw std::runtime_error("x") : digit(t); }),
      fake("reads_5_as_6",
           [](std::string_view t) {
             return t == "5" ? answer{true, 6} : digit(t);
           }),
      fake("reads_x_as_0",
           [](std::string_view t) {
             return t == "x" ? answer{true, 0} : digit(t);
           }),
  };
  text_store const store(std::vector<std::string>{"1", "5", "7", "x", "2"});

  text_agreement const agreement = tally_agreement(techniques, 0, store.ranges());

  EXPECT_EQ(agreement.texts, 5u);
  EXPECT_EQ(texts_of(agreement.common), (std::vector<std::string>{"1", "2"}));
  struct expected_tally {
    std::size_t accepted, threw, differing;
  };
  expected_tally const expected[] = {{4, 0, 0}, {3, 0, 0}, {4, 1, 0}, {4, 0, 1}, {5, 0, 0}};
  ASSERT_EQ(agreement.tallies.size(), techniques.size());
  for (std::size_t i = 0; i != techniques.size(); ++i) {
    EXPECT_EQ(agreement.tallies[i].accepted, expected[i].accepted) << techniques[i].name;
    EXPECT_EQ(agreement.tallies[i].threw, expected[i].threw) << techniques[i].name;
    EXPECT_EQ(agreement.tallies[i].differing, expected[i].differing) << techniques[i].name;
  }
}

// The regex entry negates the whole mixed number, the inline Qi parsers only its whole part.
TEST(TextAgreementTest, ANegativeMixedNumberIsLeftOutForTheRegexEntry) {
  auto const grammar = std::make_unique<price_grammar const>();
  std::vector<technique> const techniques = make_techniques(*grammar);
  std::size_t const reference =
      static_cast<std::size_t>(&technique_named(techniques, "parse_spirit_quick_new") - techniques.data());
  text_store const store(std::vector<std::string>{"42.5", "-1 1/2", "abc"});

  text_agreement const agreement = tally_agreement(techniques, reference, store.ranges());

  EXPECT_EQ(texts_of(agreement.common), (std::vector<std::string>{"42.5"}));
  std::size_t const regex =
      static_cast<std::size_t>(&technique_named(techniques, "parse_xpressive") - techniques.data());
  EXPECT_EQ(agreement.tallies[regex].accepted, 2u);
  EXPECT_EQ(agreement.tallies[regex].differing, 1u);
  EXPECT_EQ(agreement.tallies[reference].accepted, 2u);
}

}  // namespace
