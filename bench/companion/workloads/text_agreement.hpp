#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "techniques/techniques.hpp"
#include "workloads/agreement_check.hpp"
#include "workloads/text_store.hpp"

// The tally of a user's texts: what every technique makes of each, beside the reference, spread
// over threads.

// How one technique reads a user's texts, beside the reference technique.
struct technique_tally {
  std::size_t accepted = 0;   // texts it reads as a price
  std::size_t threw = 0;      // texts it throws on, counted as no price
  std::size_t differing = 0;  // texts it and the reference read to different prices
};

// One text that a technique does not read as the reference does.
enum class finding_kind : std::uint8_t {
  refused,   // the reference reads a price, the technique none
  differs,   // both read a price, not the same
  accepted,  // the technique reads a price, the reference none
  threw,     // the technique threw (counted as no price)
};

struct tally_finding {
  std::size_t text;  // the index of the text among those checked
  text_range range;
  std::size_t technique;
  finding_kind kind;
  price value = 0;      // the technique's price (differs, accepted)
  price reference = 0;  // the reference's price (differs)
  std::string thrown;   // what it threw (threw)
};

// A text of the tally, by its index among those checked, with the reference's price when it reads one.
struct tally_text {
  std::size_t text;
  text_range range;
  price reference = 0;
};

// What every technique makes of a user's texts.
struct text_agreement {
  std::size_t texts = 0;                   // how many were checked
  std::vector<technique_tally> tallies;    // one per technique, in their order
  std::vector<text_range> common;          // those every technique reads to one price, in order
  std::vector<tally_finding> findings;     // by text, then technique
  std::vector<std::size_t> rounded;        // the texts the reference reads that are finer than a unit
  std::vector<tally_text> unread;          // the texts no technique reads as a price
  std::vector<tally_text> negative_mixed;  // negative mixed numbers the reference reads, with its price
};

// Whether `text` is a negative mixed number, `-W N/D` with blanks around: the notation whose sign
// the rows do not all give to the same part (the reference gives it to the whole number alone).
bool negative_mixed_number(std::string_view text);

// How the tally is spread: `threads` threads (0 or 1: the calling thread alone), each but the
// first with the techniques that `make` gives it (parsers of its own); a technique that is not
// reentrant is called by one thread at a time. `progress`, when given, is called now and then
// on the calling thread with the count of texts checked so far.
struct tally_spread {
  unsigned threads = 1;
  std::function<std::vector<technique>()> make;
  std::function<void(std::size_t checked)> progress;
};

// Calls every technique's parse once on every text, `reference` (an index into `techniques`)
// among them. The texts are taken by value and filtered in place into `common`, so that a file
// of ten million texts costs one vector of ranges, not two. The result does not depend on the
// spread.
text_agreement tally_agreement(std::vector<technique> const& techniques, std::size_t reference,
                               std::vector<text_range> texts, tally_spread const& spread = {});

// The line number of a checked text, by its index among them.
using line_numbering = std::function<std::uint64_t(std::size_t index)>;
