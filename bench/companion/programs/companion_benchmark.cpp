// Per-parse costs of the four parser entries and of the baselines a user could pick instead, on
// several inputs, with medians and the coefficient of variation over repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "workloads/benchmark_inputs.hpp"
#include "price/expression/price_grammar.hpp"
#include "price/price.hpp"
#include "programs/latency_rows.hpp"
#include "programs/threaded_rows.hpp"
#include "shared/build_context.hpp"
#include "shared/processor_pinning.hpp"
#include "shared/program_options.hpp"
#include "workloads/price_file.hpp"
#include "workloads/price_tape.hpp"
#include "workloads/progress_meter.hpp"
#include "workloads/tally_lines.hpp"
#include "techniques/techniques.hpp"
#include "workloads/agreement_check.hpp"
#include "workloads/tally_json.hpp"
#include "workloads/tally_table.hpp"
#include "workloads/text_agreement.hpp"
#include "workloads/text_store.hpp"

namespace {

// --help: the options of this program, then the library's.
void print_help() {
  std::cout << "price_companion_benchmark: what one price parse costs, technique by technique.\n"
               "\n"
               "Options of this program:\n"
               "  --prices=FILE     time every technique on the texts of FILE, one a line, instead of\n"
               "                    the built-in inputs (rows technique/file); a repetition parses\n"
               "                    every text of FILE (or of the sample) in whole passes\n"
               "  --sample=N        with --prices: read FILE in one pass keeping N of its lines, drawn\n"
               "                    uniformly (seeded: every run draws the same ones); the check and\n"
               "                    the rows run on those, for a file larger than memory\n"
               "  --tally_out=OUT   with --prices: also write the table of what each technique makes\n"
               "                    of FILE's texts, printed before the run, to OUT as JSON, with every\n"
               "                    line a technique reads otherwise than the reference\n"
               "  --threads         run only the threaded rows: the tape (or FILE) parsed by 1, 2, 4,\n"
               "                    8 and all of the machine's threads at once\n"
               "                    (technique/tape/threads:N; Time is per round, one pass over all\n"
               "                    the texts); without it, only the one-thread rows run\n"
               "  --pin_threads     with --threads: thread i of a row runs on the i-th processor that\n"
               "                    the process may use (pthread_setaffinity_np)\n"
               "  --latency         instead of the library's rows, time every parse on its own over the\n"
               "                    tape (or FILE), one thread pinned to one processor, and print the\n"
               "                    percentiles of each technique and of the timer alone, in ns\n"
               "  --latency_out=OUT with --latency: also write them to OUT as JSON\n"
               "  --latency_parses=N with --latency: at least N parses a technique (default 1000000),\n"
               "                    in whole passes over the texts\n"
               "\n"
               "Google Benchmark's options (this program defaults to --benchmark_repetitions=10\n"
               "--benchmark_min_time=0.2 --benchmark_display_aggregates_only=true):\n";
  benchmark::PrintDefaultHelp();
}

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
    if (texts.size() == 1) {
      row.run(state, texts);
    } else {
      row.run_passes(state, texts);
    }
    count_throughput(state, texts, characters);
  });
}

// The rows of every technique, made anew: each thread of the start-up check has parsers of its own.
using grammar_maker = std::function<std::vector<technique>()>;

// The texts of the registered rows, kept until the run ends: the rows refer to them.
struct kept_inputs {
  std::vector<text_store> stores;
  std::vector<std::vector<text_range>> texts;
  std::vector<technique const*> latency_rows;  // the rows that read every text of the last input
};

// The thread counts of the threaded rows, and whether their threads are pinned; or, with
// `latency`, no rows of the library's but the latency rows, on the tape or the file alone.
struct threaded_run {
  std::vector<unsigned> counts;  // empty: the one-thread rows
  bool pin = false;
  bool latency = false;
};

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
void say_not_reentrant(std::vector<technique> const& rows, std::string const& input, threaded_run const& threads) {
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

// What --prices asks for: the file, a sample of it, and where the tally goes.
struct file_run {
  std::string path;
  std::optional<std::size_t> sample;
  std::optional<std::string> tally_out;
  grammar_maker make_grammar_rows;
};

// Every row on the texts of the file (or of the sample of it) that every row reads to the same
// price, after a report of what each row makes of them, also written as JSON to the tally file
// when given. The check is spread over the machine's cores, with its progress on standard
// error. False, after saying why, when there is nothing to time: the file cannot be read, holds
// no text, or no text that all rows read alike; or when the JSON cannot be written.
bool register_file_rows(std::vector<technique> const& rows, file_run const& run, kept_inputs& kept,
                        threaded_run const& threads) {
  std::string const& path = run.path;
  std::uint64_t texts_in_file = 0;
  try {
    if (run.sample) {
      price_sample sample = read_price_sample(path, *run.sample, price_sample_seed);
      texts_in_file = sample.texts_in_file;
      kept.stores.push_back(std::move(sample.texts));
    } else {
      kept.stores.push_back(read_price_file(path));
      texts_in_file = kept.stores.back().size();
    }
  } catch (price_file_error const& error) {
    std::cerr << "price_companion_benchmark: " << error.what() << '\n';
    return false;
  }
  text_store& store = kept.stores.back();
  if (texts_in_file > store.size()) {
    std::cerr << "A sample of " << store.size() << " of the " << texts_in_file << " texts of \"" << path
              << "\", drawn uniformly (seed " << price_sample_seed << "); the check and every row run on it.\n";
    benchmark::AddCustomContext("prices_file_sample",
                                std::to_string(store.size()) + " of " + std::to_string(texts_in_file) +
                                    " texts, seed " + std::to_string(price_sample_seed));
  }
  std::size_t const reference =
      static_cast<std::size_t>(&technique_named(rows, "parse_spirit_quick_new") - rows.data());

  unsigned const cores = std::max(1u, std::thread::hardware_concurrency());
  progress_meter meter(std::cerr, isatty(STDERR_FILENO) == 1,
                       "texts checked against " + std::string(rows[reference].name) + " on " + std::to_string(cores) +
                           (cores == 1 ? " core" : " cores"),
                       store.size());
  tally_spread spread;
  spread.threads = cores;
  spread.make = run.make_grammar_rows;
  spread.progress = [&meter](std::size_t checked) { meter.update(checked); };
  text_agreement agreement = tally_agreement(rows, reference, store.take_ranges(), spread);
  meter.finish(agreement.texts);

  print_agreement(std::cerr, rows, reference, agreement);
  line_numbering const lines = [&store](std::size_t index) { return store.line(index); };
  print_findings(std::cerr, path, rows, agreement, lines);
  if (run.tally_out) {
    std::ofstream out(*run.tally_out, std::ios::binary);
    write_agreement_json(out, path, rows, reference, agreement, lines, texts_in_file);
    out.close();
    if (!out) {
      std::cerr << "price_companion_benchmark: cannot write the tally to \"" << *run.tally_out << "\"\n";
      return false;
    }
  }
  if (agreement.common.empty()) {
    std::cerr << "price_companion_benchmark: no text of \"" << path
              << "\" is read to the same price by every technique: nothing to time\n";
    return false;
  }
  benchmark::AddCustomContext("prices_file", path);
  benchmark::AddCustomContext("prices_file_texts", std::to_string(agreement.texts));
  benchmark::AddCustomContext("prices_file_texts_timed", std::to_string(agreement.common.size()));
  kept.texts.push_back(std::move(agreement.common));
  for (technique const& row : rows) {
    register_rows_of(row, "file", kept.texts.back(), threads, kept);
  }
  say_not_reentrant(rows, "file", threads);
  return true;
}

// The combinations of options that --latency refuses, or of its own options without it; the
// message, or empty when there is none. Checked before anything is read or timed.
std::string latency_option_problem(std::vector<char*> const& given, bool latency, bool has_latency_out,
                                   bool has_latency_parses, bool threaded, bool pin) {
  for (std::size_t i = 1; i < given.size(); ++i) {
    std::string_view const argument(given[i]);
    if (argument.rfind("--latency=", 0) == 0) {
      return "--latency takes no value";
    }
    if (argument.rfind("--latency", 0) == 0 && argument != "--latency" && argument.rfind("--latency_out=", 0) != 0 &&
        argument.rfind("--latency_parses=", 0) != 0) {
      return "unknown option " + std::string(argument) +
             " (the latency rows have --latency, --latency_out=OUT and --latency_parses=N)";
    }
  }
  if (has_latency_out && !latency) {
    return "--latency_out goes with --latency";
  }
  if (has_latency_parses && !latency) {
    return "--latency_parses goes with --latency";
  }
  if (!latency) {
    return {};
  }
  if (threaded || pin) {
    return std::string("--latency times one thread, pinned by itself; it does not go with ") +
           (threaded ? "--threads" : "--pin_threads");
  }
  if (has_option(given, "--benchmark_")) {
    return "--latency times every parse itself and takes none of Google Benchmark's options "
           "(--benchmark_...); write its JSON with --latency_out=OUT";
  }
  return {};
}

// The record of where and when the latency rows were taken, for their JSON.
std::vector<std::pair<std::string, std::string>> latency_context(std::optional<std::string> const& prices_file) {
  std::vector<std::pair<std::string, std::string>> context;
  std::time_t const now = std::time(nullptr);
  char date[32] = "";
  if (std::tm const* utc = std::gmtime(&now)) {
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", utc);
  }
  context.emplace_back("date", date);
#if defined(__linux__)
  double load[3] = {};
  if (getloadavg(load, 3) == 3) {
    char loads[64];
    std::snprintf(loads, sizeof loads, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    context.emplace_back("load_avg", loads);
  }
#endif
  context.emplace_back("hardware_concurrency", std::to_string(std::thread::hardware_concurrency()));
  for (auto const& entry : build_context()) {
    context.push_back(entry);
  }
  if (prices_file) {
    context.emplace_back("prices_file", *prices_file);
  }
  return context;
}

// The latency rows on the texts of the last input, the console table on standard output and,
// when asked, the JSON to `out`. False when the JSON cannot be written.
bool run_latency_rows(kept_inputs const& inputs, std::size_t parses, int processor,
                      std::optional<std::string> const& prices_file, std::optional<std::string> const& latency_out,
                      std::ofstream& out) {
  std::vector<technique> chosen;
  for (technique const* row : inputs.latency_rows) {
    chosen.push_back(*row);
  }
  std::vector<text_range> const& texts = inputs.texts.back();
  // Taken before the run, so that the load is the one the rows met at their start.
  std::vector<std::pair<std::string, std::string>> const context = latency_context(prices_file);
  latency_run const run =
      run_latency(chosen, texts, prices_file ? "file" : "tape", latency_passes(texts.size(), parses), processor);
  print_latency(std::cout, run);
  if (latency_out) {
    write_latency_json(out, run, context);
    out.close();
    if (!out) {
      std::cerr << "price_companion_benchmark: cannot write the latency to \"" << *latency_out << "\"\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Repetitions by default, so that every row has a median and a coefficient of variation (the
  // library's "cv"); the console shows only the aggregates, a --benchmark_out file keeps every
  // repetition for compare.py's U test. --prices=FILE, --sample=N, --tally_out=OUT, --threads and
  // --pin_threads are ours and taken out before the library sees the arguments, which it would
  // reject.
  std::vector<char*> arguments(argv, argv + argc);
  bool const threaded = take_flag(arguments, "--threads");
  bool const pin = take_flag(arguments, "--pin_threads");
  bool const latency = take_flag(arguments, "--latency");
  std::optional<std::string> prices_file;
  file_run file;
  std::optional<std::string> latency_out;
  // A million parses a row at least by default, so that p99.9 stands on a thousand of them.
  std::size_t latency_parses = 1000000;
  bool has_latency_parses = false;
  try {
    prices_file = take_prices_option(arguments);
    file.tally_out = take_file_option(arguments, "--tally_out");
    file.sample = take_sample_option(arguments);
    if (file.tally_out) {
      check_output_folder("--tally_out", *file.tally_out);
    }
    latency_out = take_file_option(arguments, "--latency_out");
    if (std::optional<std::size_t> const parses = take_latency_parses(arguments)) {
      latency_parses = *parses;
      has_latency_parses = true;
    }
  } catch (option_error const& error) {
    std::cerr << "price_companion_benchmark: " << error.what() << '\n';
    return 1;
  }
  if (file.tally_out && !prices_file) {
    std::cerr << "price_companion_benchmark: --tally_out goes with --prices\n";
    return 1;
  }
  if (file.sample && !prices_file) {
    std::cerr << "price_companion_benchmark: --sample goes with --prices\n";
    return 1;
  }
  std::string const latency_problem =
      latency_option_problem(std::vector<char*>(argv, argv + argc), latency, latency_out.has_value(), has_latency_parses, threaded, pin);
  if (!latency_problem.empty()) {
    std::cerr << "price_companion_benchmark: " << latency_problem << '\n';
    return 1;
  }
  // Opened before the run, so that a path that cannot be written fails at once, not after it.
  std::ofstream latency_file;
  if (latency_out) {
    latency_file.open(*latency_out, std::ios::binary);
    if (!latency_file) {
      std::cerr << "price_companion_benchmark: cannot write the latency to \"" << *latency_out << "\"\n";
      return 1;
    }
  }
  std::string repetitions = "--benchmark_repetitions=10";
  std::string min_time = "--benchmark_min_time=0.2";
  std::string display = "--benchmark_display_aggregates_only=true";
  if (!has_option(arguments, "--benchmark_repetitions")) {
    arguments.push_back(repetitions.data());
  }
  if (!has_option(arguments, "--benchmark_min_time")) {
    arguments.push_back(min_time.data());
  }
  if (!has_option(arguments, "--benchmark_display_aggregates_only") &&
      !has_option(arguments, "--benchmark_report_aggregates_only")) {
    arguments.push_back(display.data());
  }
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&count, arguments.data(), print_help);
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
    return 1;
  }

  for (auto const& [name, value] : build_context()) {
    benchmark::AddCustomContext(name, value);
  }

  // Built once, before any row, as the driver builds it before its loop.
  auto const grammar = std::make_unique<price_grammar const>();
  std::vector<technique> const rows = make_techniques(*grammar);
  technique const& quick_new = technique_named(rows, "parse_spirit_quick_new");

  threaded_run threads;
  threads.latency = latency;
  if (threaded) {
    // The machine's count as the library reports it; no row asks for more threads than that.
    unsigned const hardware = std::thread::hardware_concurrency();
    threads.counts = thread_counts(hardware);
    threads.pin = pin && pinning_supported();
    std::cerr << "Threaded rows with";
    for (unsigned const n : threads.counts) {
      std::cerr << ' ' << n;
    }
    std::cerr << " threads: they stop at the machine's count, std::thread::hardware_concurrency() = " << hardware
              << (threads.pin ? "; each thread pinned to a processor of its own\n" : "; threads not pinned\n");
    if (pin && !threads.pin) {
      std::cerr << "--pin_threads is not supported here: threads not pinned\n";
    }
    benchmark::AddCustomContext("threads_hardware_concurrency", std::to_string(hardware));
    benchmark::AddCustomContext("threads_pinned", threads.pin ? "yes" : "no");
  } else if (pin) {
    std::cerr << "price_companion_benchmark: --pin_threads goes with --threads\n";
    return 1;
  }

  // The registered rows refer to these until the run ends.
  kept_inputs inputs;
  if (!prices_file) {
    register_built_in_rows(rows, quick_new, inputs, threads);
  } else {
    file.path = *prices_file;
    file.make_grammar_rows = [&grammar] { return make_techniques(*grammar); };
    if (!register_file_rows(rows, file, inputs, threads)) {
      return 1;
    }
  }
  std::vector<std::vector<text_range>> const& texts = inputs.texts;

  // What the timing loop itself costs, to show that the library's own code is not in it.
  if (!threaded && !latency) {
    benchmark::RegisterBenchmark("empty_loop/sample", [&texts](benchmark::State& state) {
      char const* text = texts.front().front().first;
      for (auto _ : state) {
        benchmark::DoNotOptimize(text);
      }
    });
  }

  // The latency rows' one thread is pinned before the warm-up, so that it warms their processor.
  int const latency_processor = latency ? pin_to_one_processor() : -1;

  // The first row would otherwise be measured on a cold processor: on our machines it came out
  // twice as slow as the same row measured later. Half a second of parsing first, on at most a
  // mix's worth of texts, so that the clock is looked at often.
  std::vector<text_range> const& warm_texts = texts.back();
  auto const warm_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < warm_until) {
    for (std::size_t i = 0; i != std::min(warm_texts.size(), mix_size); ++i) {
      answer const result = quick_new.parse(warm_texts[i]);
      benchmark::DoNotOptimize(result);
    }
  }

  if (latency) {
    return run_latency_rows(inputs, latency_parses, latency_processor, prices_file, latency_out, latency_file) ? 0
                                                                                                          : 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
