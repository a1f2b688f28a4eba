#include "text_store.hpp"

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
  buffer_.append(text);
  ends_.push_back(buffer_.size());
  buffer_.push_back('\0');
}

void text_store::reserve(std::size_t texts, std::size_t characters) {
  buffer_.reserve(characters + texts);
  ends_.reserve(texts);
}

std::vector<text_range> text_store::ranges() const {
  std::vector<text_range> ranges;
  ranges.reserve(ends_.size());
  std::size_t begin = 0;
  for (std::size_t const end : ends_) {
    ranges.push_back({buffer_.data() + begin, buffer_.data() + end});
    begin = end + 1;
  }
  return ranges;
}
