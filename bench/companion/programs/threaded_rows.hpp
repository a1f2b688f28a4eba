#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "techniques/techniques.hpp"
#include "workloads/text_store.hpp"

// Rows that parse one input with several threads at once, `technique/input/threads:N`. Each
// round, every thread parses a stretch of the texts of its own (thread i the i-th of N equal
// stretches, so that a round parses every text once whatever N is) with the pass that the
// technique gives it, the calling thread being one of the N. The threads are made before the
// timed loop and wait, spinning, for a round to be released; a round's time is from its release
// to the moment the last thread finished, given to the library as manual time. Each row reports
// prices per second over all threads (items_per_second) and, over its rounds, the largest gap
// between the first and the last thread's start (start_skew_us) and between the first and the
// last thread's finish (finish_spread_us), so that "they started together" is shown, and the
// processor time per price summed over the threads (cpu_ns_per_price): a technique whose threads
// contend for shared state needs more of it per price as N grows, one whose threads wait for a
// core held by another process does not.

// 1, 2, 4 and 8 threads and `hardware` (the machine's count), none above `hardware`; 1 alone
// when the count is unknown (0).
std::vector<unsigned> thread_counts(unsigned hardware);

// The stretch [first, last) of `size` texts that thread `index` of `threads` parses: the stretches
// of the threads follow each other and cover every text once, and differ in length by one at most.
struct stretch {
  std::size_t first;
  std::size_t last;
};
stretch share_of(std::size_t size, unsigned threads, unsigned index);

// Registers `row` on `texts` with each of `counts` threads; a technique that is not reentrant
// only with one. With `pin`, thread i runs on the i-th processor the process may use
// (shared/processor_pinning). The
// row and the texts must outlive the run.
void register_threaded_row(technique const& row, std::string const& input,
                           std::vector<text_range> const& texts, std::vector<unsigned> const& counts,
                           bool pin);
