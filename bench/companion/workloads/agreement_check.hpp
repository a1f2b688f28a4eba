#pragma once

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
  answer result;  // no price when it threw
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
  // (or the reference, when it reads no price there) and the text; empty when it reads them all
  // so, and for a floor row, which reads no price.
  std::string first_disagreement(technique const& row) const;

 private:
  technique const& reference_;
  std::vector<text_range> const& texts_;
  std::vector<answer> expected_;
};
