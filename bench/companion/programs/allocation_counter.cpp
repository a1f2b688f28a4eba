// Replaces the global allocation functions with ones that count, as the Qi allocation test
// does. A source file of its own, so that no call site sees into them: inlined, a delete beside
// its new would look to the compiler like a free of memory from new.

#include "programs/allocation_counter.hpp"

#include <cstdlib>
#include <new>

namespace {
std::size_t allocation_count = 0;
}

std::size_t allocations_so_far() { return allocation_count; }

void* operator new(std::size_t size) {
  ++allocation_count;
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
