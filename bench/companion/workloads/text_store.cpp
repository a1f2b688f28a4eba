#include "workloads/text_store.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>

text_store::text_store(std::vector<std::string> const& texts) {
  std::size_t characters = 0;
  for (std::string const& text : texts) {
    characters += text.size();
  }
  reserve(texts.size(), characters);
  for (std::string const& text : texts) {
    add(text);
  }
}

void text_store::add(std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("text_store: a text longer than 4 GiB");
  }
  lengths_.push_back(static_cast<std::uint32_t>(text.size()));
  buffer_.append(text);
  buffer_.push_back('\0');
}

void text_store::add(std::string_view text, std::uint64_t line) {
  std::size_t const index = lengths_.size();
  std::uint64_t const distance = line_jumps_.empty() ? 1 : line_jumps_.back().second;
  if (line != index + distance) {
    line_jumps_.emplace_back(index, line - index);
  }
  add(text);
}

std::uint64_t text_store::line(std::size_t index) const {
  auto const after = std::upper_bound(line_jumps_.begin(), line_jumps_.end(), index,
                                      [](std::size_t at, auto const& jump) { return at < jump.first; });
  return index + (after == line_jumps_.begin() ? 1 : std::prev(after)->second);
}

void text_store::reserve(std::size_t texts, std::size_t characters) {
  buffer_.reserve(characters + texts);
  lengths_.reserve(texts);
}

void text_store::shrink_to_fit() {
  lengths_.shrink_to_fit();
  line_jumps_.shrink_to_fit();
}

std::vector<text_range> text_store::take_ranges() {
  std::vector<text_range> taken = ranges();
  lengths_ = {};
  return taken;
}

std::vector<text_range> text_store::ranges() const {
  std::vector<text_range> ranges;
  ranges.reserve(lengths_.size());
  char const* first = buffer_.data();
  for (std::uint32_t const length : lengths_) {
    ranges.push_back({first, first + length});
    first += length + std::size_t{1};
  }
  return ranges;
}
