#include "exactness_count.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exact_texts.hpp"

namespace {

// The price of a text of the exactness program, read here without any parser of the companion:
// [-]whole.digits or whole n/256.
price decoded(std::string_view text) {
  bool const negative = !text.empty() && text.front() == '-';
  if (negative) {
    text.remove_prefix(1);
  }
  std::size_t const split = text.find_first_of(". ");
  auto const number = [](std::string_view digits) {
    price value = 0;
    for (char const c : digits) {
      value = value * 10 + (c - '0');
    }
    return value;
  };
  price value = number(text.substr(0, split)) * price_scale;
  if (text[split] == '.') {
    std::string_view const places = text.substr(split + 1);
    price scale = 1;
    for (std::size_t i = 0; i < places.size(); ++i) {
      scale *= 10;
    }
    value += number(places) * price_scale / scale;
  } else {
    value += number(text.substr(split + 1, text.find('/') - split - 1)) * (price_scale / 256);
  }
  return negative ? -value : value;
}

// A row that reads every text to its exact price, but for what `wrong` makes of some: given the
// text and its exact price, the answer to give instead, or nothing to give the exact one.
technique fake(char const* name, std::function<std::optional<answer>(std::string_view, price)> wrong) {
  return {name,
          [wrong](text_range const& text) {
            price const exact = decoded(text.text());
            return wrong(text.text(), exact).value_or(answer{true, exact});
          },
          [](benchmark::State&, std::vector<text_range> const&) { return price(0); },
          {},
          nullptr,
          {},
          {}};
}

constexpr price half = price_scale / 2;

price magnitude(price value) { return value < 0 ? -value : value; }

// Every four-decimal amount below 2 in two groups, 200 drawn four-decimal amounts of either sign
// from 10^3 up between them, and every 256th below 1 as a mixed number. Not in order of
// magnitude, so that the border is the least wrong magnitude and not the first group's; the
// drawn group not first, so that its draws show whose seed they use.
std::vector<text_group> const groups{
    {notation::four_decimals, 0, 10000, 19999, 0, false},
    {notation::four_decimals, 3, 10000000, 99999999, 200, true},
    {notation::four_decimals, -1, 0, 9999, 0, false},
    {notation::mixed_256ths, -1, 0, 255, 0, false},
};
constexpr std::size_t drawn_group = 1;
constexpr std::uint64_t seed = 7;

// The texts of group `g` in the order they are written, with their exact prices.
std::vector<std::pair<std::string, price>> texts_of(std::size_t g) {
  group_texts texts(groups[g], seed + g);
  text_store store;
  std::vector<price> exact;
  std::vector<std::pair<std::string, price>> all;
  while (texts.next_batch(64, store, exact)) {
    std::vector<text_range> const ranges = store.ranges();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      all.emplace_back(ranges[i].text(), exact[i]);
    }
  }
  return all;
}

TEST(ExactTextsTest, WritesEachNotationWithItsExactPrice) {
  struct text_case {
    text_group group;
    std::vector<std::string> texts;
    std::vector<price> exact;
  };
  text_case const cases[] = {
      {{notation::four_decimals, 0, 10000, 10001, 0, true},
       {"1.0000", "-1.0000", "1.0001", "-1.0001"},
       {160000, -160000, 160016, -160016}},
      {{notation::four_decimals, 0, 10000, 10002, 0, false},
       {"1.0000", "1.0001", "1.0002"},
       {160000, 160016, 160032}},
      {{notation::decimal_256ths, 0, 255, 257, 0, false},
       {"0.99609375", "1.0", "1.00390625"},
       {159375, 160000, 160625}},
      {{notation::mixed_256ths, 0, 255, 257, 0, false},
       {"0 255/256", "1 0/256", "1 1/256"},
       {159375, 160000, 160625}},
  };
  for (text_case const& test : cases) {
    group_texts texts(test.group, seed);
    text_store store;
    std::vector<price> exact;
    ASSERT_TRUE(texts.next_batch(10, store, exact));
    std::vector<std::string> written;
    for (text_range const& text : store.ranges()) {
      written.emplace_back(text.text());
    }
    EXPECT_EQ(written, test.texts);
    EXPECT_EQ(exact, test.exact);
    EXPECT_FALSE(texts.next_batch(10, store, exact)) << test.texts.front();
  }
}

// The count takes a group a batch at a time: the batches must join up to the group's texts, the
// same draws whatever the batch, and every drawn magnitude in the group's range.
TEST(ExactTextsTest, BatchesJoinUpToTheSameTexts) {
  text_group const drawn = groups[drawn_group];
  auto const all = [&drawn](std::size_t batch) {
    group_texts texts(drawn, seed);
    text_store store;
    std::vector<price> exact;
    std::vector<std::string> written;
    std::vector<price> prices;
    while (texts.next_batch(batch, store, exact)) {
      for (text_range const& text : store.ranges()) {
        written.emplace_back(text.text());
      }
      prices.insert(prices.end(), exact.begin(), exact.end());
    }
    return std::pair{written, prices};
  };
  auto const [texts, prices] = all(1000);
  ASSERT_EQ(texts.size(), drawn.samples);
  EXPECT_EQ(all(7), all(1000));
  std::size_t negative = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(decoded(texts[i]), prices[i]) << texts[i];
    std::uint64_t const steps = static_cast<std::uint64_t>(magnitude(prices[i]) / units_per_step(drawn.kind));
    EXPECT_GE(steps, drawn.first_step) << texts[i];
    EXPECT_LE(steps, drawn.last_step) << texts[i];
    negative += prices[i] < 0;
  }
  EXPECT_GT(negative, 0u);
  EXPECT_LT(negative, texts.size());
}

// Fake rows that go wrong at known texts: the count of exact texts in each group, the first and
// the smallest wrong text with what the row made of it, and the border of each notation.
TEST(ExactnessCountTest, CountsWhereEachRowGoesWrong) {
  // The drawn group is the only one with negative texts, drawn in no order of magnitude.
  std::vector<std::pair<std::string, price>> const drawn = texts_of(drawn_group);
  std::optional<std::pair<std::string, price>> first_negative;
  std::optional<std::pair<std::string, price>> smallest_negative;
  std::uint64_t negatives = 0;
  for (auto const& text : drawn) {
    if (text.second < 0) {
      ++negatives;
      first_negative = first_negative.value_or(text);
      if (!smallest_negative || -text.second < -smallest_negative->second) {
        smallest_negative = text;
      }
    }
  }
  ASSERT_TRUE(first_negative);
  ASSERT_NE(first_negative->first, smallest_negative->first) << "the fixture must tell first from smallest";

  std::vector<technique> const rows{
      fake("exact", [](std::string_view, price) { return std::nullopt; }),
      fake("refuses_from_half",
           [](std::string_view, price exact) {
             return magnitude(exact) >= half ? std::optional<answer>(answer{}) : std::nullopt;
           }),
      fake("throws_on_1.2345",
           [](std::string_view text, price) -> std::optional<answer> {
             return text == "1.2345" ? throw std::out_of_range("1.2345") : std::nullopt;
           }),
      fake("throws_an_int_on_0 3/256",
           [](std::string_view text, price) -> std::optional<answer> {
             return text == "0 3/256" ? throw 3 : std::nullopt;
           }),
      fake("one_unit_off_below_zero",
           [](std::string_view, price exact) {
             return exact < 0 ? std::optional<answer>(answer{true, exact + 1}) : std::nullopt;
           }),
  };
  std::vector<technique_count> const counts = count_exact(rows, groups, seed);

  // Per group: how many exact, and the first wrong text with what was given (a price, or a failure).
  struct group_expected {
    std::uint64_t exact;
    std::string first;  // empty: all exact
    std::string smallest;
    std::optional<price> given;
    std::string failure;
  };
  struct row_expected {
    std::vector<group_expected> groups;
    std::optional<price> four_decimals_border;
    std::optional<price> mixed_border;
  };
  group_expected const all_exact_10000{10000, "", "", std::nullopt, ""};
  group_expected const all_exact_256{256, "", "", std::nullopt, ""};
  group_expected const all_exact_drawn{200, "", "", std::nullopt, ""};
  row_expected const expected[] = {
      {{all_exact_10000, all_exact_drawn, all_exact_10000, all_exact_256}, std::nullopt, std::nullopt},
      {{{0, "1.0000", "1.0000", std::nullopt, "refused"},
        {0, drawn.front().first, "", std::nullopt, "refused"},
        {5000, "0.5000", "0.5000", std::nullopt, "refused"},
        {128, "0 128/256", "0 128/256", std::nullopt, "refused"}},
       half,
       half},
      {{{9999, "1.2345", "1.2345", std::nullopt, "throws std::out_of_range"},
        all_exact_drawn,
        all_exact_10000,
        all_exact_256},
       decoded("1.2345"),
       std::nullopt},
      {{all_exact_10000,
        all_exact_drawn,
        all_exact_10000,
        {255, "0 3/256", "0 3/256", std::nullopt, "throws"}},
       std::nullopt,
       3 * (price_scale / 256)},
      {{all_exact_10000,
        {200 - negatives, first_negative->first, smallest_negative->first, first_negative->second + 1, ""},
        all_exact_10000,
        all_exact_256},
       smallest_negative->second,
       std::nullopt},
  };

  ASSERT_EQ(counts.size(), rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    technique_count const& count = counts[r];
    EXPECT_EQ(count.name, rows[r].name);
    ASSERT_EQ(count.groups.size(), groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
      group_count const& got = count.groups[g];
      group_expected const& want = expected[r].groups[g];
      std::string const where = count.name + ", group " + std::to_string(g);
      EXPECT_EQ(got.texts, groups[g].text_count()) << where;
      EXPECT_EQ(got.exact, want.exact) << where;
      if (want.first.empty()) {
        EXPECT_FALSE(got.first_wrong) << where;
        EXPECT_FALSE(got.smallest_wrong) << where;
        continue;
      }
      ASSERT_TRUE(got.first_wrong && got.smallest_wrong) << where;
      EXPECT_EQ(got.first_wrong->text, want.first) << where;
      EXPECT_EQ(got.first_wrong->exact, decoded(want.first)) << where;
      EXPECT_EQ(got.first_wrong->given, want.given) << where;
      EXPECT_EQ(got.first_wrong->failure, want.failure) << where;
      if (!want.smallest.empty()) {
        EXPECT_EQ(got.smallest_wrong->text, want.smallest) << where;
      }
    }
    EXPECT_EQ(exact_below(count, groups, notation::four_decimals), expected[r].four_decimals_border)
        << count.name;
    EXPECT_EQ(exact_below(count, groups, notation::mixed_256ths), expected[r].mixed_border) << count.name;
    EXPECT_EQ(exact_below(count, groups, notation::decimal_256ths), std::nullopt) << count.name;
  }
}

// A group longer than a batch of the count (2^20 texts) is counted whole, wrong text and all.
TEST(ExactnessCountTest, CountsAGroupAcrossBatches) {
  std::uint64_t const first = 1000000;
  std::uint64_t const texts = (std::uint64_t{1} << 20) + 3;
  std::vector<text_group> const long_group{{notation::four_decimals, 2, first, first + texts - 1, 0, false}};
  price const last = static_cast<price>(first + texts - 1) * units_per_step(notation::four_decimals);
  std::vector<technique> const rows{fake("wrong_on_the_last", [last](std::string_view, price exact) {
    return exact == last ? std::optional<answer>(answer{}) : std::nullopt;
  })};

  std::vector<technique_count> const counts = count_exact(rows, long_group, seed);

  group_count const& count = counts.at(0).groups.at(0);
  EXPECT_EQ(count.texts, texts);
  EXPECT_EQ(count.exact, texts - 1);
  ASSERT_TRUE(count.first_wrong);
  EXPECT_EQ(count.first_wrong->text, "204.8578");
  EXPECT_EQ(count.first_wrong->exact, last);
}

}  // namespace
