/*
 * Holds a row's prices to those of a reference row. The constructor reads every text once with the
 * reference and keeps the answers by index; first_disagreement reads the same texts with another
 * row and describes the first difference, or returns an empty string.
 */
#include "workloads/agreement_check.hpp"

#include <boost/core/demangle.hpp>
#include <exception>
#include <string_view>

namespace {

std::string quoted(std::string_view text) { return '"' + std::string(text) + '"'; }

}  // namespace

reading read_text(technique const& row, text_range const& text) {
  try {
    return {row.parse(text), false, nullptr, {}};
  } catch (std::exception const& error) {
    // typeid gives the thrown object's own type, and a type_info lives until the program ends, so
    // the pointer may outlast this handler.
    return {{}, true, &typeid(error), error.what()};
  } catch (...) {
    return {{}, true, nullptr, {}};
  }
}

agreement_check::agreement_check(technique const& reference, std::vector<text_range> const& texts)
    : reference_(reference), texts_(texts) {
  expected_.reserve(texts.size());
  for (text_range const& text : texts) {
    // A throw is dropped here: a reference that throws counts as reading no price.
    expected_.push_back(read_text(reference, text).result);
  }
}

std::string agreement_check::first_disagreement(technique const& row) const {
  // A floor reads no price: there is none to hold it to, and it is timed on every text.
  if (row.traits.floor) {
    return {};
  }
  for (std::size_t i = 0; i != texts_.size(); ++i) {
    answer const& expected = expected_[i];
    if (!expected.accepted) {
      return std::string(reference_.name) + ", the reference, reads no price from " +
             quoted(texts_[i].text());
    }
    reading const got = read_text(row, texts_[i]);
    if (reads_alike(got.result, expected)) {
      continue;
    }
    std::string const text = quoted(texts_[i].text());
    std::string const name = row.name;
    // Asked before accepted, since a throw leaves an empty answer that would pass for a rejection.
    if (got.threw) {
      return got.exception != nullptr
                 ? name + " throws " + boost::core::demangle(got.exception->name()) + " on " + text
                 : name + " throws on " + text;
    }
    if (!got.result.accepted) {
      return name + " rejects " + text;
    }
    return name + " gives " + std::to_string(got.result.value) + " for " + text + ", " + reference_.name +
           ' ' + std::to_string(expected.value);
  }
  return {};
}
