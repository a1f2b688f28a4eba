#include "programs/companion_rows.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <thread>

#include "programs/threaded_rows.hpp"
#include "shared/processor_pinning.hpp"
#include "techniques/timed_loop.hpp"
#include "workloads/agreement_check.hpp"
#include "workloads/benchmark_inputs.hpp"
#include "workloads/price_tape.hpp"

namespace {

// Google Benchmark's counters beside the time: prices per second from the iterations, MB/s from
// the characters of the texts parsed (without line ends). Each call of a row starts at the first
// text and takes them in turn (in whole passes, on several texts); the count is made after the
// timed loop has ended.
void count_throughput(benchmark::State& state, std::vector<text_range> const& texts, std::size_t characters) {
  auto const iterations = static_cast<std::size_t>(state.iterations());
  std::size_t bytes = iterations / texts.size() * characters;
  for (std::size_t i = 0, rest = iterations % texts.size(); i != rest; ++i) {
    bytes += texts[i].text().size();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

std::size_t characters_of(std::vector<text_range> const& texts) {
  std::size_t characters = 0;
  for (text_range const& text : texts) {
    characters += text.text().size();
  }
  return characters;
}

// Registers `row` on `texts` as "technique/input"; a non-empty `problem` makes it a skipped row
// that shows why. On several texts a repetition is whole passes over them (run_passes), so that
// every row parses each text as often as the others. The texts must outlive the run.
void register_row(technique const& row, std::string const& input, std::vector<text_range> const& texts,
                  std::string problem = {}) {
  std::string const name = std::string(row.name) + '/' + input;
  std::size_t const characters = characters_of(texts);
  benchmark::RegisterBenchmark(name.c_str(), [&row, &texts, characters, problem](benchmark::State& state) {
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    run_timed_loop(row, state, texts);
    count_throughput(state, texts, characters);
  });
}

}  // namespace

threaded_run plan_threads(bool threaded, bool pin, bool latency) {
  threaded_run threads;
  threads.latency = latency;
  if (!threaded) {
    return threads;
  }
  // No row asks for more threads than the processors this process may use: the machine's count,
  // unless an affinity (taskset, a container) gives it fewer.
  char const* counted_by = nullptr;
  unsigned const usable = usable_processors(&counted_by);
  unsigned const hardware = std::thread::hardware_concurrency();
  threads.counts = thread_counts(usable);
  threads.pin = pin && pinning_supported();
  std::cerr << "Threaded rows with";
  for (unsigned const n : threads.counts) {
    std::cerr << ' ' << n;
  }
  std::cerr << " threads: they stop at " << counted_by << ", " << usable
            << " (std::thread::hardware_concurrency() = " << hardware << ")"
            << (threads.pin ? "; each thread pinned to a processor of its own\n" : "; threads not pinned\n");
  if (pin && !threads.pin) {
    std::cerr << "--pin_threads is not supported here: threads not pinned\n";
  }
  benchmark::AddCustomContext("threads_hardware_concurrency", std::to_string(hardware));
  benchmark::AddCustomContext("threads_pinned", threads.pin ? "yes" : "no");
  return threads;
}

// The row of `row` on `input`: its one-thread row, or its threaded rows; or kept for the latency
// rows.
void register_rows_of(technique const& row, std::string const& input, std::vector<text_range> const& texts,
                      threaded_run const& threads, kept_inputs& kept) {
  if (threads.latency) {
    kept.latency_rows.push_back(&row);
  } else if (threads.counts.empty()) {
    register_row(row, input, texts);
  } else {
    register_threaded_row(row, input, texts, threads.counts, threads.pin);
  }
}

// Why a row that is not reentrant has no threaded rows but its one-thread one, written to
// standard error before the run and kept in the JSON context.
void say_not_reentrant(std::vector<technique> const& rows, std::string const& input,
                       threaded_run const& threads) {
  if (threads.counts.size() < 2) {
    return;
  }
  std::string said;
  for (technique const& row : rows) {
    if (row.not_reentrant != nullptr) {
      std::cerr << "No row " << row.name << '/' << input << "/threads:N for N > 1: not reentrant, "
                << row.not_reentrant << '\n';
      said += (said.empty() ? "" : "; ") + std::string(row.name) + ": " + row.not_reentrant;
    }
  }
  if (!said.empty()) {
    benchmark::AddCustomContext("threads_not_reentrant", said);
  }
}

// Every row on every built-in input, and on the tape every row that reads all of it. Every row
// must read each text to the reference's price, or it would time different work: on a built-in
// input a row that does not is a skipped row that says why; a row that cannot read every text of
// the tape gets no tape row, since timed on the texts it reads it would do less work than the
// others. Why is written to standard error and kept in the JSON context. With thread counts, the
// threaded rows instead, on the tape alone; so too the latency rows.
void register_built_in_rows(std::vector<technique> const& rows, technique const& reference, kept_inputs& kept,
                            threaded_run const& threads) {
  std::vector<benchmark_input> const inputs =
      threads.counts.empty() && !threads.latency ? make_benchmark_inputs() : std::vector<benchmark_input>();
  // Reserved, so that no store moves: a short text lives inside its store's string.
  kept.stores.reserve(inputs.size() + 1);
  kept.texts.reserve(inputs.size() + 1);
  for (benchmark_input const& input : inputs) {
    kept.stores.emplace_back(input.texts);
    kept.texts.push_back(kept.stores.back().ranges());
    agreement_check const check(reference, kept.texts.back());
    for (technique const& row : rows) {
      register_row(row, input.name, kept.texts.back(), check.first_disagreement(row));
    }
  }

  kept.stores.push_back(make_price_tape());
  kept.texts.push_back(kept.stores.back().ranges());
  agreement_check const check(reference, kept.texts.back());
  std::string left_out;
  for (technique const& row : rows) {
    std::string const problem = check.first_disagreement(row);
    if (problem.empty()) {
      register_rows_of(row, "tape", kept.texts.back(), threads, kept);
    } else {
      std::cerr << "No row " << row.name << "/tape: " << problem << '\n';
      left_out += (left_out.empty() ? "" : "; ") + std::string(row.name) + ": " + problem;
    }
  }
  if (!left_out.empty()) {
    benchmark::AddCustomContext("tape_left_out", left_out);
  }
  say_not_reentrant(rows, "tape", threads);
}

void register_empty_loop(std::vector<std::vector<text_range>> const& texts) {
  benchmark::RegisterBenchmark("empty_loop/sample", [&texts](benchmark::State& state) {
    char const* text = texts.front().front().first;
    for (auto _ : state) {
      benchmark::DoNotOptimize(text);
    }
  });
}

void warm_up(technique const& row, std::vector<text_range> const& texts) {
  auto const warm_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < warm_until) {
    for (std::size_t i = 0; i != std::min(texts.size(), mix_size); ++i) {
      answer const result = row.parse(texts[i]);
      benchmark::DoNotOptimize(result);
    }
  }
}
