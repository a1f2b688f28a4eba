#include "driver/benchmark_run.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A stopwatch that reports fixed seconds, records what the report held when it was started and
// read, and can fail when a chosen loop starts.
struct recording_timer {
  static inline std::ostringstream const* report = nullptr;
  static inline int started = 0;
  static inline int fail_at_start = 0;  // 1 to 4; 0 never fails
  static inline std::vector<std::string> report_at_start;
  static inline std::vector<std::string> report_at_read;

  static void reset(std::ostringstream const& out) {
    report = &out;
    started = 0;
    fail_at_start = 0;
    report_at_start.clear();
    report_at_read.clear();
  }

  recording_timer() {
    if (++started == fail_at_start) {
      throw std::runtime_error("Couldn't initialize start_time");
    }
    report_at_start.push_back(report->str());
  }
  double elapsed_seconds() const {
    report_at_read.push_back(report->str());
    return 0.25 * started;
  }
};

std::vector<std::string> lines_of(std::string const& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

TEST(BenchmarkRun, WritesSixLinesInOrder) {
  std::ostringstream out;
  recording_timer::reset(out);
  run_benchmark<recording_timer>(out, 3);
  EXPECT_EQ(out.str(),
            "Loop count:  3\n"
            "Parsing:  42.5\n"
            "xpressive:  0.25\n"
            "spirit-quick(static):  0.5\n"
            "spirit-quick_new(threadsafe):  0.75\n"
            "spirit-grammar(threadsafe/reusable):  1\n");
}

TEST(BenchmarkRun, ReadsEachStopwatchBeforeWritingItsLine) {
  std::ostringstream out;
  recording_timer::reset(out);
  run_benchmark<recording_timer>(out, 1);
  auto const lines = lines_of(out.str());
  ASSERT_EQ(lines.size(), 6u);
  ASSERT_EQ(recording_timer::report_at_start.size(), 4u);
  ASSERT_EQ(recording_timer::report_at_read.size(), 4u);
  for (std::size_t loop = 0; loop != 4; ++loop) {
    // Started after the previous line was complete, read before anything of its own line.
    auto const before = lines_of(recording_timer::report_at_start[loop]);
    EXPECT_EQ(before.size(), loop + 2) << "loop " << loop + 1;
    EXPECT_EQ(recording_timer::report_at_read[loop], recording_timer::report_at_start[loop])
        << "loop " << loop + 1;
  }
}

TEST(BenchmarkRun, StopsAfterFiveLinesWhenTheLastStopwatchFails) {
  std::ostringstream out;
  recording_timer::reset(out);
  recording_timer::fail_at_start = 4;
  EXPECT_THROW(run_benchmark<recording_timer>(out, 2), std::runtime_error);
  auto const lines = lines_of(out.str());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], "spirit-quick_new(threadsafe):  0.75");
}

TEST(BenchmarkRun, WritesOnlyTheHeaderWhenTheFirstStopwatchFails) {
  std::ostringstream out;
  recording_timer::reset(out);
  recording_timer::fail_at_start = 1;
  EXPECT_THROW(run_benchmark<recording_timer>(out, 2), std::runtime_error);
  EXPECT_EQ(out.str(), "Loop count:  2\nParsing:  42.5\n");
}

}  // namespace
