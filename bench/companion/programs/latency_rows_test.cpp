#include "programs/latency_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "techniques/each_call_timing.hpp"

TEST(NearestRank, SmallestValueWithTheFractionAtOrBelowIt) {
  struct row {
    std::vector<std::int64_t> sorted;
    double q;
    std::int64_t expected;
  };
  std::vector<std::int64_t> const hundred = [] {
    std::vector<std::int64_t> values;
    for (std::int64_t i = 1; i <= 100; ++i) {
      values.push_back(i);
    }
    return values;
  }();
  for (row const& expected : std::vector<row>{{{7}, 0.5, 7},
                                              {{7}, 1.0, 7},
                                              {{1, 2}, 0.5, 1},
                                              {{1, 2}, 0.9, 2},
                                              {{1, 2, 3, 4}, 0.75, 3},
                                              {hundred, 0.5, 50},
                                              {hundred, 0.9, 90},
                                              {hundred, 0.99, 99},
                                              {hundred, 0.999, 100},
                                              {hundred, 1.0, 100}}) {
    EXPECT_EQ(nearest_rank(expected.sorted, expected.q), expected.expected)
        << expected.sorted.size() << " values, q " << expected.q;
  }
}

TEST(SummarizeLatency, SortsAndTakesTheTimerOffButNotBelowZero) {
  std::vector<std::int64_t> samples{50, 10, 40, 20, 30, 1000, 25, 35, 45, 15};
  latency_row const row = summarize_latency("row", samples, 20);
  EXPECT_EQ(row.name, "row");
  EXPECT_EQ(row.samples, 10u);
  EXPECT_EQ(row.at[0], 30 - 20);  // p50: the fifth of ten, 30
  EXPECT_EQ(row.at[latency_fraction_count - 1], 1000 - 20);
  std::vector<std::int64_t> fast{5, 5, 5};
  EXPECT_EQ(summarize_latency("fast", fast, 20).at[0], 0);
}

TEST(LatencyPasses, WholePassesUpToTheParsesAsked) {
  struct row {
    std::size_t texts, minimum, passes;
  };
  for (row const& expected : std::vector<row>{{1000000, 1000000, 1},
                                              {5000000, 1000000, 1},
                                              {3000, 1000000, 334},
                                              {3000, 3000, 1},
                                              {3000, 3001, 2},
                                              {1, 10, 10},
                                              {0, 10, 1}}) {
    EXPECT_EQ(latency_passes(expected.texts, expected.minimum), expected.passes)
        << expected.texts << " texts, " << expected.minimum << " parses";
  }
}

// A call that takes a known time must show at least that time, one figure per text, each text
// called once and in order: the call lies between the clock reads.
TEST(TimeEachCall, EveryCallInsideItsOwnInterval) {
  std::string const buffer = "1\0002\0003";
  std::vector<text_range> const texts{
      {&buffer[0], &buffer[1]}, {&buffer[2], &buffer[3]}, {&buffer[4], &buffer[5]}};
  std::vector<char const*> seen;
  struct waiting_call {
    std::vector<char const*>* seen;
    bool operator()(text_range const& text, price& result) const {
      seen->push_back(text.first);
      auto const until = each_call_clock::now() + std::chrono::microseconds(50);
      while (each_call_clock::now() < until) {
      }
      result = 1;
      return true;
    }
  };
  std::vector<std::int64_t> nanoseconds(texts.size(), -1);
  time_each_call(texts.data(), texts.data() + texts.size(), waiting_call{&seen}, nanoseconds.data());
  ASSERT_EQ(seen.size(), texts.size());
  for (std::size_t i = 0; i != texts.size(); ++i) {
    EXPECT_EQ(seen[i], texts[i].first);
    EXPECT_GE(nanoseconds[i], 50000) << "text " << i;
  }
}

// The latency rows time every text of every pass: a row that records what it is given sees the
// warm-up over the first texts, then every pass over all of them, each into its own figures.
TEST(RunLatency, EveryPassTimesEveryText) {
  std::string const buffer = "1\0002\0003\0004\0005";
  std::vector<text_range> texts;
  for (std::size_t i = 0; i != 5; ++i) {
    texts.push_back({&buffer[2 * i], &buffer[2 * i + 1]});
  }
  struct call {
    std::size_t first;
    std::size_t last;
  };
  std::vector<call> calls;
  std::vector<std::int64_t*> figures;
  technique row{};
  row.name = "recording";
  text_range const* const start = texts.data();
  row.time_each = [&calls, &figures, start](text_range const* first, text_range const* last,
                                            std::int64_t* nanoseconds) {
    calls.push_back({static_cast<std::size_t>(first - start), static_cast<std::size_t>(last - start)});
    figures.push_back(nanoseconds);
    for (; first != last; ++first) {
      *nanoseconds++ = 7;
    }
    return price{0};
  };
  latency_run const run = run_latency({row}, texts, "tape", 3, -1);
  ASSERT_EQ(calls.size(), 4u);  // the warm-up and three passes
  for (call const& c : calls) {
    EXPECT_EQ(c.first, 0u);
    EXPECT_EQ(c.last, texts.size());
  }
  for (std::size_t pass = 1; pass != 4; ++pass) {
    EXPECT_EQ(figures[pass] - figures[1], static_cast<std::ptrdiff_t>((pass - 1) * texts.size()))
        << "pass " << pass;
  }
  ASSERT_EQ(run.rows.size(), 1u);
  EXPECT_EQ(run.rows[0].samples, 15u);
  EXPECT_EQ(run.rows[0].at[latency_fraction_count - 1], std::max<std::int64_t>(7 - run.timer_cost, 0));
}
