#include "driver/performance_counter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

// Counts and frequency must be in the same unit: a mismatch shows up as time off by a power of ten.
TEST(SystemPerformanceCounter, CountsAtItsStatedFrequency) {
  std::int64_t frequency = 0;
  ASSERT_TRUE(system_performance_counter::query_frequency(frequency));
  ASSERT_GT(frequency, 0);

  std::int64_t before = 0;
  std::int64_t after = 0;
  ASSERT_TRUE(system_performance_counter::query_counter(before));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(system_performance_counter::query_counter(after));

  double const seconds = static_cast<double>(after - before) / static_cast<double>(frequency);
  // A unit off by ten would read 1 s or 0.01 s; below 0.9 s leaves room for a loaded machine.
  EXPECT_GE(seconds, 0.09);
  EXPECT_LT(seconds, 0.9);
}

TEST(SystemPerformanceCounter, NeverRunsBackwards) {
  std::int64_t previous = 0;
  ASSERT_TRUE(system_performance_counter::query_counter(previous));
  for (int read = 0; read != 10000; ++read) {
    std::int64_t now = 0;
    ASSERT_TRUE(system_performance_counter::query_counter(now));
    ASSERT_GE(now, previous) << "read " << read;
    previous = now;
  }
}

}  // namespace
