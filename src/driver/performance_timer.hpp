#pragma once

#include <boost/throw_exception.hpp>
#include <cstdint>
#include <stdexcept>

#include "driver/performance_counter.hpp"

// A stopwatch: construction starts it, elapsed_seconds() reads the seconds since then. It reads
// the counter before it asks for the frequency, so the frequency query falls outside the interval.
// Failures throw std::runtime_error through boost::throw_exception, so they can also be caught as
// boost::exception.
//
// `Counter` supplies the static query_counter and query_frequency of system_performance_counter;
// tests put a counter that fails on demand in its place.
template <class Counter>
class basic_performance_timer {
 public:
  basic_performance_timer() {
    if (!Counter::query_counter(start_time)) {
      boost::throw_exception(std::runtime_error("Couldn't initialize start_time"));
    }
  }

  double elapsed_seconds() const {
    std::int64_t now;
    if (!Counter::query_counter(now)) {
      boost::throw_exception(std::runtime_error("Couldn't get current time"));
    }
    std::int64_t frequency;
    // A frequency that is not positive would make the quotient meaningless.
    if (!Counter::query_frequency(frequency) || frequency <= 0) {
      boost::throw_exception(std::runtime_error("Couldn't acquire frequency"));
    }
    // Two's-complement subtraction, without the undefined behaviour of a signed overflow.
    auto const counts =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(start_time));
    return static_cast<double>(counts) / static_cast<double>(frequency);
  }

 private:
  std::int64_t start_time;
};

using performance_timer = basic_performance_timer<system_performance_counter>;
