#pragma once

#include <benchmark/benchmark.h>

#include "price/price.hpp"
#include "workloads/text_store.hpp"

// One measured call and its results through DoNotOptimize: the body of every timing loop, the
// library's rows and the latency rows' alike. `call` is a row's call adapter (techniques.cpp):
// call(text, result) stores a price in `result` and returns what goes to DoNotOptimize with it.
template <class Call>
inline BENCHMARK_ALWAYS_INLINE void measured_call(Call const& call, text_range const& text, price& result) {
  auto const parsed = call(text, result);
  benchmark::DoNotOptimize(parsed);
  benchmark::DoNotOptimize(result);
}
