#include "workloads/price_file.hpp"

#include <gtest/gtest.h>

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

  static std::vector<std::string> texts_of(text_store const& store) {
    std::vector<std::string> texts;
    for (text_range const& text : store.ranges()) {
      texts.emplace_back(text.text());
    }
    return texts;
  }

 private:
  std::string path_ = testing::TempDir() + "price_file_test_" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
};

struct file_case {
  char const* what;
  std::string bytes;
  std::vector<std::string> texts;
};

// A block of the reader is 64 KiB: this line's CR is the last byte of the first block, its LF the
// first of the second.
std::string const across_blocks(65535, '7');

file_case const file_cases[] = {
    {"LF line ends", "42.5\n99 17/32\n", {"42.5", "99 17/32"}},
    {"CRLF line ends", "42.5\r\n-0.25\r\n", {"42.5", "-0.25"}},
    {"empty lines, LF and CRLF, skipped", "\n42\n\r\n\n\r\n43\n\n", {"42", "43"}},
    {"last line without a line end", "42\r\n43", {"42", "43"}},
    {"a CR not before an LF is part of the text", "4\r2\n42\r", {"4\r2", "42\r"}},
    {"a line of blanks is a text", " \t\n", {" \t"}},
    {"a NUL inside a line is part of the text",
     std::string("4\0"
                 "2\n",
                 4),
     {std::string("4\0"
                  "2",
                  3)}},
    {"a line across two read blocks", across_blocks + "\r\n42\n", {across_blocks, "42"}},
};

TEST_F(PriceFileTest, ReadsOneTextALineWithoutItsLineEnd) {
  for (file_case const& test : file_cases) {
    text_store const store = read_price_file(write_file(test.bytes));
    EXPECT_EQ(texts_of(store), test.texts) << test.what;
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

TEST_F(PriceFileTest, AFileWithoutTextIsAnErrorThatNamesIt) {
  for (char const* bytes : {"", "\n", "\r\n\n\r\n"}) {
    std::string const path = write_file(bytes);
    try {
      read_price_file(path);
      ADD_FAILURE() << "no error for a file of " << std::strlen(bytes) << " bytes";
    } catch (price_file_error const& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("no text"), std::string::npos) << error.what();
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
