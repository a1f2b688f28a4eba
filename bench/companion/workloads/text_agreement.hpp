#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "techniques/techniques.hpp"
#include "workloads/text_store.hpp"

// Whether a row reads a text to the reference's price, the one check behind every program that
// sets rows beside the reference: the benchmark's start-up check, the instruction counts and the
// tally of a user's prices file.

// What one technique makes of one text, a throw counted as no price.
struct reading {
  answer result;                               // no price when it threw
  bool threw = false;
  std::type_info const* exception = nullptr;  // what it threw, when a std::exception
  std::string message;                        // and its what()
};

reading read_text(technique const& row, text_range const& text);

// Whether `got` is the reference's price `expected`: the reference reads the text as a price, and
// the row reads it as the same one.
inline bool reads_alike(answer const& got, answer const& expected) {
  return expected.accepted && got.accepted && got.value == expected.value;
}

// The reference's answers to a list of texts, read once, against which each row is checked.
class agreement_check {
 public:
  // Both must outlive the check.
  agreement_check(technique const& reference, std::vector<text_range> const& texts);
  agreement_check(technique const& reference, std::vector<text_range>&& texts) = delete;

  // The first text that `row` does not read to the reference's price, in words that name the row
  // (or the reference, when it reads no price there) and the text; empty when it reads them all so.
  std::string first_disagreement(technique const& row) const;

 private:
  technique const& reference_;
  std::vector<text_range> const& texts_;
  std::vector<answer> expected_;
};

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

// What every technique makes of a user's texts.
struct text_agreement {
  std::size_t texts = 0;                 // how many were checked
  std::vector<technique_tally> tallies;  // one per technique, in their order
  std::vector<text_range> common;        // those every technique reads to one price, in order
  std::vector<tally_finding> findings;   // by text, then technique
  std::vector<std::size_t> rounded;      // the texts the reference reads that are finer than a unit
};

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

// A table of the tallies, one technique a line, and how many texts are left to time.
void print_agreement(std::ostream& out, std::vector<technique> const& techniques, std::size_t reference,
                     text_agreement const& agreement);

// The line number of a checked text, by its index among them.
using line_numbering = std::function<std::uint64_t(std::size_t index)>;

// The tallies as JSON, for the scripts and documents that report on a prices file: the file's
// path as given, the count of texts, the reference, each technique's tally in order and the count
// every technique reads alike; then every finding with its line (from `lines`; without it, the
// text's position from 1) and the lines of the rounded texts, and, when
// `texts_in_file` exceeds the count checked, how many texts the sample was drawn from;
// two-space indented, ending in a newline. Text that is not UTF-8 is written as U+FFFD.
void write_agreement_json(std::ostream& out, std::string const& path, std::vector<technique> const& techniques,
                          std::size_t reference, text_agreement const& agreement,
                          line_numbering const& lines = {}, std::uint64_t texts_in_file = 0);

// `text` as a JSON string, quotes included.
std::string json_string(std::string const& text);
