#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "techniques/techniques.hpp"
#include "workloads/text_store.hpp"

// How one technique reads a user's texts, beside the reference technique.
struct technique_tally {
  std::size_t accepted = 0;   // texts it reads as a price
  std::size_t threw = 0;      // texts it throws on, counted as no price
  std::size_t differing = 0;  // texts it and the reference read to different prices
};

// What every technique makes of a user's texts.
struct text_agreement {
  std::size_t texts = 0;                 // how many were checked
  std::vector<technique_tally> tallies;  // one per technique, in their order
  std::vector<text_range> common;        // those every technique reads to one price, in order
};

// Calls every technique's check once on every text, `reference` (an index into `techniques`)
// among them. The texts are taken by value and filtered in place into `common`, so that a file
// of ten million texts costs one vector of ranges, not two.
text_agreement tally_agreement(std::vector<technique> const& techniques, std::size_t reference,
                               std::vector<text_range> texts);

// A table of the tallies, one technique a line, and how many texts are left to time.
void print_agreement(std::ostream& out, std::vector<technique> const& techniques, std::size_t reference,
                     text_agreement const& agreement);
