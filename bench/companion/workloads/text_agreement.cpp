#include "workloads/text_agreement.hpp"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <utility>

namespace {

// The technique's answer, with a throw counted as no price.
answer checked(technique const& row, text_range const& text, technique_tally& tally) {
  try {
    return row.parse(text);
  } catch (...) {
  }
  ++tally.threw;
  return {};
}

}  // namespace

text_agreement tally_agreement(std::vector<technique> const& techniques, std::size_t reference,
                               std::vector<text_range> texts) {
  text_agreement agreement;
  agreement.texts = texts.size();
  agreement.tallies.resize(techniques.size());
  std::size_t kept = 0;
  for (text_range const& text : texts) {
    answer const expected = checked(techniques[reference], text, agreement.tallies[reference]);
    bool all_agree = expected.accepted;
    for (std::size_t i = 0; i != techniques.size(); ++i) {
      technique_tally& tally = agreement.tallies[i];
      answer const got = i == reference ? expected : checked(techniques[i], text, tally);
      if (!got.accepted) {
        all_agree = false;
        continue;
      }
      ++tally.accepted;
      if (expected.accepted && got.value != expected.value) {
        ++tally.differing;
        all_agree = false;
      }
    }
    if (all_agree) {
      texts[kept++] = text;
    }
  }
  texts.resize(kept);
  agreement.common = std::move(texts);
  return agreement;
}

void print_agreement(std::ostream& out, std::vector<technique> const& techniques, std::size_t reference,
                     text_agreement const& agreement) {
  std::size_t width = std::strlen("technique");
  for (technique const& row : techniques) {
    width = std::max(width, std::strlen(row.name));
  }
  out << agreement.texts << " texts; per technique, how many it reads as a price, and how many of those "
      << "differ from " << techniques[reference].name << "'s price:\n";
  out << std::left << std::setw(static_cast<int>(width)) << "technique" << std::right << std::setw(12)
      << "accepted" << std::setw(12) << "differing" << std::setw(12) << "threw" << '\n';
  for (std::size_t i = 0; i != techniques.size(); ++i) {
    technique_tally const& tally = agreement.tallies[i];
    out << std::left << std::setw(static_cast<int>(width)) << techniques[i].name << std::right
        << std::setw(12) << tally.accepted << std::setw(12) << tally.differing << std::setw(12) << tally.threw
        << '\n';
  }
  out << agreement.common.size() << " of the " << agreement.texts
      << " texts are read to the same price by every technique; each is timed on those.\n";
}
