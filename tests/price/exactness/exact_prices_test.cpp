// Amounts that are whole numbers of units by design come out exact through all four entries below
// the border that docs/exactness.md measures: every four-decimal amount below 10^3, samples of
// each decade up to 10^10 with either sign, and multiples of 1/256 as mixed numbers and decimals.
// From 2^34 (about 1.7 * 10^10) currency units on, the decimal paths' doubles can be off by a unit.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <exception>
#include <random>
#include <string>
#include <string_view>

#include "price/expression/price_grammar.hpp"
#include "price/expression/quick_price_parsers.hpp"
#include "price/price.hpp"
#include "price/regex/xpressive_price_parser.hpp"

namespace {

// The texts an entry did not turn into their exact price: how many, and the first of them.
struct misses {
  std::uint64_t count = 0;
  std::string first;

  void add(std::string_view text, price exact, std::string const& given) {
    if (count++ == 0) {
      first = '"' + std::string(text) + "\" is " + std::to_string(exact) + ", given " + given;
    }
  }
};

class ExactPrices : public ::testing::Test {
 protected:
  enum entry { quick, quick_new, grammar_entry, regex, entry_count };

  static char const* name(int e) {
    static char const* const names[] = {"parse_spirit_quick", "parse_spirit_quick_new",
                                        "parse_spirit_grammar", "parse_xpressive"};
    return names[e];
  }

  // Runs entry `e` on `text` and counts a result other than `exact` as a miss.
  void check(int e, std::string_view text, price exact) {
    price result = 0;
    bool parsed = false;
    char const* const first = text.data();
    char const* const last = first + text.size();
    switch (e) {
      case quick:
        parsed = parse_spirit_quick(first, last, result);
        break;
      case quick_new:
        parsed = parse_spirit_quick_new(first, last, result);
        break;
      case grammar_entry: {
        char const* cursor = first;
        parsed = parse_spirit_grammar(cursor, last, grammar, result) && cursor == last;
        break;
      }
      default:
        try {
          parsed = try_parse_xpressive(std::string(text), result);
        } catch (std::exception const& error) {
          missed[e].add(text, exact, std::string("an exception: ") + error.what());
          return;
        }
    }
    if (!parsed) {
      missed[e].add(text, exact, "no price");
    } else if (result != exact) {
      missed[e].add(text, exact, std::to_string(result));
    }
  }

  void check_all(std::string_view text, price exact) {
    for (int e = 0; e < entry_count; ++e) {
      check(e, text, exact);
    }
  }

  void expect_no_misses() {
    for (int e = 0; e < entry_count; ++e) {
      EXPECT_EQ(missed[e].count, 0u) << name(e) << ": " << missed[e].first;
    }
  }

  price_grammar const grammar;
  misses missed[entry_count];
  std::mt19937_64 draws{20260611};
};

// `steps` ten-thousandths as a text with exactly four decimals: 425000 is "42.5000".
std::string four_decimals(std::uint64_t steps, bool negative) {
  std::string text = negative ? "-" : "";
  text += std::to_string(steps / 10000);
  std::string decimals = std::to_string(steps % 10000);
  return text + '.' + std::string(4 - decimals.size(), '0') + decimals;
}

// `steps` 256ths as a mixed number, "42 1/256", and as a decimal of up to eight places, "42.00390625".
std::string mixed_256ths(std::uint64_t steps) {
  return std::to_string(steps / 256) + ' ' + std::to_string(steps % 256) + "/256";
}

std::string decimal_256ths(std::uint64_t steps, bool negative) {
  std::string decimals = std::to_string(steps % 256 * 390625);
  decimals.insert(0, 8 - decimals.size(), '0');
  std::size_t const last = decimals.find_last_not_of('0');
  decimals.resize(last == std::string::npos ? 1 : last + 1);
  return (negative ? "-" : "") + std::to_string(steps / 256) + '.' + decimals;
}

price signed_price(std::uint64_t magnitude, bool negative) {
  return negative ? -static_cast<price>(magnitude) : static_cast<price>(magnitude);
}

// All 10^7 of them, written into one buffer digit by digit: a string apiece would cost the
// sanitizer build more than the parses.
TEST_F(ExactPrices, EveryFourDecimalAmountBelowAThousandThroughTheQiEntries) {
  char text[8];
  for (std::uint64_t whole = 0; whole < 1000; ++whole) {
    char* const point = std::to_chars(text, text + 3, whole).ptr;
    *point = '.';
    for (std::uint64_t decimals = 0; decimals < 10000; ++decimals) {
      std::uint64_t rest = decimals;
      for (int i = 4; i > 0; --i, rest /= 10) {
        point[i] = static_cast<char>('0' + rest % 10);
      }
      std::string_view const amount(text, static_cast<std::size_t>(point + 5 - text));
      price const exact = static_cast<price>((whole * 10000 + decimals) * 16);
      check(quick, amount, exact);
      check(quick_new, amount, exact);
      check(grammar_entry, amount, exact);
    }
  }
  expect_no_misses();
}

// Every 211th amount below 10^3: 211 is prime to 10^4, so the sample meets every four decimals.
TEST_F(ExactPrices, SampledFourDecimalAmountsBelowAThousandThroughTheRegex) {
  for (std::uint64_t steps = 0; steps < 10000000; steps += 211) {
    check(regex, four_decimals(steps, false), static_cast<price>(steps * 16));
  }
  check(regex, "999.9999", 159999984);
  expect_no_misses();
}

TEST_F(ExactPrices, SampledFourDecimalAmountsOfEachDecadeUpToTenBillion) {
  for (std::uint64_t low = 10000000; low < 100000000000000; low *= 10) {
    for (int i = 0; i < 5000; ++i) {
      std::uint64_t const steps = low + draws() % (9 * low);
      bool const negative = draws() % 2 != 0;
      check_all(four_decimals(steps, negative), signed_price(steps * 16, negative));
    }
  }
  check_all("9999999999.9999", 1599999999999984);
  check_all("-9999999999.9999", -1599999999999984);
  expect_no_misses();
}

// Below 2^34 currency units the double nearest a four-decimal amount, times 160000, stays within
// 0.41 of its price: half a step of the double (2^-20) scaled, plus half a step of the product
// (0.25). From 2^34 on the first can reach 0.31, and 17179869184.0007 is the first amount off.
TEST_F(ExactPrices, FourDecimalAmountsUpToTwoToTheThirtyFourth) {
  std::uint64_t const border = (std::uint64_t{1} << 34) * 10000;
  for (int i = 0; i < 5000; ++i) {
    std::uint64_t const steps = 100000000000000 + draws() % (border - 100000000000000);
    bool const negative = draws() % 2 != 0;
    check_all(four_decimals(steps, negative), signed_price(steps * 16, negative));
  }
  for (std::uint64_t steps = border - 10000; steps < border; ++steps) {
    check_all(four_decimals(steps, false), static_cast<price>(steps * 16));
    check_all(four_decimals(steps, true), -static_cast<price>(steps * 16));
  }
  expect_no_misses();
}

// Mixed numbers carry no sign here: the regex negates the whole price, the others the whole
// number only.
TEST_F(ExactPrices, EveryMultipleOfA256thBelowAThousandAsMixedNumberAndDecimal) {
  for (std::uint64_t steps = 0; steps < 256000; ++steps) {
    price const exact = static_cast<price>(steps * 625);
    check_all(mixed_256ths(steps), exact);
    for (int e = 0; e < regex; ++e) {
      check(e, decimal_256ths(steps, false), exact);
    }
  }
  // The regex on every 7th decimal, 7 being prime to 256.
  for (std::uint64_t steps = 0; steps < 256000; steps += 7) {
    check(regex, decimal_256ths(steps, false), static_cast<price>(steps * 625));
  }
  expect_no_misses();
}

// Up to 10^9 only: the regex reads the whole part of a mixed number as an int, and throws
// bad_lexical_cast from 2^31 on.
TEST_F(ExactPrices, SampledMultiplesOfA256thOfEachDecadeUpToABillion) {
  for (std::uint64_t low = 256000; low < 256000000000; low *= 10) {
    for (int i = 0; i < 5000; ++i) {
      std::uint64_t const steps = low + draws() % (9 * low);
      bool const negative = draws() % 2 != 0;
      check_all(mixed_256ths(steps), static_cast<price>(steps * 625));
      check_all(decimal_256ths(steps, negative), signed_price(steps * 625, negative));
    }
  }
  check_all("999999999 255/256", 159999999999375);
  check_all("-999999999.99609375", -159999999999375);
  expect_no_misses();
}

}  // namespace
