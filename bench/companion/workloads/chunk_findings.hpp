#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "techniques/techniques.hpp"
#include "workloads/text_agreement.hpp"
#include "workloads/text_store.hpp"

// What the techniques of a tally make of one chunk of its texts: the unit that the tally's threads
// take (tally_threads.hpp) and that its merge puts together in the texts' order.

// The texts a worker takes at a time: small enough that a slow stretch (a run of long lines)
// does not leave one thread working alone at the end, large enough to make taking them cheap.
constexpr std::size_t tally_chunk_size = 4096;

// The texts [first, last) of one chunk.
struct chunk_span {
  std::size_t first;
  std::size_t last;
};

inline std::size_t chunk_count(std::size_t texts) {
  return (texts + tally_chunk_size - 1) / tally_chunk_size;
}

inline chunk_span chunk_at(std::size_t chunk, std::size_t texts) {
  std::size_t const first = chunk * tally_chunk_size;
  return {first, std::min(texts, first + tally_chunk_size)};
}

// What one part of the techniques (those that may run on several threads at once, or one that
// may not) makes of one chunk of texts, kept apart so that the chunks and parts are put together
// in order.
struct chunk_result {
  std::vector<bool> disagreed;  // per text of the chunk: some technique of the part reads it otherwise
  std::vector<tally_finding> findings;
  std::vector<bool> rounded;               // per text of the chunk: finer than a unit (the reentrant part)
  std::vector<bool> read;                  // per text of the chunk: some technique of the part reads a price
  std::vector<tally_text> negative_mixed;  // negative mixed numbers the reference reads (the reentrant part)
};

// Marks the part of every technique that may run on several threads at once.
constexpr std::size_t reentrant_part = static_cast<std::size_t>(-1);

// Checks the texts `span` of `texts` with the technique `part`, one that may not run on several
// threads at once, or with every other one (reentrant_part), and adds to `tallies`. The reference
// is read in every part; only the reentrant part notes the rounded texts and the negative mixed
// numbers.
chunk_result check_chunk(std::vector<technique> const& techniques, std::size_t reference,
                         std::vector<text_range> const& texts, chunk_span span,
                         std::vector<technique_tally>& tallies, std::size_t part);
