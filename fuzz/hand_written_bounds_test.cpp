// The hand-written parser's entries, the ablation's word path and the floor row's reads never load
// a byte outside [first, last): every text of the companion's inputs (the built-in ones and the
// start of the tape), of the notation texts and of the fuzzers' seeds is placed against the end of
// a readable page and against its start, the pages beyond made unreadable, and read there by each
// of them, the word loads and the byte loads. A load outside the text ends the test with a fault,
// sanitized or not.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "ablation/hand_written_word_path.hpp"
#include "hand_written_price.hpp"
#include "oracle/notation_texts.hpp"
#include "techniques/hand_written/text_words.hpp"
#include "workloads/benchmark_inputs.hpp"
#include "workloads/price_tape.hpp"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define PRICE_HAVE_MPROTECT 1
#endif

namespace {

std::vector<std::string> texts_to_place() {
  std::vector<std::string> texts;
  for (benchmark_input const& input : make_benchmark_inputs()) {
    texts.insert(texts.end(), input.texts.begin(), input.texts.end());
  }
  text_store const tape = make_price_tape(20000);
  for (text_range const& text : tape.ranges()) {
    texts.emplace_back(text.text());
  }
  texts.insert(texts.end(), std::begin(notation_texts_both_signs), std::end(notation_texts_both_signs));
  for (char const* folder : {"corpus", "field_corpus"}) {
    for (auto const& seed :
         std::filesystem::directory_iterator(std::filesystem::path(PRICE_FUZZ_DIR) / folder)) {
      std::ifstream in(seed.path(), std::ios::binary);
      texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  // Every length up to a few words, of texts that each entry reads to the end: whole numbers,
  // decimals and fractions that fill the words exactly and by one byte more or less.
  for (std::size_t length = 0; length != 40; ++length) {
    texts.push_back(std::string(length, '7'));
    texts.push_back("-" + std::string(length, '1') + "." + std::string(length, '2'));
    texts.push_back(std::string(length % 9 + 1, '3') + " " + std::string(length % 7 + 1, '1') + "/8");
  }
  return texts;
}

#ifdef PRICE_HAVE_MPROTECT

// Readable pages between two unreadable ones.
class guarded_pages {
 public:
  explicit guarded_pages(std::size_t bytes) {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    readable_ = (bytes + page_ - 1) / page_ * page_;
    void* const region =
        mmap(nullptr, readable_ + 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) {
      throw std::runtime_error("mmap failed");
    }
    region_ = static_cast<char*>(region);
    if (mprotect(region_, page_, PROT_NONE) != 0 ||
        mprotect(region_ + page_ + readable_, page_, PROT_NONE) != 0) {
      throw std::runtime_error("mprotect failed");
    }
  }
  ~guarded_pages() { munmap(region_, readable_ + 2 * page_); }
  guarded_pages(guarded_pages const&) = delete;
  guarded_pages& operator=(guarded_pages const&) = delete;

  char* begin() const { return region_ + page_; }
  char* end() const { return region_ + page_ + readable_; }

 private:
  std::size_t page_ = 0;
  std::size_t readable_ = 0;
  char* region_ = nullptr;
};

struct readings {
  bool parsed;
  bool by_words;  // the word path alone, on word loads and on byte loads
  bool by_bytes;
  bool general;
  std::int64_t units;
  std::int64_t units_by_words;
  std::int64_t units_by_bytes;
  std::int64_t general_units;
  hand_written_price::prefix_result prefix;
  std::int64_t prefix_units;
  std::uint64_t folded;
  std::uint64_t folded_by_bytes;
};

readings read_at(char const* first, char const* last) {
  readings r{};
  r.parsed = hand_written_price::parse(first, last, r.units);
  r.by_words = hand_written_word_path::word_path_only<text_words::word_loads>(first, last, r.units_by_words);
  r.by_bytes = hand_written_word_path::word_path_only<text_words::byte_loads>(first, last, r.units_by_bytes);
  r.general = hand_written_price::parse_general(first, last, r.general_units);
  r.prefix = hand_written_price::parse_prefix(first, last, r.prefix_units);
  r.folded = text_words::fold_bytes<text_words::word_loads>(first, last);
  r.folded_by_bytes = text_words::fold_bytes<text_words::byte_loads>(first, last);
  return r;
}

TEST(HandWrittenBounds, NoReadOutsideTheText) {
  std::vector<std::string> const texts = texts_to_place();
  std::size_t longest = 0;
  for (std::string const& text : texts) {
    longest = std::max(longest, text.size());
  }
  guarded_pages const pages(longest);
  for (std::string const& text : texts) {
    // Against the end of the readable pages, then against their start.
    char* const at_end = pages.end() - text.size();
    std::memcpy(at_end, text.data(), text.size());
    readings const end = read_at(at_end, pages.end());
    std::memcpy(pages.begin(), text.data(), text.size());
    readings const start = read_at(pages.begin(), pages.begin() + text.size());

    EXPECT_EQ(end.parsed, end.general) << text;
    if (end.general) {
      EXPECT_EQ(end.units, end.general_units) << text;
    }
    // The word path takes some of the texts: those it takes, it reads as the general path.
    EXPECT_EQ(end.by_words, end.by_bytes) << text;
    if (end.by_words) {
      EXPECT_TRUE(end.general) << text;
      EXPECT_EQ(end.units_by_words, end.general_units) << text;
      EXPECT_EQ(end.units_by_bytes, end.general_units) << text;
    }
    EXPECT_EQ(end.prefix.ptr - at_end, start.prefix.ptr - pages.begin()) << text;
    EXPECT_EQ(end.prefix.ec, start.prefix.ec) << text;
    EXPECT_EQ(end.folded, end.folded_by_bytes) << text;
    EXPECT_EQ(start.parsed, end.parsed) << text;
    EXPECT_EQ(start.folded, end.folded) << text;
  }
}

#else

TEST(HandWrittenBounds, NoReadOutsideTheText) { GTEST_SKIP() << "no mprotect on this system"; }

#endif

}  // namespace
