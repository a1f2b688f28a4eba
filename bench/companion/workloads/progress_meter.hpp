#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

// Progress of long work on standard error: on a terminal a bar redrawn in place (a CR, no new
// line), elsewhere (a log, a pipe) a line every `interval`, so that a log is not flooded.
class progress_meter {
 public:
  progress_meter(std::ostream& out, bool terminal, std::string what, std::size_t total,
                 std::chrono::milliseconds interval = std::chrono::milliseconds(1500));

  // `done` of the total so far; drawn when due.
  void update(std::size_t done);
  // The last figure, drawn whatever the time unless a log already has it, and the bar's line
  // ended.
  void finish(std::size_t done);

 private:
  void draw(std::size_t done);

  std::ostream& out_;
  bool terminal_;
  std::string what_;
  std::size_t total_;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point last_;
  std::size_t drawn_ = static_cast<std::size_t>(-1);  // `done` as last drawn
};
