#include "programs/latency_rows.hpp"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <utility>

#include "shared/json_writer.hpp"
#include "techniques/each_call_timing.hpp"

namespace {

// The clock alone: the same loop as a row's, the same results through DoNotOptimize, no parse.
struct no_parse {
  char const* operator()(text_range const& text, price&) const { return text.first; }
};

// The warm-up before each row: the caches, the branch predictors and the allocator's free lists
// see the row's code and the first texts before its figures are kept.
constexpr std::size_t warm_up_texts = 10000;

// Times `time_each` on every text, `passes` times over, into `samples`, after a warm-up.
template <class Time>
void time_all(std::vector<text_range> const& texts, std::size_t passes, std::vector<std::int64_t>& samples,
              Time const& time_each) {
  samples.resize(texts.size() * passes);
  text_range const* const first = texts.data();
  time_each(first, first + std::min(texts.size(), warm_up_texts), samples.data());
  for (std::size_t pass = 0; pass != passes; ++pass) {
    time_each(first, first + texts.size(), samples.data() + pass * texts.size());
  }
}

std::vector<std::int64_t> clock_alone(std::vector<text_range> const& texts, std::size_t passes) {
  std::vector<std::int64_t> samples;
  time_all(texts, passes, samples,
           [](text_range const* first, text_range const* last, std::int64_t* nanoseconds) {
             time_each_call(first, last, no_parse(), nanoseconds);
           });
  return samples;
}

// "p50", "p99.9", ..., "max": the name of a fraction in the JSON.
std::string fraction_name(double q) {
  if (q == 1.0) {
    return "max";
  }
  std::ostringstream name;
  name << 'p' << q * 100;
  return name.str();
}

void write_fractions(json_writer& json, latency_row const& row) {
  using layout = json_writer::layout;
  json.object(layout::one_line)
      .field("name", row.name)
      .field("samples", row.samples)
      .key("ns")
      .object(layout::one_line);
  for (std::size_t i = 0; i != latency_fraction_count; ++i) {
    json.field(fraction_name(latency_fractions[i]), row.at[i]);
  }
  json.end().end();
}

// The index in latency_fractions of `q`, one of the five the table shows.
std::size_t fraction_index(double q) {
  return static_cast<std::size_t>(std::find(std::begin(latency_fractions), std::end(latency_fractions), q) -
                                  std::begin(latency_fractions));
}

}  // namespace

std::int64_t nearest_rank(std::vector<std::int64_t> const& sorted, double q) {
  auto const size = static_cast<double>(sorted.size());
  auto rank = static_cast<std::size_t>(std::ceil(q * size));
  rank = std::min(std::max<std::size_t>(rank, 1), sorted.size());
  return sorted[rank - 1];
}

latency_row summarize_latency(std::string name, std::vector<std::int64_t>& samples, std::int64_t timer_cost) {
  std::sort(samples.begin(), samples.end());
  latency_row row;
  row.name = std::move(name);
  row.samples = samples.size();
  for (std::size_t i = 0; i != latency_fraction_count; ++i) {
    row.at[i] = std::max<std::int64_t>(nearest_rank(samples, latency_fractions[i]) - timer_cost, 0);
  }
  return row;
}

std::size_t latency_passes(std::size_t texts, std::size_t minimum_samples) {
  if (texts == 0) {
    return 1;
  }
  return std::max<std::size_t>((minimum_samples + texts - 1) / texts, 1);
}

latency_run run_latency(std::vector<technique> const& rows, std::vector<text_range> const& texts,
                        std::string input, std::size_t passes, int processor) {
  latency_run run;
  run.input = std::move(input);
  run.texts = texts.size();
  run.passes = passes;
  run.processor = processor;

  std::vector<std::int64_t> samples = clock_alone(texts, passes);
  run.timer = summarize_latency("timer alone", samples, 0);
  run.timer_cost = run.timer.at[0];

  for (technique const& row : rows) {
    time_all(texts, passes, samples, row.time_each);
    run.rows.push_back(summarize_latency(row.name, samples, run.timer_cost));
  }

  samples = clock_alone(texts, passes);
  run.timer_cost_after = summarize_latency("", samples, 0).at[0];
  return run;
}

void print_latency(std::ostream& out, latency_run const& run) {
  out << "Latency of one parse in ns, " << run.texts * run.passes << " parses a row (" << run.passes
      << (run.passes == 1 ? " pass" : " passes") << " over the " << run.texts << " texts of the " << run.input
      << "), " << (run.processor >= 0 ? "pinned to processor " + std::to_string(run.processor) : "not pinned")
      << ".\nThe timer's own cost, the median of the timer alone (" << run.timer_cost << " ns; "
      << run.timer_cost_after << " ns after the last row), is taken off every row but the timer's.\n";
  static constexpr double shown[] = {0.5, 0.9, 0.99, 0.999, 1.0};
  std::size_t width = 26;
  for (latency_row const& row : run.rows) {
    width = std::max(width, row.name.size() + 2);
  }
  out << std::left << std::setw(static_cast<int>(width)) << "Technique" << std::right;
  for (char const* heading : {"p50", "p90", "p99", "p99.9", "max"}) {
    out << std::setw(10) << heading;
  }
  out << '\n';
  auto const line = [&](latency_row const& row, std::string const& label) {
    out << std::left << std::setw(static_cast<int>(width)) << label << std::right;
    for (double const q : shown) {
      out << std::setw(10) << row.at[fraction_index(q)];
    }
    out << '\n';
  };
  line(run.timer, "timer alone (nothing off)");
  for (latency_row const& row : run.rows) {
    line(row, row.name);
  }
}

void write_latency_json(std::ostream& out, latency_run const& run,
                        std::vector<std::pair<std::string, std::string>> const& context) {
  json_writer json(out);
  json.object().key("context").object();
  for (auto const& [name, value] : context) {
    json.field(name, value);
  }
  json.field("input", run.input)
      .field("texts", run.texts)
      .field("passes", run.passes)
      .field("pinned_processor", run.processor)
      .field("clock", "std::chrono::steady_clock")
      .field("timer_cost_ns", run.timer_cost)
      .field("timer_cost_after_ns", run.timer_cost_after)
      .end()
      .key("timer");
  write_fractions(json, run.timer);
  json.key("rows").array();
  for (latency_row const& row : run.rows) {
    write_fractions(json, row);
  }
  json.end().end();
}
