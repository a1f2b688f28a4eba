#include "programs/threaded_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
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
  for (std::size_t const size : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{3000},
                                 std::size_t{1000000}}) {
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
