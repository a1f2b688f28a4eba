#include "workloads/price_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// A file of the given bytes in the test's temporary folder, removed with the fixture.
class PriceFileTest : public testing::Test {
 protected:
  std::string write_file(std::string const& bytes) {
    std::ofstream(path_, std::ios::binary) << bytes;
    return path_;
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string const& path_of_last_file() const { return path_; }

  static std::vector<std::string> texts_of(text_store const& store) {
    std::vector<std::string> texts;
    for (text_range const& text : store.ranges()) {
      texts.emplace_back(text.text());
    }
    return texts;
  }

 private:
  // The clock's count in the name keeps apart the files of two builds' tests run at once.
  std::string path_ = testing::TempDir() + "price_file_test_" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".txt";
};

struct file_case {
  char const* what;
  std::string bytes;
  std::vector<std::string> texts;
  std::uint64_t empty_lines = 0;
  bool byte_order_mark = false;
};

// A block of the reader is 64 KiB: this line's CR is the last byte of the first block, its LF the
// first of the second.
std::string const across_blocks(65535, '7');

std::string const mark = "\xEF\xBB\xBF";

file_case const file_cases[] = {
    {"LF line ends", "42.5\n99 17/32\n", {"42.5", "99 17/32"}},
    {"CRLF line ends", "42.5\r\n-0.25\r\n", {"42.5", "-0.25"}},
    {"empty lines, LF and CRLF, skipped and counted", "\n42\n\r\n\n\r\n43\n\n", {"42", "43"}, 5},
    {"last line without a line end", "42\r\n43", {"42", "43"}},
    {"a CR not before an LF is part of the text", "4\r2\n42\r", {"4\r2", "42\r"}},
    {"a line of blanks is a text", " \t\n", {" \t"}},
    {"a line across two read blocks", across_blocks + "\r\n42\n", {across_blocks, "42"}},
    {"a byte-order mark at the start skipped", mark + "42.5\r\n43\n", {"42.5", "43"}, 0, true},
    {"a byte-order mark alone on line 1: an empty line", mark + "\n42\n", {"42"}, 1, true},
    {"a byte-order mark after line 1 is part of the text", "42\n" + mark + "43\n", {"42", mark + "43"}},
};

TEST_F(PriceFileTest, ReadsOneTextALineWithoutItsLineEnd) {
  for (file_case const& test : file_cases) {
    price_file_notes notes;
    text_store const store = read_price_file(write_file(test.bytes), &notes);
    EXPECT_EQ(texts_of(store), test.texts) << test.what;
    EXPECT_EQ(notes.empty_lines, test.empty_lines) << test.what;
    EXPECT_EQ(notes.byte_order_mark, test.byte_order_mark) << test.what;
    EXPECT_EQ(read_price_sample(path_of_last_file(), 100, price_sample_seed).notes.empty_lines,
              test.empty_lines)
        << test.what << ": a sample says what the whole file skipped";
    for (text_range const& text : store.ranges()) {
      EXPECT_EQ(*text.last, '\0') << test.what << ": the C-string rows need a NUL after every text";
    }
  }
}

// Blank lines count as lines: the number is the one an editor shows.
TEST_F(PriceFileTest, NumbersEachTextByItsLine) {
  text_store const store = read_price_file(write_file("\n42\r\n\r\n43\n\n44"));
  EXPECT_EQ((std::vector<std::uint64_t>{store.line(0), store.line(1), store.line(2)}),
            (std::vector<std::uint64_t>{2, 4, 6}));
  text_store const without(std::vector<std::string>{"1", "2"});
  EXPECT_EQ(without.line(1), 2u);
}

// The same seed draws the same lines on every platform and standard library: the draw is the
// project's own (seeded_draws), not a standard distribution, whose mapping each library chooses.
TEST_F(PriceFileTest, ASeedDrawsTheSameLinesEverywhere) {
  std::string bytes;
  for (int i = 1; i <= 20000; ++i) {
    bytes += std::to_string(i) + "\n";
  }
  price_sample const sample = read_price_sample(write_file(bytes), 5, price_sample_seed);
  std::vector<std::uint64_t> lines;
  for (std::size_t i = 0; i != sample.texts.size(); ++i) {
    lines.push_back(sample.texts.line(i));
  }
  EXPECT_EQ(lines, (std::vector<std::uint64_t>{469, 1504, 6084, 17922, 19224}));
}

// A sample is drawn from the whole file, the same one every time, in the file's order.
TEST_F(PriceFileTest, ASampleIsDrawnAcrossTheWholeFile) {
  std::string bytes;
  for (int i = 1; i <= 20000; ++i) {
    bytes += std::to_string(i) + "\n";
  }
  std::string const path = write_file(bytes);
  price_sample const sample = read_price_sample(path, 1000, price_sample_seed);
  EXPECT_EQ(sample.texts_in_file, 20000u);
  ASSERT_EQ(sample.texts.size(), 1000u);
  std::vector<std::string> const texts = texts_of(sample.texts);
  std::size_t second_half = 0;
  for (std::size_t i = 0; i != texts.size(); ++i) {
    EXPECT_EQ(texts[i], std::to_string(sample.texts.line(i)));
    EXPECT_TRUE(i == 0 || sample.texts.line(i - 1) < sample.texts.line(i));
    second_half += sample.texts.line(i) > 10000;
  }
  // Uniform: about half from each half of the file (500, with a standard deviation of 16).
  EXPECT_GT(second_half, 400u);
  EXPECT_LT(second_half, 600u);
  EXPECT_EQ(texts_of(read_price_sample(path, 1000, price_sample_seed).texts), texts);
  EXPECT_EQ(read_price_sample(path, 20000, price_sample_seed).texts.size(), 20000u);
  EXPECT_EQ(read_price_sample(path, 50000, price_sample_seed).texts.size(), 20000u);
}

// The sample as a distribution: over 1000 seeds (1 to 1000, so the test is the same every run),
// how often each line of a small file is kept, against the k / n that a uniform sample gives
// every line. The Pearson statistic, scaled by the covariance of k draws without replacement
// (n / (n - 1) of p (1 - p) per seed), is chi-square with n - 1 degrees of freedom; the test fails
// beyond its 0.999 quantile. A reservoir whose slot is drawn one too wide keeps the first k lines
// with (k + 1) / (n + 1) and the rest with k / (n + 1): a statistic of about 111 + 1 on two lines
// and 74 + 9 on ten, far past 10.83 and 27.88 (fuzz/README.md gives the power).
TEST_F(PriceFileTest, ASampleKeepsEveryLineAsOftenAsAUniformDrawWould) {
  struct distribution_case {
    std::size_t lines;
    std::size_t count;
    double critical;  // the 0.999 quantile of chi-square with lines - 1 degrees of freedom
  };
  for (distribution_case const c : {distribution_case{2, 1, 10.828}, distribution_case{10, 3, 27.877}}) {
    std::string bytes;
    for (std::size_t i = 1; i <= c.lines; ++i) {
      bytes += std::to_string(i) + "\n";
    }
    std::string const path = write_file(bytes);
    constexpr std::uint64_t seeds = 1000;
    std::vector<double> kept(c.lines, 0.0);
    for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
      price_sample const sample = read_price_sample(path, c.count, seed);
      ASSERT_EQ(sample.texts.size(), c.count);
      for (std::size_t i = 0; i != sample.texts.size(); ++i) {
        kept[sample.texts.line(i) - 1] += 1.0;
      }
    }
    double const p = static_cast<double>(c.count) / static_cast<double>(c.lines);
    double const expected = static_cast<double>(seeds) * p;
    double const variance =
        expected * (1.0 - p) * static_cast<double>(c.lines) / static_cast<double>(c.lines - 1);
    double statistic = 0.0;
    std::string counts;
    for (std::size_t i = 0; i != c.lines; ++i) {
      statistic += (kept[i] - expected) * (kept[i] - expected) / variance;
      counts += " " + std::to_string(static_cast<int>(kept[i]));
    }
    EXPECT_LT(statistic, c.critical) << c.count << " of " << c.lines << " lines, kept" << counts
                                     << " times of " << expected;
  }
}

TEST_F(PriceFileTest, AFileWithoutTextIsAnErrorThatNamesIt) {
  for (char const* bytes : {"", "\n", "\r\n\n\r\n"}) {
    std::string const path = write_file(bytes);
    try {
      read_price_file(path);
      ADD_FAILURE() << "no error for a file of " << std::strlen(bytes) << " bytes";
    } catch (price_file_error const& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
      std::string const message = error.what();
      std::string const end = "holds no text: it is empty, or every line of it is empty";
      EXPECT_EQ(message.substr(message.size() - std::min(message.size(), end.size())), end) << message;
    }
  }
}

// A NUL byte anywhere, in the first line or past the first block, makes the file binary: it is
// refused with the line of the first NUL before any of it is tallied, by the sample too.
TEST_F(PriceFileTest, AFileWithANulByteIsBinary) {
  struct binary_case {
    char const* what;
    std::string bytes;
    char const* line;
  };
  binary_case const cases[] = {
      {"a NUL inside a line",
       std::string("42\n4\0"
                   "2\n",
                   6),
       "line 2"},
      {"a NUL alone on line 1", std::string("\0\n42\n", 4), "line 1"},
      {"a NUL past the first block", across_blocks + "\n42\n" + std::string(1, '\0'), "line 3"},
  };
  for (binary_case const& test : cases) {
    std::string const path = write_file(test.bytes);
    for (bool const sample : {false, true}) {
      try {
        sample ? read_price_sample(path, 10, price_sample_seed).texts : read_price_file(path);
        ADD_FAILURE() << test.what << ": no error";
      } catch (price_file_error const& error) {
        std::string const said = error.what();
        EXPECT_NE(said.find("is binary"), std::string::npos) << test.what << ": " << said;
        EXPECT_NE(said.find(test.line), std::string::npos) << test.what << ": " << said;
        EXPECT_NE(said.find(path), std::string::npos) << test.what << ": " << said;
      }
    }
  }
}

TEST_F(PriceFileTest, AFileThatCannotBeReadIsAnErrorThatNamesIt) {
  for (std::string const& path : {testing::TempDir() + "price_file_test_missing.txt", testing::TempDir()}) {
    try {
      read_price_file(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (price_file_error const& error) {
      EXPECT_NE(std::string(error.what()).find("cannot read"), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
}

}  // namespace
