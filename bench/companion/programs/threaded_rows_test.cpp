#include "programs/threaded_rows.hpp"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

TEST(ThreadCounts, StopAtTheMachinesCount) {
  struct row {
    unsigned hardware;
    std::vector<unsigned> counts;
  };
  for (row const& expected : std::vector<row>{{0, {1}},
                                              {1, {1}},
                                              {3, {1, 2, 3}},
                                              {4, {1, 2, 4}},
                                              {8, {1, 2, 4, 8}},
                                              {15, {1, 2, 4, 8, 15}},
                                              {64, {1, 2, 4, 8, 64}}}) {
    EXPECT_EQ(thread_counts(expected.hardware), expected.counts) << "hardware " << expected.hardware;
  }
}

// Every text in exactly one thread's stretch, the stretches in order and within one of each other.
TEST(ShareOf, StretchesCoverEveryTextOnceAndEvenly) {
  for (std::size_t const size :
       {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{3000}, std::size_t{1000000}}) {
    for (unsigned const threads : {1u, 2u, 4u, 8u, 15u}) {
      std::size_t next = 0;
      std::size_t shortest = size;
      std::size_t longest = 0;
      for (unsigned index = 0; index != threads; ++index) {
        stretch const share = share_of(size, threads, index);
        ASSERT_EQ(share.first, next) << size << " texts, thread " << index << " of " << threads;
        ASSERT_LE(share.first, share.last);
        next = share.last;
        shortest = std::min(shortest, share.last - share.first);
        longest = std::max(longest, share.last - share.first);
      }
      EXPECT_EQ(next, size) << size << " texts, " << threads << " threads";
      EXPECT_LE(longest - shortest, 1u) << size << " texts, " << threads << " threads";
    }
  }
}

namespace {

class silent_reporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(Context const&) override { return true; }
  void ReportRuns(std::vector<Run> const&) override {}
};

}  // namespace

// Every round parses every text once, whatever the count of threads: a row whose pass counts the
// texts it is given, run by the crew on 1, 2, 3 and 4 threads, has counted every one of 11 texts
// as often as the first.
TEST(ThreadedRows, EveryRoundParsesEveryTextOnce) {
  std::vector<std::string> const texts = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
  std::vector<text_range> ranges;
  for (std::string const& text : texts) {
    ranges.push_back({text.data(), text.data() + text.size()});
  }
  std::vector<std::atomic<long>> counted(ranges.size());
  // A few milliseconds of rounds, not the library's half second.
  static char program[] = "threaded_rows_test";
  static char min_time[] = "--benchmark_min_time=0.002";
  char* arguments[] = {program, min_time, nullptr};
  int count = 2;
  benchmark::Initialize(&count, arguments);
  text_range const* const start = ranges.data();
  technique row{};
  row.name = "counting";
  row.make_thread_pass = [&counted, start] {
    return thread_pass([&counted, start](text_range const* first, text_range const* last) {
      for (; first != last; ++first) {
        counted[static_cast<std::size_t>(first - start)].fetch_add(1, std::memory_order_relaxed);
      }
      return price{0};
    });
  };
  for (unsigned const threads : {1u, 2u, 3u, 4u}) {
    for (std::atomic<long>& count : counted) {
      count.store(0);
    }
    register_threaded_row(row, "texts", ranges, {threads}, false);
    silent_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    long const first = counted.front().load();
    EXPECT_GT(first, 0) << threads << " threads";
    for (std::size_t i = 0; i != counted.size(); ++i) {
      EXPECT_EQ(counted[i].load(), first) << "text " << i << ", " << threads << " threads";
    }
  }
}
