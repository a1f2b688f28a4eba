#pragma once

#if !defined(__GNUC__) && !defined(__clang__)
#include <atomic>
#endif

// Makes the optimiser believe that `value` is read, so that the call producing it cannot be
// dropped as dead code. It does not stop an optimiser that sees a call is pure from hoisting it
// out of a loop; the measured entries escape that because they are out of line and write their
// results. The barrier itself emits no instruction with GCC and Clang (clang-cl included); the value
// may have to be stored to memory first.
template <class T>
inline void keep_alive(T const& value) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __asm__ __volatile__("" : : "r"(&value) : "memory");
#else
  // MSVC has no inline assembly on x64. The address escapes into a volatile object, which the
  // optimiser must write, and no memory access may move across the fence that follows, so the
  // value must be in place here. A local rather than a static sink: callers on several threads
  // would race on a shared one. std::atomic_signal_fence is the compiler-only barrier that
  // replaces the deprecated _ReadWriteBarrier.
  [[maybe_unused]] void const* volatile escaped = &value;
  std::atomic_signal_fence(std::memory_order_seq_cst);
#endif
}
