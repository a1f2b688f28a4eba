#pragma once

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

// Makes the optimiser believe that `value` is read, so that the call producing it cannot be
// dropped or merged with the next one. It emits no instruction.
template <class T>
inline void keep_alive(T const& value) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  asm volatile("" : : "r"(&value) : "memory");
#else
  // Store the address where the optimiser cannot see who reads it.
  static void const* volatile sink;
  sink = &value;
  _ReadWriteBarrier();
#endif
}
