#include "workloads/progress_meter.hpp"

#include <cstdio>
#include <utility>

progress_meter::progress_meter(std::ostream& out, bool terminal, std::string what, std::size_t total,
                               std::chrono::milliseconds interval)
    : out_(out),
      terminal_(terminal),
      what_(std::move(what)),
      total_(total),
      // A terminal's bar moves ten times a second; a log gets a line when the interval is due.
      interval_(terminal ? std::chrono::milliseconds(100) : interval),
      started_(std::chrono::steady_clock::now()),
      last_(started_) {}

void progress_meter::update(std::size_t done) {
  auto const now = std::chrono::steady_clock::now();
  if (now - last_ >= interval_) {
    last_ = now;
    draw(done);
  }
}

void progress_meter::finish(std::size_t done) {
  if (terminal_ || done != drawn_) {
    draw(done);
  }
  if (terminal_) {
    out_ << '\n';
  }
  out_.flush();
}

void progress_meter::draw(std::size_t done) {
  drawn_ = done;
  double const share = total_ == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total_);
  double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  char figures[96];
  std::snprintf(figures, sizeof figures, "%3.0f%% %s: %zu of %zu, %.1f s", share * 100, what_.c_str(), done,
                total_, seconds);
  if (terminal_) {
    constexpr int width = 30;
    int const filled = static_cast<int>(share * width);
    out_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(width - filled), ' ') << "] " << figures << std::flush;
  } else {
    out_ << figures << '\n' << std::flush;
  }
}
