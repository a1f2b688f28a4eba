#include "driver/performance_timer.hpp"

#include <gtest/gtest.h>

#include <boost/exception/exception.hpp>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A counter driven by the test: the counts it returns one after another, and which query fails.
struct scripted_counter {
  static inline std::vector<std::int64_t> counts;
  static inline std::size_t next = 0;
  static inline std::int64_t frequency = 1000;
  static inline bool counter_fails = false;
  static inline bool frequency_fails = false;
  static inline std::vector<char> queries;  // 'c' for a counter query, 'f' for a frequency query

  static void reset(std::vector<std::int64_t> script) {
    counts = std::move(script);
    next = 0;
    frequency = 1000;
    counter_fails = false;
    frequency_fails = false;
    queries.clear();
  }
  static bool query_counter(std::int64_t& count) noexcept {
    queries.push_back('c');
    if (counter_fails) return false;
    count = counts.at(next++);
    return true;
  }
  static bool query_frequency(std::int64_t& value) noexcept {
    queries.push_back('f');
    if (frequency_fails) return false;
    value = frequency;
    return true;
  }
};

using scripted_timer = basic_performance_timer<scripted_counter>;

template <class Exception, class Action>
std::string message_of(Action action) {
  try {
    action();
  } catch (Exception const& e) {
    if constexpr (std::is_base_of_v<std::exception, Exception>) {
      return e.what();
    } else {
      return dynamic_cast<std::exception const&>(e).what();
    }
  }
  return "nothing thrown";
}

TEST(PerformanceTimer, MeasuresFromItsConstruction) {
  scripted_counter::reset({1000, 1500, 4000});
  scripted_timer const timer;
  EXPECT_DOUBLE_EQ(timer.elapsed_seconds(), 0.5);
  EXPECT_DOUBLE_EQ(timer.elapsed_seconds(), 3.0);
}

TEST(PerformanceTimer, ReadsTheCounterBeforeTheFrequency) {
  scripted_counter::reset({0, 10});
  scripted_timer const timer;
  (void)timer.elapsed_seconds();
  EXPECT_EQ(scripted_counter::queries, (std::vector<char>{'c', 'c', 'f'}));
}

TEST(PerformanceTimer, SubtractsWithoutOverflowOnAWrappedCounter) {
  scripted_counter::reset({INT64_MAX, INT64_MIN});
  scripted_counter::frequency = 1;
  scripted_timer const timer;
  EXPECT_DOUBLE_EQ(timer.elapsed_seconds(), 1.0);
}

TEST(PerformanceTimer, ConstructionFailureNamesStartTime) {
  scripted_counter::reset({});
  scripted_counter::counter_fails = true;
  auto const construct = [] { scripted_timer const timer; };
  EXPECT_EQ(message_of<std::runtime_error>(construct), "Couldn't initialize start_time");
  EXPECT_EQ(message_of<boost::exception>(construct), "Couldn't initialize start_time");
}

TEST(PerformanceTimer, CounterFailureWhileReadingNamesCurrentTime) {
  scripted_counter::reset({0});
  scripted_timer const timer;
  scripted_counter::counter_fails = true;
  auto const read = [&] { (void)timer.elapsed_seconds(); };
  EXPECT_EQ(message_of<std::runtime_error>(read), "Couldn't get current time");
  EXPECT_EQ(message_of<boost::exception>(read), "Couldn't get current time");
}

TEST(PerformanceTimer, FrequencyFailureNamesFrequencyAfterASuccessfulCount) {
  scripted_counter::reset({0, 5, 6, 7});
  scripted_timer const timer;
  scripted_counter::frequency_fails = true;
  auto const read = [&] { (void)timer.elapsed_seconds(); };
  EXPECT_EQ(message_of<std::runtime_error>(read), "Couldn't acquire frequency");
  EXPECT_EQ(message_of<boost::exception>(read), "Couldn't acquire frequency");
  // The failure left the stopwatch as it was.
  scripted_counter::frequency_fails = false;
  EXPECT_DOUBLE_EQ(timer.elapsed_seconds(), 0.007);
}

TEST(PerformanceTimer, ZeroFrequencyIsAFailureNotADivision) {
  scripted_counter::reset({0, 5});
  scripted_counter::frequency = 0;
  scripted_timer const timer;
  EXPECT_EQ(message_of<std::runtime_error>([&] { (void)timer.elapsed_seconds(); }),
            "Couldn't acquire frequency");
}

TEST(PerformanceTimer, SystemCounterGrowsAndStartsNearZero) {
  performance_timer const timer;
  double const first = timer.elapsed_seconds();
  double const second = timer.elapsed_seconds();
  EXPECT_GE(first, 0.0);
  EXPECT_LT(first, 1.0);
  EXPECT_GE(second, first);
}

}  // namespace
