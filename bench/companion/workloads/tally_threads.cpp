#include "workloads/tally_threads.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

checked_chunks check_on_threads(std::vector<technique> const& techniques, std::size_t reference,
                                std::vector<text_range> const& texts, tally_spread const& spread) {
  std::size_t const chunks = chunk_count(texts.size());
  std::vector<std::size_t> serial_rows;
  for (std::size_t i = 0; i != techniques.size(); ++i) {
    if (techniques[i].not_reentrant != nullptr) {
      serial_rows.push_back(i);
    }
  }
  unsigned const threads =
      std::max(1u, std::min<unsigned>(spread.make ? spread.threads : 1u,
                                      static_cast<unsigned>(std::max<std::size_t>(chunks, 1))));
  checked_chunks checked{
      std::vector<chunk_result>(chunks),
      std::vector<std::vector<chunk_result>>(serial_rows.size(), std::vector<chunk_result>(chunks)),
      std::vector<std::vector<technique_tally>>(threads, std::vector<technique_tally>(techniques.size()))};
  std::atomic<std::size_t> next_chunk{0};
  std::atomic<std::size_t> next_serial{0};
  std::atomic<std::size_t> texts_checked{0};  // a part of a chunk counting as its share
  std::atomic<unsigned> running{threads};
  std::vector<std::exception_ptr> failures(threads);
  std::size_t const parts = 1 + serial_rows.size();

  auto const work = [&](unsigned index) {
    try {
      std::vector<technique> own;
      if (index != 0) {
        own = spread.make();
      }
      std::vector<technique> const& rows = index == 0 ? techniques : own;
      std::vector<technique_tally>& tallies = checked.tallies[index];
      for (std::size_t row = next_serial++; row < serial_rows.size(); row = next_serial++) {
        for (std::size_t chunk = 0; chunk != chunks; ++chunk) {
          chunk_span const span = chunk_at(chunk, texts.size());
          checked.serial[row][chunk] = check_chunk(rows, reference, texts, span, tallies, serial_rows[row]);
          texts_checked += (span.last - span.first) / parts;
        }
      }
      for (std::size_t chunk = next_chunk++; chunk < chunks; chunk = next_chunk++) {
        chunk_span const span = chunk_at(chunk, texts.size());
        checked.reentrant[chunk] = check_chunk(rows, reference, texts, span, tallies, reentrant_part);
        texts_checked += (span.last - span.first) / parts;
      }
    } catch (...) {
      failures[index] = std::current_exception();
      next_chunk = chunks;
      next_serial = serial_rows.size();
    }
    --running;
  };

  std::vector<std::thread> workers;
  for (unsigned i = 1; i < threads; ++i) {
    workers.emplace_back(work, i);
  }
  if (spread.progress && threads > 1) {
    // The calling thread reports while the others check; with one thread it checks itself.
    std::thread first(work, 0u);
    while (running.load() != 0) {
      spread.progress(std::min(texts_checked.load(), texts.size()));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    first.join();
  } else {
    work(0);
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  for (std::exception_ptr const& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
  if (spread.progress) {
    spread.progress(texts.size());
  }
  return checked;
}
