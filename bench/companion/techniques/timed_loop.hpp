#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "price/price.hpp"
#include "techniques/techniques.hpp"
#include "workloads/text_store.hpp"

// The loop a row is timed in on `texts`, for the benchmark and the instruction counts alike: on
// one text, `run` on it alone (no indexing); on several, whole passes over them (`run_passes`),
// so that every row parses each text as often as the others. Returns the price last stored.
inline price run_timed_loop(technique const& row, benchmark::State& state,
                            std::vector<text_range> const& texts) {
  return texts.size() == 1 ? row.run(state, texts) : row.run_passes(state, texts);
}
