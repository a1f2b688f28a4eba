#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One text to parse: [first, last), followed in memory by a NUL, so that the entries that read a
// C string (parse_strtod, the regex entry's std::string) see the same text.
struct text_range {
  char const* first;
  char const* last;

  std::string_view text() const { return {first, static_cast<std::size_t>(last - first)}; }
};

// Texts kept one after another in a single buffer, each ended by a NUL: a million texts cost
// their characters and a 32-bit length each, not a string object apiece. A text may hold NULs of
// its own; one longer than 4 GiB is refused with std::length_error.
class text_store {
 public:
  text_store() = default;
  explicit text_store(std::vector<std::string> const& texts);

  // Texts are added before ranges() is first called; adding moves the buffer. A text read from a
  // file may carry the number of its line there; a store's texts all do or none do.
  void add(std::string_view text);
  void add(std::string_view text, std::uint64_t line);
  void reserve(std::size_t texts, std::size_t characters);
  // Gives back what the lengths' vector holds beyond their count, once every text is added: for
  // a file of unknown count it grew by doubling.
  void shrink_to_fit();

  std::size_t size() const { return lengths_.size(); }
  std::size_t characters() const { return buffer_.size() - lengths_.size(); }

  // One range per text, in the order added; valid while the store lives and is not added to.
  std::vector<text_range> ranges() const;
  // The ranges, once: the store then forgets the texts' lengths (a quarter of the ranges' size),
  // keeping their characters and line numbers; ranges() is not to be called again.
  std::vector<text_range> take_ranges();

  // The line number of the text at `index`: as added, or index + 1 for a text added without one.
  std::uint64_t line(std::size_t index) const;

 private:
  std::string buffer_;
  std::vector<std::uint32_t> lengths_;
  // The line numbers as the places where they stop following the texts' order (a blank line
  // skipped): the first text after each and its line's distance from its index. A file's few
  // blank lines cost a few entries, not 4 bytes a text.
  std::vector<std::pair<std::size_t, std::uint64_t>> line_jumps_;
};
