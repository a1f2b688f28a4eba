#include "programs/latency_run.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>
#include <utility>
#include <vector>

#include "programs/latency_rows.hpp"
#include "shared/build_context.hpp"

namespace {

// The record of where and when the latency rows were taken, for their JSON.
std::vector<std::pair<std::string, std::string>> latency_context(
    std::optional<std::string> const& prices_file) {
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

}  // namespace

// The latency rows on the texts of the last input, the console table on standard output and,
// when asked, the JSON to `out`. False when the JSON cannot be written.
bool run_latency_rows(kept_inputs const& inputs, std::size_t parses, int processor,
                      std::optional<std::string> const& prices_file,
                      std::optional<std::string> const& latency_out, std::ofstream& out) {
  std::vector<technique> chosen;
  for (technique const* row : inputs.latency_rows) {
    chosen.push_back(*row);
  }
  std::vector<text_range> const& texts = inputs.texts.back();
  // Taken before the run, so that the load is the one the rows met at their start.
  std::vector<std::pair<std::string, std::string>> const context = latency_context(prices_file);
  latency_run const run = run_latency(chosen, texts, prices_file ? "file" : "tape",
                                      latency_passes(texts.size(), parses), processor);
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
