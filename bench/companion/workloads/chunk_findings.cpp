/*
 * Reads one span of texts with one part of the techniques and sets each reading beside the
 * reference's. Flags per text go into the chunk's own vectors, while a mismatch or a throw becomes
 * a finding that carries the text's index in the whole list. Counts are added to the caller's
 * tallies, only at the slots of the part's techniques, so two calls for the same part must not
 * share `tallies` at once.
 */
#include "workloads/chunk_findings.hpp"

#include <string>

#include "workloads/unit_rounding.hpp"

chunk_result check_chunk(std::vector<technique> const& techniques, std::size_t reference,
                         std::vector<text_range> const& texts, chunk_span span,
                         std::vector<technique_tally>& tallies, std::size_t part) {
  bool const serial = part != reentrant_part;
  std::size_t const first = span.first;
  std::size_t const last = span.last;
  chunk_result chunk;
  // Indexed from the span's start: in a span from 4096, text 4100 has flag 4.
  chunk.disagreed.resize(last - first);
  chunk.rounded.resize(serial ? 0 : last - first);
  chunk.read.resize(last - first);
  for (std::size_t at = first; at != last; ++at) {
    text_range const text = texts[at];
    reading const expected = read_text(techniques[reference], text);
    if (!serial && expected.result.accepted && finer_than_a_unit(text.text())) {
      chunk.rounded[at - first] = true;
    }
    if (!serial && expected.result.accepted && negative_mixed_number(text.text())) {
      chunk.negative_mixed.push_back({at, text, expected.result.value});
    }
    bool read = expected.result.accepted;
    bool all_agree = true;
    for (std::size_t i = 0; i != techniques.size(); ++i) {
      // In a serial part, `part` is itself the index of the one technique to run.
      if (serial ? i != part : techniques[i].not_reentrant != nullptr) {
        continue;
      }
      technique_tally& tally = tallies[i];
      reading const got = i == reference ? expected : read_text(techniques[i], text);
      tally.threw += got.threw;
      if (got.threw) {
        chunk.findings.push_back(
            {at, text, i, finding_kind::threw, 0, 0,
             got.exception != nullptr ? got.message : std::string("not a std::exception")});
      }
      if (!got.result.accepted) {
        all_agree = false;
        // A throw already has its finding; a refusal the reference shares gets none, though it
        // still clears `all_agree`.
        if (!got.threw && expected.result.accepted) {
          chunk.findings.push_back({at, text, i, finding_kind::refused, 0, expected.result.value, {}});
        }
        continue;
      }
      ++tally.accepted;
      read = true;
      // Also false when the reference reads no price, which makes the finding `accepted`, not
      // `differs`.
      if (!reads_alike(got.result, expected.result)) {
        all_agree = false;
        // A price where the reference reads none is not a different price.
        tally.differing += expected.result.accepted;
        chunk.findings.push_back({at,
                                  text,
                                  i,
                                  expected.result.accepted ? finding_kind::differs : finding_kind::accepted,
                                  got.result.value,
                                  expected.result.value,
                                  {}});
      }
    }
    // Without the reference in the part, a text it reads no price from is still left out.
    chunk.disagreed[at - first] = !all_agree || !expected.result.accepted;
    chunk.read[at - first] = read;
  }
  return chunk;
}
