#pragma once

#include <cstdint>

// The platform's high-resolution counter: a count and the number of counts per second. Both
// return false when the platform cannot deliver the value. On Windows these are KERNEL32's
// QueryPerformanceCounter and QueryPerformanceFrequency; elsewhere the monotonic clock in
// nanoseconds stands in for them.
struct system_performance_counter {
  static bool query_counter(std::int64_t& count) noexcept;
  static bool query_frequency(std::int64_t& frequency) noexcept;
};
