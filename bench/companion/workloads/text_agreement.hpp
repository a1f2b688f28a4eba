#pragma once

#include <cstddef>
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

// What every technique makes of a user's texts.
struct text_agreement {
  std::size_t texts = 0;                 // how many were checked
  std::vector<technique_tally> tallies;  // one per technique, in their order
  std::vector<text_range> common;        // those every technique reads to one price, in order
};

// Calls every technique's parse once on every text, `reference` (an index into `techniques`)
// among them. The texts are taken by value and filtered in place into `common`, so that a file
// of ten million texts costs one vector of ranges, not two.
text_agreement tally_agreement(std::vector<technique> const& techniques, std::size_t reference,
                               std::vector<text_range> texts);

// A table of the tallies, one technique a line, and how many texts are left to time.
void print_agreement(std::ostream& out, std::vector<technique> const& techniques, std::size_t reference,
                     text_agreement const& agreement);

// The tallies as JSON, for the scripts and documents that report on a prices file: the file's
// path as given, the count of texts, the reference, each technique's tally in order and the count
// every technique reads alike; two-space indented, ending in a newline. Text that is not UTF-8
// is written as U+FFFD.
void write_agreement_json(std::ostream& out, std::string const& path, std::vector<technique> const& techniques,
                          std::size_t reference, text_agreement const& agreement);

// `text` as a JSON string, quotes included.
std::string json_string(std::string const& text);
