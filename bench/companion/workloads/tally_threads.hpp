#pragma once

#include <cstddef>
#include <vector>

#include "techniques/techniques.hpp"
#include "workloads/chunk_findings.hpp"
#include "workloads/text_agreement.hpp"
#include "workloads/text_store.hpp"

// The running of a tally: which thread checks which chunks with which techniques.

// What the threads made of every chunk, before the chunks are put together in order.
struct checked_chunks {
  std::vector<chunk_result> reentrant;                // per chunk: the techniques that may share a thread
  std::vector<std::vector<chunk_result>> serial;      // per technique that may not, in their order: per chunk
  std::vector<std::vector<technique_tally>> tallies;  // per thread: per technique
};

// Checks every chunk of `texts` on the threads of `spread`: each technique that may run on one
// thread at a time only by one thread, chunk after chunk, while all of them share the chunks of
// the rest. Calls `spread.progress` from the calling thread, last with every text checked.
// Should a thread fail (a `make` that throws), the others stop taking chunks and its failure
// is rethrown once all have stopped.
checked_chunks check_on_threads(std::vector<technique> const& techniques, std::size_t reference,
                                std::vector<text_range> const& texts, tally_spread const& spread);
