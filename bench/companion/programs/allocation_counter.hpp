#pragma once

#include <cstddef>

// How many times the global operator new (plain or array) has been called in this program. The
// program that links allocation_counter.cpp has its global allocation functions replaced by
// ones that count; malloc called directly is not seen.
std::size_t allocations_so_far();
