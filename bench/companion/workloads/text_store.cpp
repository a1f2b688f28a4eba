#include "workloads/text_store.hpp"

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

void text_store::add(std::string_view text, std::uint32_t line) {
  add(text);
  lines_.push_back(line);
}

void text_store::reserve(std::size_t texts, std::size_t characters) {
  buffer_.reserve(characters + texts);
  lengths_.reserve(texts);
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
