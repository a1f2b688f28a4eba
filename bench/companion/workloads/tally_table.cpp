#include "workloads/tally_table.hpp"

#include <algorithm>
#include <cstring>
#include <iomanip>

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
