#include "workloads/progress_meter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace {

std::size_t count_lines(std::string const& text) {
  std::size_t lines = 0;
  for (char c : text) {
    lines += c == '\n';
  }
  return lines;
}

// A log gets each figure once: the last one drawn by update is not drawn again by finish.
TEST(ProgressMeter, LogShowsTheLastFigureOnce) {
  std::ostringstream log;
  progress_meter meter(log, false, "texts checked", 10, std::chrono::milliseconds(0));
  meter.update(4);
  meter.update(10);
  meter.finish(10);
  EXPECT_EQ(count_lines(log.str()), 2u) << log.str();
  EXPECT_NE(log.str().find("100% texts checked: 10 of 10"), std::string::npos) << log.str();
}

TEST(ProgressMeter, LogGetsTheLastFigureWhenNoUpdateDrewIt) {
  std::ostringstream log;
  progress_meter meter(log, false, "texts checked", 10, std::chrono::hours(1));
  meter.update(10);
  meter.finish(10);
  EXPECT_EQ(count_lines(log.str()), 1u) << log.str();
}

// A terminal's bar is redrawn in place and its line ended once, at the finish.
TEST(ProgressMeter, TerminalBarEndsItsLineAtTheFinish) {
  std::ostringstream bar;
  progress_meter meter(bar, true, "texts checked", 4);
  meter.update(1);
  meter.finish(4);
  EXPECT_EQ(count_lines(bar.str()), 1u) << bar.str();
  EXPECT_EQ(bar.str().back(), '\n');
  EXPECT_NE(bar.str().find("\r[##############################] 100%"), std::string::npos) << bar.str();
}

// No total: the share is whole rather than a division by zero.
TEST(ProgressMeter, EmptyWorkIsDone) {
  std::ostringstream log;
  progress_meter meter(log, false, "texts checked", 0);
  meter.finish(0);
  EXPECT_NE(log.str().find("100%"), std::string::npos) << log.str();
}

}  // namespace
