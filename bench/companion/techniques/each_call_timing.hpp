#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "price/price.hpp"
#include "techniques/measured_call.hpp"
#include "workloads/text_store.hpp"

// The clock that times a single call: monotonic, in nanoseconds. On Linux its now() is read
// through the vDSO without a system call.
using each_call_clock = std::chrono::steady_clock;

// Times `call` on each text of [first, last) on its own: a clock read before and after the
// call, nothing else between them but measured_call (the call and its results handed to
// DoNotOptimize, as in every timing loop), and the difference in nanoseconds written to
// `nanoseconds[i]` once the second read is done. The clock reads are calls the compiler cannot
// see into, so the text's loads cannot be hoisted above the first and the results must exist
// before the second. Returns the price last stored, read once the loop is over, so that a test
// can tell which texts it took.
template <class Call>
price time_each_call(text_range const* first, text_range const* last, Call const& call,
                     std::int64_t* nanoseconds) {
  price result = 0;
  for (; first != last; ++first) {
    auto const start = each_call_clock::now();
    measured_call(call, *first, result);
    auto const stop = each_call_clock::now();
    *nanoseconds++ = std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count();
  }
  return result;
}
