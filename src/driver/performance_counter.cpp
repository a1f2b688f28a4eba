#include "driver/performance_counter.hpp"

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

bool system_performance_counter::query_counter(std::int64_t& count) noexcept {
  LARGE_INTEGER value;
  if (QueryPerformanceCounter(&value) == 0) {
    return false;
  }
  count = value.QuadPart;
  return true;
}

bool system_performance_counter::query_frequency(std::int64_t& frequency) noexcept {
  LARGE_INTEGER value;
  if (QueryPerformanceFrequency(&value) == 0) {
    return false;
  }
  frequency = value.QuadPart;
  return true;
}

#else

#include <time.h>

namespace {
constexpr std::int64_t nanoseconds_per_second = 1000000000;
}

bool system_performance_counter::query_counter(std::int64_t& count) noexcept {
  timespec now;
  // A count of nanoseconds beyond 2^63 (292 years of uptime) would overflow: report a failure.
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0 || now.tv_sec < 0 ||
      now.tv_sec > (INT64_MAX - (nanoseconds_per_second - 1)) / nanoseconds_per_second) {
    return false;
  }
  count = static_cast<std::int64_t>(now.tv_sec) * nanoseconds_per_second + now.tv_nsec;
  return true;
}

bool system_performance_counter::query_frequency(std::int64_t& frequency) noexcept {
  frequency = nanoseconds_per_second;
  return true;
}

#endif
