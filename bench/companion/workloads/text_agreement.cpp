#include "workloads/text_agreement.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <iterator>
#include <thread>
#include <utility>

#include "workloads/unit_rounding.hpp"

namespace {

// The texts a worker takes at a time: small enough that a slow stretch (a run of long lines)
// does not leave one thread working alone at the end, large enough to make taking them cheap.
constexpr std::size_t chunk_size = 4096;

// What one part of the techniques (those that may run on several threads at once, or those
// that may not) makes of one chunk of texts, kept apart so that the chunks and parts are put
// together in order.
struct chunk_result {
  std::vector<bool> disagreed;  // per text of the chunk: some technique of the part reads it otherwise
  std::vector<tally_finding> findings;
  std::vector<bool> rounded;               // per text of the chunk: finer than a unit (the reentrant part)
  std::vector<bool> read;                  // per text of the chunk: some technique of the part reads a price
  std::vector<tally_text> negative_mixed;  // negative mixed numbers the reference reads (the reentrant part)
};

// Marks the part of every technique that may run on several threads at once.
constexpr std::size_t reentrant_part = static_cast<std::size_t>(-1);

// Checks the texts [first, last) of `texts` with the technique `part`, one that may not run on
// several threads at once, or with every other one (reentrant_part), and adds to `tallies`. The
// reference is read in every part; only the reentrant part notes the rounded texts.
chunk_result check_chunk(std::vector<technique> const& techniques, std::size_t reference,
                         std::vector<text_range> const& texts, std::size_t first, std::size_t last,
                         std::vector<technique_tally>& tallies, std::size_t part) {
  bool const serial = part != reentrant_part;
  chunk_result chunk;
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
        if (!got.threw && expected.result.accepted) {
          chunk.findings.push_back({at, text, i, finding_kind::refused, 0, expected.result.value, {}});
        }
        continue;
      }
      ++tally.accepted;
      read = true;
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

}  // namespace

bool negative_mixed_number(std::string_view text) {
  std::size_t at = 0;
  auto const blanks = [&] {
    std::size_t const from = at;
    while (at != text.size() && (text[at] == ' ' || text[at] == '\t')) {
      ++at;
    }
    return at - from;
  };
  auto const digits = [&] {
    std::size_t const from = at;
    while (at != text.size() && text[at] >= '0' && text[at] <= '9') {
      ++at;
    }
    return at - from;
  };
  blanks();
  if (at == text.size() || text[at] != '-') {
    return false;
  }
  ++at;
  if (digits() == 0 || blanks() == 0 || digits() == 0 || at == text.size() || text[at] != '/') {
    return false;
  }
  ++at;
  if (digits() == 0) {
    return false;
  }
  blanks();
  return at == text.size();
}

text_agreement tally_agreement(std::vector<technique> const& techniques, std::size_t reference,
                               std::vector<text_range> texts, tally_spread const& spread) {
  text_agreement agreement;
  agreement.texts = texts.size();
  agreement.tallies.resize(techniques.size());
  std::size_t const chunks = (texts.size() + chunk_size - 1) / chunk_size;
  // Each technique that may run on one thread at a time only is checked by one thread, chunk
  // after chunk, while the others share the chunks of the rest.
  std::vector<std::size_t> serial_rows;
  for (std::size_t i = 0; i != techniques.size(); ++i) {
    if (techniques[i].not_reentrant != nullptr) {
      serial_rows.push_back(i);
    }
  }
  std::vector<chunk_result> parallel(chunks);
  std::vector<std::vector<chunk_result>> serial(serial_rows.size(), std::vector<chunk_result>(chunks));
  unsigned const threads =
      std::max(1u, std::min<unsigned>(spread.make ? spread.threads : 1u,
                                      static_cast<unsigned>(std::max<std::size_t>(chunks, 1))));
  std::atomic<std::size_t> next_chunk{0};
  std::atomic<std::size_t> next_serial{0};
  std::atomic<std::size_t> checked{0};  // texts, a part of a chunk counting as its share
  std::atomic<unsigned> running{threads};
  std::vector<std::vector<technique_tally>> tallies(threads, std::vector<technique_tally>(techniques.size()));
  std::vector<std::exception_ptr> failures(threads);
  std::size_t const parts = 1 + serial_rows.size();

  auto const work = [&](unsigned index) {
    try {
      std::vector<technique> own;
      if (index != 0) {
        own = spread.make();
      }
      std::vector<technique> const& rows = index == 0 ? techniques : own;
      for (std::size_t row = next_serial++; row < serial_rows.size(); row = next_serial++) {
        for (std::size_t chunk = 0; chunk != chunks; ++chunk) {
          std::size_t const first = chunk * chunk_size;
          std::size_t const last = std::min(texts.size(), first + chunk_size);
          serial[row][chunk] =
              check_chunk(rows, reference, texts, first, last, tallies[index], serial_rows[row]);
          checked += (last - first) / parts;
        }
      }
      for (std::size_t chunk = next_chunk++; chunk < chunks; chunk = next_chunk++) {
        std::size_t const first = chunk * chunk_size;
        std::size_t const last = std::min(texts.size(), first + chunk_size);
        parallel[chunk] = check_chunk(rows, reference, texts, first, last, tallies[index], reentrant_part);
        checked += (last - first) / parts;
      }
    } catch (...) {
      failures[index] = std::current_exception();
      next_chunk = chunks;
      next_serial = serial_rows.size();
    }
    --running;
  };

  std::vector<std::thread> workers;
  for (unsigned i = 1; i < threads; ++i) {
    workers.emplace_back(work, i);
  }
  if (spread.progress && threads > 1) {
    // The calling thread reports while the others check; with one thread it checks itself.
    std::thread first(work, 0u);
    while (running.load() != 0) {
      spread.progress(std::min(checked.load(), texts.size()));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    first.join();
  } else {
    work(0);
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  for (std::exception_ptr const& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
  if (spread.progress) {
    spread.progress(texts.size());
  }

  for (std::vector<technique_tally> const& part : tallies) {
    for (std::size_t i = 0; i != part.size(); ++i) {
      agreement.tallies[i].accepted += part[i].accepted;
      agreement.tallies[i].threw += part[i].threw;
      agreement.tallies[i].differing += part[i].differing;
    }
  }
  // A bit a text until here, so that a file of rounded decimals costs its count, not a doubling
  // vector per chunk.
  std::size_t rounded = 0;
  for (chunk_result const& result : parallel) {
    rounded += static_cast<std::size_t>(std::count(result.rounded.begin(), result.rounded.end(), true));
  }
  agreement.rounded.reserve(rounded);
  std::size_t kept = 0;
  auto const by_text = [](tally_finding const& a, tally_finding const& b) {
    return a.text != b.text ? a.text < b.text : a.technique < b.technique;
  };
  for (std::size_t chunk = 0; chunk != chunks; ++chunk) {
    std::size_t const first = chunk * chunk_size;
    std::size_t const last = std::min(texts.size(), first + chunk_size);
    chunk_result& result = parallel[chunk];
    std::size_t const findings_before = agreement.findings.size();
    std::move(result.findings.begin(), result.findings.end(), std::back_inserter(agreement.findings));
    for (std::vector<chunk_result>& row : serial) {
      std::move(row[chunk].findings.begin(), row[chunk].findings.end(),
                std::back_inserter(agreement.findings));
    }
    std::stable_sort(agreement.findings.begin() + static_cast<std::ptrdiff_t>(findings_before),
                     agreement.findings.end(), by_text);
    std::move(result.negative_mixed.begin(), result.negative_mixed.end(),
              std::back_inserter(agreement.negative_mixed));
    for (std::size_t at = first; at != last; ++at) {
      if (result.rounded[at - first]) {
        agreement.rounded.push_back(at);
      }
      bool read = result.read[at - first];
      for (std::vector<chunk_result> const& row : serial) {
        read = read || row[chunk].read[at - first];
      }
      if (!read) {
        agreement.unread.push_back({at, texts[at]});
      }
      bool agreed = !result.disagreed[at - first];
      for (std::vector<chunk_result> const& row : serial) {
        agreed = agreed && !row[chunk].disagreed[at - first];
      }
      if (agreed) {
        texts[kept++] = texts[at];
      }
    }
    result = {};
    for (std::vector<chunk_result>& row : serial) {
      row[chunk] = {};
    }
  }
  texts.resize(kept);
  agreement.common = std::move(texts);
  return agreement;
}
