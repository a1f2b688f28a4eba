#include "workloads/text_agreement.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "workloads/chunk_findings.hpp"
#include "workloads/tally_threads.hpp"

namespace {

// The threads' counts, summed per technique into `sum`.
void add_tallies(std::vector<technique_tally>& sum,
                 std::vector<std::vector<technique_tally>> const& threads) {
  for (std::vector<technique_tally> const& part : threads) {
    for (std::size_t i = 0; i != part.size(); ++i) {
      sum[i].accepted += part[i].accepted;
      sum[i].threw += part[i].threw;
      sum[i].differing += part[i].differing;
    }
  }
}

// How many texts the chunks note as finer than a unit: they are a bit a text until the merge,
// so that a file of rounded decimals costs its count, not a doubling vector per chunk.
std::size_t rounded_texts(std::vector<chunk_result> const& reentrant) {
  std::size_t rounded = 0;
  for (chunk_result const& result : reentrant) {
    rounded += static_cast<std::size_t>(std::count(result.rounded.begin(), result.rounded.end(), true));
  }
  return rounded;
}

// Puts the chunk `chunk` of every part into `agreement`: its findings by text, then technique;
// its rounded, unread and negative mixed texts; and its texts that every part agrees on moved
// down to texts[kept], kept counting them. The chunk's results are freed as they are taken.
void merge_chunk(checked_chunks& checked, std::size_t chunk, std::vector<text_range>& texts,
                 std::size_t& kept, text_agreement& agreement) {
  auto const by_text = [](tally_finding const& a, tally_finding const& b) {
    return a.text != b.text ? a.text < b.text : a.technique < b.technique;
  };
  chunk_span const span = chunk_at(chunk, texts.size());
  chunk_result& result = checked.reentrant[chunk];
  std::size_t const findings_before = agreement.findings.size();
  std::move(result.findings.begin(), result.findings.end(), std::back_inserter(agreement.findings));
  for (std::vector<chunk_result>& row : checked.serial) {
    std::move(row[chunk].findings.begin(), row[chunk].findings.end(), std::back_inserter(agreement.findings));
  }
  std::stable_sort(agreement.findings.begin() + static_cast<std::ptrdiff_t>(findings_before),
                   agreement.findings.end(), by_text);
  std::move(result.negative_mixed.begin(), result.negative_mixed.end(),
            std::back_inserter(agreement.negative_mixed));
  for (std::size_t at = span.first; at != span.last; ++at) {
    std::size_t const in_chunk = at - span.first;
    if (result.rounded[in_chunk]) {
      agreement.rounded.push_back(at);
    }
    bool read = result.read[in_chunk];
    for (std::vector<chunk_result> const& row : checked.serial) {
      read = read || row[chunk].read[in_chunk];
    }
    if (!read) {
      agreement.unread.push_back({at, texts[at]});
    }
    bool agreed = !result.disagreed[in_chunk];
    for (std::vector<chunk_result> const& row : checked.serial) {
      agreed = agreed && !row[chunk].disagreed[in_chunk];
    }
    if (agreed) {
      texts[kept++] = texts[at];
    }
  }
  result = {};
  for (std::vector<chunk_result>& row : checked.serial) {
    row[chunk] = {};
  }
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
  checked_chunks checked = check_on_threads(techniques, reference, texts, spread);
  text_agreement agreement;
  agreement.texts = texts.size();
  agreement.tallies.resize(techniques.size());
  add_tallies(agreement.tallies, checked.tallies);
  agreement.rounded.reserve(rounded_texts(checked.reentrant));
  std::size_t kept = 0;
  for (std::size_t chunk = 0; chunk != checked.reentrant.size(); ++chunk) {
    merge_chunk(checked, chunk, texts, kept, agreement);
  }
  texts.resize(kept);
  agreement.common = std::move(texts);
  return agreement;
}
