#include "programs/threaded_rows.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <time.h>
#endif

#include "shared/processor_pinning.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

// Tells the processor that this is a spin-wait, without giving up the core: a sleeping or
// yielding thread would start its next round late.
inline void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// The processor time this thread has used, in nanoseconds; 0 where it cannot be read. It grows
// only while the thread runs: a thread that waits for a core does not add to it.
std::int64_t thread_cpu_ns() {
#if defined(__linux__)
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0) {
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  }
#endif
  return 0;
}

// What one thread stamps in a round, on a cache line of its own so that no two threads write
// one line.
struct alignas(64) worker_stamps {
  clock_type::time_point start;
  clock_type::time_point finish;
  std::int64_t cpu_ns;  // processor time of the share
};

struct round_times {
  double seconds;        // from the release to the last finish
  double start_skew;     // last start minus first start
  double finish_spread;  // last finish minus first finish
  double cpu_seconds;    // processor time of all shares
};

// N threads, the calling one among them, that parse their stretches of the texts once per round.
class crew {
 public:
  crew(technique const& row, std::vector<text_range> const& texts, unsigned threads, bool pin)
      : texts_(texts), threads_(threads), stamps_(threads) {
    std::vector<int> const processors = pin ? allowed_processors() : std::vector<int>();
    if (!processors.empty()) {
      saved_affinity_.emplace();
      pin_calling_thread(processors[0]);
    }
    pass_ = row.make_thread_pass();
    workers_.reserve(threads - 1);
    for (unsigned i = 1; i < threads; ++i) {
      int const processor = processors.empty() ? -1 : processors[i % processors.size()];
      workers_.emplace_back([this, &row, i, processor] { work(row, i, processor); });
    }
    // Each thread makes its pass before the first round, outside the timing.
    while (ready_.load(std::memory_order_acquire) != threads - 1) {
      std::this_thread::yield();
    }
  }

  crew(crew const&) = delete;
  crew& operator=(crew const&) = delete;

  ~crew() {
    stop_.store(true, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
    for (std::thread& worker : workers_) {
      worker.join();
    }
  }

  round_times round() {
    done_.store(0, std::memory_order_relaxed);
    clock_type::time_point const release = clock_type::now();
    generation_.fetch_add(1, std::memory_order_release);
    parse_share(0, pass_);
    while (done_.load(std::memory_order_acquire) != threads_ - 1) {
      spin_pause();
    }
    auto [first_start, last_start] = std::minmax_element(
        stamps_.begin(), stamps_.end(), [](auto const& a, auto const& b) { return a.start < b.start; });
    auto [first_finish, last_finish] = std::minmax_element(
        stamps_.begin(), stamps_.end(), [](auto const& a, auto const& b) { return a.finish < b.finish; });
    std::int64_t cpu_ns = 0;
    for (worker_stamps const& stamps : stamps_) {
      cpu_ns += stamps.cpu_ns;
    }
    using seconds = std::chrono::duration<double>;
    return {seconds(last_finish->finish - release).count(),
            seconds(last_start->start - first_start->start).count(),
            seconds(last_finish->finish - first_finish->finish).count(), static_cast<double>(cpu_ns) * 1e-9};
  }

 private:
  void parse_share(unsigned index, thread_pass& pass) {
    stretch const share = share_of(texts_.size(), threads_, index);
    text_range const* const first = texts_.data() + share.first;
    text_range const* const last = texts_.data() + share.last;
    worker_stamps& stamps = stamps_[index];
    // The processor clock is read outside the stamps, so that its two reads (a system call each,
    // about a microsecond together) fall outside the share's time, if not outside the round's.
    std::int64_t const cpu_before = thread_cpu_ns();
    stamps.start = clock_type::now();
    pass(first, last);
    stamps.finish = clock_type::now();
    stamps.cpu_ns = thread_cpu_ns() - cpu_before;
  }

  void work(technique const& row, unsigned index, int processor) {
    if (processor >= 0) {
      pin_calling_thread(processor);
    }
    // Made here, so that the thread's parser lives in memory this thread allocated.
    thread_pass pass = row.make_thread_pass();
    std::uint64_t seen = generation_.load(std::memory_order_acquire);
    ready_.fetch_add(1, std::memory_order_release);
    for (;;) {
      std::uint64_t now_seen = 0;
      while ((now_seen = generation_.load(std::memory_order_acquire)) == seen) {
        spin_pause();
      }
      seen = now_seen;
      if (stop_.load(std::memory_order_relaxed)) {
        return;
      }
      parse_share(index, pass);
      done_.fetch_add(1, std::memory_order_release);
    }
  }

  std::vector<text_range> const& texts_;
  unsigned const threads_;
  std::vector<worker_stamps> stamps_;
  thread_pass pass_;
  std::vector<std::thread> workers_;
  // Each on a line of its own: the workers spin on the generation while others count done.
  alignas(64) std::atomic<std::uint64_t> generation_{0};
  alignas(64) std::atomic<unsigned> done_{0};
  alignas(64) std::atomic<unsigned> ready_{0};
  std::atomic<bool> stop_{false};
#if defined(__linux__)
  std::optional<saved_affinity> saved_affinity_;  // the calling thread's, while it is pinned
#endif
};

std::size_t characters_of(std::vector<text_range> const& texts) {
  std::size_t characters = 0;
  for (text_range const& text : texts) {
    characters += text.text().size();
  }
  return characters;
}

}  // namespace

std::vector<unsigned> thread_counts(unsigned hardware) {
  std::vector<unsigned> counts;
  for (unsigned const count : {1u, 2u, 4u, 8u, hardware}) {
    if (count >= 1 && count <= std::max(hardware, 1u) &&
        std::find(counts.begin(), counts.end(), count) == counts.end()) {
      counts.push_back(count);
    }
  }
  std::sort(counts.begin(), counts.end());
  return counts;
}

stretch share_of(std::size_t size, unsigned threads, unsigned index) {
  return {size * index / threads, size * (index + 1) / threads};
}

void register_threaded_row(technique const& row, std::string const& input,
                           std::vector<text_range> const& texts, std::vector<unsigned> const& counts,
                           bool pin) {
  std::size_t const characters = characters_of(texts);
  for (unsigned const threads : counts) {
    if (threads > 1 && row.not_reentrant != nullptr) {
      break;
    }
    std::string const name = std::string(row.name) + '/' + input + "/threads:" + std::to_string(threads);
    benchmark::RegisterBenchmark(name.c_str(), [&row, &texts, threads, pin,
                                                characters](benchmark::State& state) {
      crew team(row, texts, threads, pin);
      double start_skew = 0;
      double finish_spread = 0;
      double cpu_seconds = 0;
      for (auto _ : state) {
        round_times const times = team.round();
        state.SetIterationTime(times.seconds);
        start_skew = std::max(start_skew, times.start_skew);
        finish_spread = std::max(finish_spread, times.finish_spread);
        cpu_seconds += times.cpu_seconds;
      }
      auto const rounds = static_cast<std::int64_t>(state.iterations());
      state.SetItemsProcessed(rounds * static_cast<std::int64_t>(texts.size()));
      state.SetBytesProcessed(rounds * static_cast<std::int64_t>(characters));
      // Beside the console's Time, which is the round's, not a price's.
      state.SetLabel("Time per round of " + std::to_string(texts.size()) + " prices");
      state.counters["start_skew_us"] = start_skew * 1e6;
      state.counters["finish_spread_us"] = finish_spread * 1e6;
      // Processor time per price, summed over the threads: it grows
      // with N when threads contend for shared state, not when
      // they wait for a core another process holds.
      state.counters["cpu_ns_per_price"] =
          cpu_seconds * 1e9 / static_cast<double>(rounds * static_cast<std::int64_t>(texts.size()));
    })->UseManualTime();
  }
}
