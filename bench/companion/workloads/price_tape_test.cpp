#include "workloads/price_tape.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "price/expression/price_grammar.hpp"
#include "techniques/techniques.hpp"

namespace {

// The notation of a tape text, in the terms of the tape's stated mix.
std::string notation_of(std::string_view text) {
  if (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  } else if (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  std::size_t const bar = text.find('/');
  if (bar != std::string_view::npos) {
    return "bond in " + std::string(text.substr(bar + 1)) + "ths";
  }
  std::size_t const point = text.find('.');
  if (point == std::string_view::npos) {
    return "whole";
  }
  std::string const places = std::to_string(text.size() - point - 1) + " places";
  return text.front() == '-' ? "negative, " + places : "decimal, " + places;
}

TEST(PriceTapeTest, HoldsTheStatedMix) {
  text_store const tape = make_price_tape();
  ASSERT_EQ(tape.size(), tape_size);
  std::map<std::string, std::size_t> counts;
  std::size_t blanks = 0;
  for (text_range const& text : tape.ranges()) {
    ++counts[notation_of(text.text())];
    blanks += text.text().front() == ' ' || text.text().back() == ' ';
  }
  // Per cent of the tape; one in a hundred texts with a blank comes on top.
  std::map<std::string, double> const shares{
      {"decimal, 2 places", 42}, {"decimal, 3 places", 3},
      {"decimal, 4 places", 12}, {"negative, 2 places", 10},
      {"negative, 4 places", 5}, {"bond in 32ths", 10},
      {"bond in 64ths", 5},      {"bond in 128ths", 3},
      {"bond in 256ths", 2},     {"whole", 8},
  };
  for (auto const& [notation, count] : counts) {
    EXPECT_EQ(shares.count(notation), 1u) << "a notation the mix does not state: " << notation;
  }
  for (auto const& [notation, share] : shares) {
    EXPECT_NEAR(100.0 * counts[notation] / tape_size, share, 0.3) << notation;
  }
  EXPECT_NEAR(100.0 * blanks / tape_size, 1, 0.1) << "texts with a blank";
}

// The tape must be the same with every compiler and standard library, or figures taken on two
// platforms would not be of the same texts.
TEST(PriceTapeTest, IsTheSameOnEveryPlatform) {
  text_store const start = make_price_tape(5);
  std::vector<std::string> first;
  for (text_range const& text : start.ranges()) {
    first.emplace_back(text.text());
  }
  EXPECT_EQ(first, (std::vector<std::string>{"6", "7199.37", "-0.40", "111.617", "71020.82"}));

  text_store const tape = make_price_tape();
  text_store const longer = make_price_tape(tape_size + 1);
  EXPECT_EQ(longer.ranges()[tape_size - 1].text(), tape.ranges().back().text())
      << "a longer tape begins with the benchmark's";
}

// Every text is a price of the tape's notations: the three Qi entries and the exact hand-written
// parser read each to the same price, so that no row of the tape is left out for a fault of the tape.
TEST(PriceTapeTest, EveryTextIsAPriceTheQiEntriesAgreeOn) {
  auto const grammar = std::make_unique<price_grammar const>();
  std::vector<technique> const techniques = make_techniques(*grammar);
  std::vector<technique const*> const readers{&technique_named(techniques, "parse_spirit_quick_new"),
                                              &technique_named(techniques, "parse_spirit_quick"),
                                              &technique_named(techniques, "parse_spirit_grammar"),
                                              &technique_named(techniques, "hand_written")};
  text_store const tape = make_price_tape();
  std::size_t failures = 0;
  for (text_range const& text : tape.ranges()) {
    answer const expected = readers.front()->parse(text);
    for (technique const* reader : readers) {
      answer const got = reader->parse(text);
      if ((!got.accepted || got.value != expected.value || !expected.accepted) && ++failures <= 10) {
        ADD_FAILURE() << reader->name << " on \"" << text.text() << "\": accepted " << got.accepted << ", "
                      << got.value << " against " << expected.value;
      }
    }
  }
  EXPECT_EQ(failures, 0u);
}

}  // namespace
