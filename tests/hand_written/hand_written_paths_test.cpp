#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "ablation/hand_written_word_path.hpp"
#include "hand_written_price.hpp"
#include "techniques/hand_written/text_words.hpp"

namespace {

// The answer of one entry, compared as a whole.
struct reading {
  bool accepted;
  std::int64_t units;
  bool operator==(reading const& other) const { return accepted == other.accepted && units == other.units; }
};

std::ostream& operator<<(std::ostream& out, reading const& r) {
  return r.accepted ? out << r.units : out << "no price";
}

using entry = bool (*)(char const*, char const*, std::int64_t&);

// The ablation's word path before the library's entry, with either of its loads: its figures are
// published beside the row's, so it is held to the same readings.
constexpr entry word_path_entries[] = {hand_written_word_path::word_path_first<text_words::word_loads>,
                                       hand_written_word_path::word_path_first<text_words::byte_loads>};

// The text in a block of its own size, so that a sanitized build sees a read past its end.
reading read_alone(entry parse, std::string const& text) {
  std::unique_ptr<char[]> const block(new char[std::max<std::size_t>(text.size(), 1)]);
  std::copy(text.begin(), text.end(), block.get());
  std::int64_t units = -1;
  bool const accepted = parse(block.get(), block.get() + text.size(), units);
  return {accepted, accepted ? units : -1};
}

// The library's entry and the word path on both loads read `text` as the general path does, and a
// refused text leaves the result untouched.
void expect_as_general(std::string const& text) {
  reading const general = read_alone(hand_written_price::parse_general, text);
  ASSERT_EQ(read_alone(hand_written_price::parse, text), general) << '"' << text << '"';
  for (entry const word_path : word_path_entries) {
    ASSERT_EQ(read_alone(word_path, text), general) << '"' << text << '"';
  }
}

// Every character that the word path and the fast path tell apart, a NUL and a letter among
// them.
std::string const alphabet{"0159.-+ \t/eEx\0", 14};

// Every text of up to five characters of the alphabet: the word path's texts of up to eight bytes
// begin with all of these.
TEST(HandWrittenPaths, EveryShortTextAsTheGeneralPathReadsIt) {
  std::string text;
  for (std::size_t length = 0; length <= 5; ++length) {
    std::size_t combinations = 1;
    for (std::size_t i = 0; i != length; ++i) {
      combinations *= alphabet.size();
    }
    for (std::size_t n = 0; n != combinations; ++n) {
      text.clear();
      for (std::size_t rest = n, i = 0; i != length; ++i, rest /= alphabet.size()) {
        text += alphabet[rest % alphabet.size()];
      }
      expect_as_general(text);
    }
  }
}

// Texts of 6 to 17 characters, mostly digits so that the numbers are long, and the forms of a
// feed with their signs and blanks: the borders of the word path (8 bytes, 4 decimals, 8 digits)
// and of the fast path's reads of eight decimals at a time.
TEST(HandWrittenPaths, LongerTextsAsTheGeneralPathReadsThem) {
  std::mt19937 engine(38);
  auto below = [&engine](unsigned bound) { return static_cast<unsigned>(engine() % bound); };
  auto digits = [&](unsigned count) {
    std::string run;
    for (unsigned i = 0; i != count; ++i) {
      run += static_cast<char>('0' + below(10));
    }
    return run;
  };
  char const* const signs[] = {"", "", "", "-", "+"};
  for (int i = 0; i != 300000; ++i) {
    std::string text;
    switch (below(4)) {
      case 0:  // characters of the alphabet, digits three times as often
        for (unsigned length = 6 + below(12); length != 0; --length) {
          text += below(4) != 0 ? static_cast<char>('0' + below(10))
                                : alphabet[below(static_cast<unsigned>(alphabet.size()))];
        }
        break;
      case 1:  // a decimal
        text = signs[below(5)] + digits(below(10)) + '.' + digits(below(10));
        break;
      case 2:  // a whole number
        text = signs[below(5)] + digits(1 + below(16));
        break;
      default:  // a mixed number
        text =
            signs[below(5)] + digits(1 + below(8)) + ' ' + digits(1 + below(5)) + '/' + digits(1 + below(5));
        break;
    }
    if (below(10) == 0) {
      text.insert(below(static_cast<unsigned>(text.size()) + 1), 1,
                  alphabet[below(static_cast<unsigned>(alphabet.size()))]);
    }
    expect_as_general(text);
  }
}

// The word path's borders, with their prices: each must come out of every entry as here.
TEST(HandWrittenPaths, WordPathBorders) {
  struct border {
    std::string text;
    bool accepted;
    std::int64_t units;
  };
  border const cases[] = {
      {"0", true, 0},
      {"7", true, 1120000},
      {"-0", true, 0},
      {"-.5", true, -80000},
      {"+.5", true, 80000},
      {"5.", true, 800000},
      {"-", false, 0},
      {"+", false, 0},
      {".", false, 0},
      {"-.", false, 0},
      {"+-5", false, 0},
      {"1.2345", true, 197520},   // four decimals: the word path's last
      {"1.23456", true, 197530},  // five: the fast path's
      {"-9.9999", true, -1599984},
      {"9999999", true, 1599999840000},
      {"12345678", true, 1975308480000},  // eight whole digits: past the word path
      {"-1234567", true, -197530720000},
      {"123.4567", true, 19753072},
      {"0.0001", true, 16},
      {"-42.25", true, -6760000},
      {"1.2.3", false, 0},
      {"42 ", true, 6720000},
      {" 42", true, 6720000},
      {"4 2", false, 0},
      {std::string("4\0", 2), false, 0},
      {std::string("4.\0", 3), false, 0},
      {"42 1/2", true, 6800000},
      {"1e5", false, 0},
  };
  for (border const& c : cases) {
    reading const expected{c.accepted, c.accepted ? c.units : -1};
    EXPECT_EQ(read_alone(hand_written_price::parse, c.text), expected) << '"' << c.text << '"';
    for (entry const word_path : word_path_entries) {
      EXPECT_EQ(read_alone(word_path, c.text), expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(read_alone(hand_written_price::parse_general, c.text), expected) << '"' << c.text << '"';
  }
}

}  // namespace

namespace {

// The prefix entry on texts with what follows a price: where it stops, what it says, the price.
TEST(HandWrittenPrefix, StopsAtTheEndOfTheLongestPrice) {
  struct prefix_case {
    std::string text;
    std::ptrdiff_t stop;
    std::errc ec;
    std::int64_t units;  // when ec is std::errc{}
  };
  constexpr std::errc ok{};
  constexpr std::errc none = std::errc::invalid_argument;
  constexpr std::errc beyond = std::errc::result_out_of_range;
  prefix_case const cases[] = {
      {"42|", 2, ok, 6720000},
      {"42", 2, ok, 6720000},
      {std::string("42\0", 3), 2, ok, 6720000},
      {"-42.25\x01", 6, ok, -6760000},
      {" \t42;", 4, ok, 6720000},  // blanks before the price are its own
      {"42 |", 2, ok, 6720000},    // blanks after it are the caller's
      {"42 1/2|x", 6, ok, 6800000},
      {"101 3/32|52=x", 8, ok, 16175000},
      {"42 1 / 2 |", 8, ok, 6800000},
      {"7 -1/2|", 6, ok, 1040000},
      {"42 1/|", 2, ok, 6720000},  // a fraction not all there is no part of it
      {"42 1|", 2, ok, 6720000},
      {"42 /2", 2, ok, 6720000},
      {"42.5 1/2", 4, ok, 6800000},
      {"42.|", 3, ok, 6720000},
      {"-.5,", 3, ok, -80000},
      {"1.5e|", 3, ok, 240000},  // nor is an exponent
      {"1.5e+|", 3, ok, 240000},
      {"1.5e3|", 5, ok, 240000000},
      {"1.5E-3x", 6, ok, 240},
      {"1e5", 1, ok, 160000},  // a whole number whose price fits takes no exponent
      {"0x10", 1, ok, 0},
      {"12345.678901234567|", 18, ok, 1975308624},
      {"99999999999999999999|", 20, beyond, 0},
      {"57646075230343.5|", 16, beyond, 0},
      {"42 1/0|", 6, beyond, 0},
      {"", 0, none, 0},
      {"|42", 0, none, 0},
      {" ", 0, none, 0},
      {"-", 0, none, 0},
      {"- 42", 0, none, 0},
      {".", 0, none, 0},
      {".e5", 0, none, 0},
      {"nan", 0, none, 0},
  };
  for (prefix_case const& c : cases) {
    std::unique_ptr<char[]> const block(new char[std::max<std::size_t>(c.text.size(), 1)]);
    std::copy(c.text.begin(), c.text.end(), block.get());
    std::int64_t units = -1;
    hand_written_price::prefix_result const got =
        hand_written_price::parse_prefix(block.get(), block.get() + c.text.size(), units);
    EXPECT_EQ(got.ptr - block.get(), c.stop) << '"' << c.text << '"';
    EXPECT_EQ(got.ec, c.ec) << '"' << c.text << '"';
    EXPECT_EQ(units, c.ec == ok ? c.units : -1) << '"' << c.text << '"';
  }
}

// A price followed by a byte that cannot continue it reads as the price alone, the delimiter
// untouched: every text of the word path's border table and of a feed's forms, with each such byte.
TEST(HandWrittenPrefix, ReadsThePriceBeforeAnyDelimiter) {
  std::string const notation_bytes = "0123456789.eE+-/ \t";
  char const* const prices[] = {"0",
                                "-0",
                                "42",
                                "+42",
                                "-42.25",
                                "42.",
                                ".5",
                                "12345678",
                                "1.23456",
                                "42 1/2",
                                "-42 1 / -2",
                                "1.5e3",
                                "55117727909509291e-7",
                                "12345.678901234567",
                                " 42"};
  for (char const* const text : prices) {
    std::string const price(text);
    std::int64_t whole = 0;
    ASSERT_TRUE(hand_written_price::parse(price.data(), price.data() + price.size(), whole)) << price;
    for (int byte = 0; byte != 256; ++byte) {
      if (notation_bytes.find(static_cast<char>(byte)) != std::string::npos) {
        continue;
      }
      std::string const field = price + static_cast<char>(byte) + "42";
      std::int64_t units = -1;
      hand_written_price::prefix_result const got =
          hand_written_price::parse_prefix(field.data(), field.data() + field.size(), units);
      ASSERT_EQ(got.ec, std::errc{}) << price << " then " << byte;
      ASSERT_EQ(got.ptr - field.data(), static_cast<std::ptrdiff_t>(price.size()))
          << price << " then " << byte;
      ASSERT_EQ(units, whole) << price << " then " << byte;
    }
  }
}

}  // namespace
