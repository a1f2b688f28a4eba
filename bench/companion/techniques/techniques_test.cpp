#include "techniques/techniques.hpp"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "price/expression/price_grammar.hpp"
#include "price/regex/xpressive_price_parser.hpp"
#include "techniques/below_half_unit.hpp"
#include "techniques/hand_written/hand_written.hpp"
#include "workloads/text_store.hpp"

namespace {

// The rows as the programs make them, made once for all the tests.
std::vector<technique> const& rows() {
  static price_grammar const grammar;
  static std::vector<technique> const all = make_techniques(grammar);
  return all;
}

// Each text in a store of its own, followed by a NUL as the programs keep it, for the rows that
// read a C string.
class stored_text {
 public:
  explicit stored_text(std::string_view text) {
    store_.add(text);
    range_ = store_.ranges().front();
  }
  text_range const& range() const { return range_; }

 private:
  text_store store_;
  text_range range_{};
};

// The names of the rows that read `notations` (techniques/rows.json), less `but`.
std::vector<char const*> rows_reading(row_notations notations, char const* but = "") {
  std::vector<char const*> names;
  for (technique const& row : rows()) {
    if (row.traits.notations == notations && std::strcmp(row.name, but) != 0) {
      names.push_back(row.name);
    }
  }
  return names;
}

// The baselines: the rows that read the notations as the inline Qi expression does and give
// every decimal below half a unit a price of 0; those of optional libraries where the build has them.
std::vector<char const*> baselines() { return rows_reading(row_notations::inline_qi); }

// The program's Qi entries, which read as the inline Qi expression but for that rule.
std::vector<char const*> qi_entries() { return rows_reading(row_notations::qi_entry); }

// The regex entry's pattern with std::from_chars, which read what the regex entry reads, held to
// the entry's own row.
std::vector<char const*> xpressive_rows() {
  return rows_reading(row_notations::regex_entry, "parse_xpressive");
}

struct notation_case {
  std::string text;
  std::optional<price> expected;  // nothing: not a price
  bool baselines_only = false;    // a decimal below half a unit, which the Qi entries may refuse
};

// The texts on which every baseline, and but for the rule of below half a unit every Qi entry,
// must read exactly what the inline Qi expression reads.
notation_case const shared_cases[] = {
    {"42.5", 6800000},
    {"42", 6720000},
    {"42 1/2", 6800000},
    {"0 1/2", 80000},
    {"-42 1/2", -6640000},
    {"42 -1/2", 6640000},
    {"42 1/-2", 6640000},
    {"42 +1/+2", 6800000},  // a '+' before the denominator too: the numerator keeps its place
    {"42 1/3", 6773333},
    {"42 -2/3", 6613334},
    {"42-1/2", 6640000},
    {"42+1/2", 6800000},
    {"42\t1/2", 6800000},
    {"42 1 / 2", 6800000},
    {" \t42.5 \t", 6800000},
    {"-42.5", -6800000},
    {"+42", 6720000},
    {"+.5", 80000},
    {"0042", 6720000},
    {".5", 80000},
    {"42.", 6720000},
    {"42.5e1", 68000000},
    {"4.25E1", 6800000},
    {"4250.e-2", 6800000},
    {"-0.000003125", -1},
    {"12345.678901234567", 1975308624},
    {"57646075230342", 9223372036854720000},
    {"-57646075230342", -9223372036854720000},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"abc", std::nullopt},
    {".", std::nullopt},
    {"1/2", std::nullopt},
    {"421/2", std::nullopt},
    {"42 1/2 1/2", std::nullopt},
    {"42 .5", std::nullopt},
    {"42e5", std::nullopt},
    {"42.e", std::nullopt},
    {"42 1/", std::nullopt},
    {"42 1/2/3", std::nullopt},
    {"4.2.5", std::nullopt},
    {"1,000", std::nullopt},
    {"- 42", std::nullopt},
    {"+-42", std::nullopt},
    {"++42", std::nullopt},
    {"42\n", std::nullopt},
    {"\n42", std::nullopt},
    {"42 \n", std::nullopt},
    {"0x10", std::nullopt},
    // A whole number whose price does not fit is read again as a decimal, exponent and all.
    {"100000000000000e-10", 1600000000},
    {"100000000000000e10", std::nullopt},
    // No price holds these: a zero denominator, a product beyond 64 bits, non-finite numbers.
    {"42 1/0", std::nullopt},
    {"57646075230343", std::nullopt},
    {"9223372036854775808", std::nullopt},
    {"1 57646075230343/1", std::nullopt},
    // The split's checked steps at their ends: the numerator's product, and the sum up to the
    // largest and the smallest price.
    {"0 57646075230342/57646075230342", 160000},
    {"0 57646075230343/57646075230343", std::nullopt},
    {"57646075230342 55807/160000", 9223372036854775807},
    {"57646075230342 55808/160000", std::nullopt},
    {"-57646075230342 -55808/160000", -9223372036854775807 - 1},
    {"-57646075230342 -55809/160000", std::nullopt},
    {"1e300", std::nullopt},
    {"1.e300", std::nullopt},
    {"nan", std::nullopt},
    {"inf", std::nullopt},
    {"-infinity", std::nullopt},
    {"nan(523200000000000000000000000000)", std::nullopt},  // strtod's ERANGE from the digits
    // A decimal below half a unit is a price of 0 whatever its exponent, where the converters
    // call it out of range and Qi refuses some of them (a scale below 10^-614, a zero scaled
    // above 10^308).
    {"028.96E-953", 0, true},
    {"647.E-955", 0, true},
    {"-.122E-619", 0, true},
    {"+02.0992E-600", 0, true},
    {"5836.E-568", 0, true},
    {"100000000000000e-999", 0, true},
    {"1.5e-99999999999999999999", 0, true},
    {"0.00001e-2147483648", 0, true},
    {".0e58148431", 0, true},
    {"0." + std::string(700, '0') + "1", 0, true},
    {"1.5e99999999999999999999", std::nullopt},
    {"1e-400", std::nullopt},  // a whole number, then text that is no price
};

TEST(Techniques, ReadTheNotationsAsTheInlineQiExpression) {
  auto const check = [](char const* name, bool baseline) {
    technique const& row = technique_named(rows(), name);
    for (notation_case const& c : shared_cases) {
      if (c.baselines_only && !baseline) {
        continue;
      }
      answer const got = row.parse(stored_text(c.text).range());
      EXPECT_EQ(got.accepted, c.expected.has_value()) << name << " on \"" << c.text << '"';
      // A baseline stores nothing for a text that is no price; the grammar entry's row holds
      // the price of what its grammar read before the text it left.
      if (got.accepted || baseline) {
        EXPECT_EQ(got.value, c.expected.value_or(0)) << name << " on \"" << c.text << '"';
      }
    }
  };
  for (char const* name : baselines()) {
    check(name, true);
  }
  for (char const* name : qi_entries()) {
    check(name, false);
  }
}

// The hand-written parser rounds the decimal text, not its double, and reads an exponent
// of any size without overflow.
TEST(BaselineParsers, HandWrittenRoundsTheExactDecimal) {
  notation_case const cases[] = {
      {"0.000009375", 2},  // exactly 1.5 units; its double times 160000 lies below the half
      {"-0.000009375", -2},
      {"0.0000093749999999999999999", 1},
      {"0.000003125", 1},
      {"0.0000031249999", 0},
      {"42.000003125000000000000000001", 6720001},
      {"15625.e-9", 3},
      {"1.e-999999999999", 0},
      {"0.e999999999999", 0},
      {"000000000000000000000000042.5", 6800000},
      {"1.e999999999999", std::nullopt},
      {"57646075230342.35", std::nullopt},
      {"-57646075230342.35", std::nullopt},
  };
  technique const& row = technique_named(rows(), "hand_written");
  for (notation_case const& c : cases) {
    answer const got = row.parse(stored_text(c.text).range());
    EXPECT_EQ(got.accepted, c.expected.has_value()) << c.text;
    EXPECT_EQ(got.value, c.expected.value_or(0)) << c.text;
  }
}

// The borders of the hand-written parser's fast path, on both sides: each text must come out the
// same whether the fast path takes it or hands it to the general path, which is checked alone too.
TEST(BaselineParsers, HandWrittenFastPathBorders) {
  notation_case const cases[] = {
      // 14 whole digits are the fast path's, 15 the general path's.
      {"00000000000042", 6720000},
      {"000000000000042", 6720000},
      {"12345678901234", 1975308624197440000},
      {"99999999999999", std::nullopt},
      {"123456789012345", std::nullopt},
      {"-57646075230343", std::nullopt},
      {"99999999999999.5", std::nullopt},
      {"57646075230342.9", std::nullopt},
      {"99999999999999 1/2", std::nullopt},
      {"99999999999999e-5", 159999999999998},
      // Four decimals are whole units of 16; the fifth to the ninth are rounded, half up.
      {"0.0001", 16},
      {"0.00001", 2},
      {"0.00003", 5},
      {"42.1234", 6739744},
      {"42.12345", 6739752},
      {"-42.12345", -6739752},
      {"0.99999999999999999999", 160000},
      {"12345.6789 ", 1975308624},
      // The largest price, 57646075230342.34879375: rounding may reach it, not pass it.
      {"57646075230342.3487", 9223372036854775792},
      {"57646075230342.34879", 9223372036854775806},
      {"57646075230342.348790624", 9223372036854775806},
      {"57646075230342.348790625", 9223372036854775807},
      {"57646075230342.3487968", 9223372036854775807},
      {"57646075230342.3487969", std::nullopt},
      {"-57646075230342.348790625", -9223372036854775807},
      {"-57646075230342.3487969", std::nullopt},
      // A fraction near the top, and the most negative price.
      {"57646075230342 1/2", std::nullopt},
      {"57646075230342 55807/160000", 9223372036854775807},
      {"57646075230342 55808/160000", std::nullopt},
      {"-57646075230342 -55808/160000", -9223372036854775807 - 1},
      {"-57646075230342 -55809/160000", std::nullopt},
      // Numerators of 13 digits are the fast path's, longer ones the general path's, which
      // refuses a numerator whose price does not fit; the same for denominators beyond 18.
      {"0 9999999999999/9999999999999", 160000},
      {"0 57646075230342/57646075230342", 160000},
      {"0 57646075230343/57646075230343", std::nullopt},
      {"1 1/100000000000000000", 160000},
      {"1 1/9223372036854775807", 160000},
      {"1 1/9223372036854775808", std::nullopt},
      // Zero and negative denominators, signs, blanks.
      {"42 0/5", 6720000},
      {"42 -1/-2", 6800000},
      {"42 1/+2", 6800000},
      {"42 1/-0", std::nullopt},
      {"42 1/00", std::nullopt},
      {"42 \t 1 \t/\t 2 \t", 6800000},
      {"42 1/ 2", 6800000},
      {"42 /2", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"-.", std::nullopt},
      {"-.5", -80000},
      {"5.", 800000},
      // What follows a number the fast path does not read.
      {"42.5 1/2", std::nullopt},
      {"42 1/2.5", std::nullopt},
      {"42 1/2e1", std::nullopt},
      {"42.5x", std::nullopt},
      {"4.2e1", 6720000},
  };
  for (auto const parse : {parse_hand_written, parse_hand_written_general}) {
    for (notation_case const& row : cases) {
      price result = -1;
      bool const parsed = parse(row.text.data(), row.text.data() + row.text.size(), result);
      EXPECT_EQ(parsed, row.expected.has_value()) << row.text;
      EXPECT_EQ(result, row.expected.value_or(-1)) << row.text;
    }
  }
}

// The fast path agrees with the general path on texts of the characters of the notations,
// drawn in runs so that long numbers and every form come up; each text lies in a block of its
// own size, so that a sanitized build sees a read past its end.
TEST(BaselineParsers, HandWrittenFastPathAgreesWithTheGeneralPath) {
  std::mt19937 engine(17);
  auto below = [&engine](unsigned bound) { return static_cast<unsigned>(engine() % bound); };
  char const others[] = " \t+-./eE";
  for (int i = 0; i != 200000; ++i) {
    std::string text;
    for (unsigned runs = below(6); runs != 0; --runs) {
      if (below(2) == 0) {
        for (unsigned digits = 1 + below(16); digits != 0; --digits) {
          text += static_cast<char>('0' + below(10));
        }
      } else {
        text += others[below(sizeof others - 1)];
      }
    }
    std::unique_ptr<char[]> const block(new char[text.size()]);
    std::copy(text.begin(), text.end(), block.get());
    char const* const first = block.get();
    char const* const last = first + text.size();
    price fast = -1;
    price general = -1;
    ASSERT_EQ(parse_hand_written(first, last, fast), parse_hand_written_general(first, last, general))
        << text;
    ASSERT_EQ(fast, general) << text;
  }
}

// The rule above, on the number's text alone: exact at the half unit, 3.125e-6, and for
// exponents of any size.
TEST(BaselineParsers, BelowHalfUnitIsExact) {
  struct decimal_case {
    char const* text;
    bool below;
  };
  decimal_case const cases[] = {
      {"0", true},
      {"-0.000e99999999999999999999", true},
      {"3.1249999999999999e-6", true},
      {"0.000003125", false},
      {"-31.25e-7", false},
      {"3.125000000000001e-6", false},
      {"3.12e-6", true},
      {"4e-6", false},
      {"9.9e-7", true},
      {"1e-99999999999999999999", true},
      {"1e99999999999999999999", false},
      {"1.e300", false},
      // The magnitudes around the one the digits decide: 10^-7 below, 10^-6 by the digits, 10^-5 not.
      {"0.0000009999", true},
      {"10e-7", true},
      {"0.00000999", false},
      {"1e-5", false},
      {"2.9e-5", false},
  };
  for (decimal_case const& row : cases) {
    char const* const last = row.text + std::strlen(row.text);
    EXPECT_EQ(below_half_unit::end_of_decimal(row.text, last), last) << row.text;
    EXPECT_EQ(below_half_unit::is_below_half_unit(row.text, last), row.below) << row.text;
  }
}

// The reading of a decimal that a converter has read, whatever the converter: its double
// rounded, 0 below half a unit when it is out of range, nothing else out of range or refused.
TEST(BaselineParsers, DecimalPriceFollowsTheConverter) {
  using below_half_unit::conversion;
  struct converted_case {
    conversion status;
    double d;
    char const* text;
    std::optional<price> expected;
  };
  converted_case const cases[] = {
      {conversion::converted, 42.5, "42.5", 6800000},
      {conversion::converted, -0.000003125, "-0.000003125", -1},
      {conversion::converted, 1e300, "1e300", std::nullopt},
      {conversion::converted, std::nan(""), "nan", std::nullopt},
      {conversion::out_of_range, 0.0, "1e-400", 0},
      {conversion::out_of_range, 0.0, "-3.125e-400", 0},
      {conversion::out_of_range, HUGE_VAL, "1e400", std::nullopt},
      {conversion::refused, 0.0, "1e-400", std::nullopt},
  };
  for (converted_case const& c : cases) {
    price value = -1;
    bool const read =
        below_half_unit::decimal_price(c.status, c.d, c.text, c.text + std::strlen(c.text), value);
    EXPECT_EQ(read, c.expected.has_value()) << c.text;
    EXPECT_EQ(value, c.expected.value_or(-1)) << c.text;  // left alone when there is none
  }
}

// The entry's pattern with std::from_chars reads what the entry reads, its own forms included
// ("1/2", a sign before a mixed number, a 'g' exponent); where the entry throws, it refuses the
// text. The same holds with a match object made per call.
TEST(Techniques, XpressiveFromCharsReadsAsTheRegexEntry) {
  std::string const texts[] = {
      "42.5", "42", "42 1/2", " 42 1/2 ", "42 \n", "-42 1/2", "+42.25", "1/2", "0001/0002", "42.5e1", ".5",
      "42.", "42 1/3", "4 294967295/1", "12345.678901234567",
      // the entry throws for these, or returns no price
      "42.5g1", ".", "42 1/0", "1e5", "abc", "", "99999999999999999999", "57646075230343"};
  for (std::string const& text : texts) {
    answer expected;
    try {
      expected.accepted = try_parse_xpressive(text, expected.value);
    } catch (std::exception const&) {
      expected = answer{};  // a conversion or a range the entry throws for: no price
    }
    for (char const* name : xpressive_rows()) {
      answer const got = technique_named(rows(), name).parse(stored_text(text).range());
      EXPECT_EQ(got.accepted, expected.accepted) << name << " on \"" << text << '"';
      EXPECT_EQ(got.value, expected.value) << name << " on \"" << text << '"';
    }
  }
}

// The rows said to read a C string see a text up to its first NUL, and only they: the fuzzers
// hold each to the reference on what it sees. A user's parser reads a range.
TEST(Techniques, ReadACStringWhereTheirTraitsSay) {
  stored_text const text(std::string("42\0 1/2", 7));
  for (technique const& row : rows()) {
    answer const got = row.parse(text.range());
    if (row.traits.reads_c_string) {
      EXPECT_TRUE(got.accepted && got.value == 6720000) << row.name;
    } else {
      EXPECT_FALSE(got.accepted) << row.name;
    }
  }
}

// Google Benchmark's output is the tests' to ignore.
class silent_reporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(Context const&) override { return true; }
  void ReportRuns(std::vector<Run> const&) override {}
};

// Texts on which the families' parsers give different prices (0 for none), so that a row whose
// loop or pass called another family's parser than its parse would show it: the Xpressive rows'
// own forms, the hand-written exact rounding, X3's refusal of 309 digits or more, the text
// after a price that the grammar entry leaves unread, a NUL that ends the C strings, a text too
// long for std_regex. None makes the regex entry throw, which a timing loop does not survive.
std::vector<std::string> telling_texts() {
  return {"42.5",
          "42 1/2",
          "-42 1/2",
          "1/2",
          "0.000009375",
          "1." + std::string(310, '0'),
          "42 x",
          std::string("42\0 1/2", 7),
          std::string(5000, '0') + "42",
          "abc"};
}

// Each row's timing loop and thread pass call the parser its parse calls: the price they hand
// back after one text is the price of its parse (0 for none). The loop runs under Google
// Benchmark for a fixed number of iterations, as the programs run it, on the text alone and on
// the text twice (the loop that steps through several texts).
TEST(Techniques, LoopAndThreadPassCallTheParserOfParse) {
  std::vector<std::string> const texts = telling_texts();
  std::vector<stored_text> stored;
  stored.reserve(texts.size());
  for (std::string const& text : texts) {
    stored.emplace_back(text);
  }
  for (technique const& row : rows()) {
    std::vector<std::vector<text_range>> inputs;
    for (stored_text const& text : stored) {
      inputs.push_back({text.range()});
      inputs.push_back({text.range(), text.range()});
    }
    std::vector<price> from_run(inputs.size(), -1);
    std::vector<price> from_passes(inputs.size(), -1);
    for (std::size_t i = 0; i != inputs.size(); ++i) {
      benchmark::RegisterBenchmark(row.name, [&row, &inputs, &from_run, i](benchmark::State& state) {
        from_run[i] = row.run(state, inputs[i]);
      })->Iterations(static_cast<benchmark::IterationCount>(inputs[i].size()));
      benchmark::RegisterBenchmark(row.name, [&row, &inputs, &from_passes, i](benchmark::State& state) {
        from_passes[i] = row.run_passes(state, inputs[i]);
      })->Iterations(static_cast<benchmark::IterationCount>(inputs[i].size()));
    }
    silent_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();

    thread_pass pass = row.make_thread_pass();
    for (std::size_t t = 0; t != stored.size(); ++t) {
      text_range const& text = stored[t].range();
      std::string const shown = texts[t].substr(0, 20);
      price const expected = row.parse(text).value;
      EXPECT_EQ(pass(&text, &text + 1), expected) << row.name << "'s pass on \"" << shown << '"';
      EXPECT_EQ(from_run[2 * t], expected) << row.name << "'s loop on \"" << shown << '"';
      EXPECT_EQ(from_run[2 * t + 1], expected) << row.name << "'s loop on \"" << shown << "\" twice";
      EXPECT_EQ(from_passes[2 * t + 1], expected) << row.name << "'s passes on \"" << shown << "\" twice";
    }
  }
}

}  // namespace

namespace {

// Every loop takes every text once and in turn: on five texts of five prices, a loop that skipped,
// repeated or reordered one would end on another price. `run` after k iterations ends on text
// (k - 1) mod 5, for k from 1 to 11; `run_passes`, the thread pass and the latency loop end on
// the last text of whatever stretch they are given, from any first one; the latency loop writes
// one figure a text and none past the stretch.
TEST(Techniques, LoopsTakeEveryTextOnceAndInTurn) {
  std::vector<std::string> const texts = {"1", "2 1/2", "3.25", "-4", "5"};
  std::vector<stored_text> stored;
  stored.reserve(texts.size());
  for (std::string const& text : texts) {
    stored.emplace_back(text);
  }
  std::vector<text_range> ranges;
  for (stored_text const& text : stored) {
    ranges.push_back(text.range());
  }
  std::size_t const n = ranges.size();
  for (technique const& row : rows()) {
    std::vector<price> prices;
    for (text_range const& range : ranges) {
      answer const parsed = row.parse(range);
      ASSERT_TRUE(parsed.accepted) << row.name << " on " << range.text();
      ASSERT_TRUE(std::find(prices.begin(), prices.end(), parsed.value) == prices.end()) << row.name;
      prices.push_back(parsed.value);
    }

    std::vector<std::vector<text_range>> prefixes;
    for (std::size_t m = 1; m <= n; ++m) {
      prefixes.emplace_back(ranges.begin(), ranges.begin() + static_cast<std::ptrdiff_t>(m));
    }
    std::vector<price> from_run(2 * n + 1, -1);
    std::vector<price> from_passes(2 * n, -1);
    for (std::size_t k = 1; k <= 2 * n + 1; ++k) {
      benchmark::RegisterBenchmark(row.name, [&row, &ranges, &from_run, k](benchmark::State& state) {
        from_run[k - 1] = row.run(state, ranges);
      })->Iterations(static_cast<benchmark::IterationCount>(k));
    }
    for (std::size_t m = 1; m <= n; ++m) {
      for (std::size_t times = 1; times <= 2; ++times) {
        benchmark::RegisterBenchmark(row.name, [&row, &prefixes, &from_passes, m,
                                                times](benchmark::State& state) {
          from_passes[2 * (m - 1) + times - 1] = row.run_passes(state, prefixes[m - 1]);
        })->Iterations(static_cast<benchmark::IterationCount>(m * times));
      }
    }
    silent_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();

    for (std::size_t k = 1; k <= 2 * n + 1; ++k) {
      EXPECT_EQ(from_run[k - 1], prices[(k - 1) % n]) << row.name << "'s loop after " << k << " iterations";
    }
    thread_pass pass = row.make_thread_pass();
    for (std::size_t m = 1; m <= n; ++m) {
      EXPECT_EQ(from_passes[2 * (m - 1)], prices[m - 1]) << row.name << "'s passes over the first " << m;
      EXPECT_EQ(from_passes[2 * (m - 1) + 1], prices[m - 1])
          << row.name << "'s passes over the first " << m << ", twice";
      for (std::size_t first = 0; first != m; ++first) {
        EXPECT_EQ(pass(&ranges[first], &ranges[0] + m), prices[m - 1])
            << row.name << "'s thread pass over texts " << first << " to " << m - 1;
        std::vector<std::int64_t> nanoseconds(n + 1, -1);
        EXPECT_EQ(row.time_each(&ranges[first], &ranges[0] + m, nanoseconds.data()), prices[m - 1])
            << row.name << "'s latency loop over texts " << first << " to " << m - 1;
        for (std::size_t i = 0; i != nanoseconds.size(); ++i) {
          EXPECT_EQ(nanoseconds[i] >= 0, i < m - first) << row.name << "'s latency loop, figure " << i;
        }
      }
    }
  }
}

}  // namespace
