#include "workloads/text_agreement.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "price/expression/price_grammar.hpp"
#include "workloads/tally_json.hpp"
#include "workloads/tally_lines.hpp"

namespace {

std::vector<std::string> texts_of(std::vector<text_range> const& ranges) {
  std::vector<std::string> texts;
  for (text_range const& text : ranges) {
    texts.emplace_back(text.text());
  }
  return texts;
}

// A technique that reads one digit as its value, unless `odd` says otherwise for a text.
template <class Odd>
technique fake(char const* name, Odd odd) {
  return {name,
          [odd](text_range const& text) { return odd(text.text()); },
          [](benchmark::State&, std::vector<text_range> const&) { return price(0); },
          {},
          nullptr,
          {},
          {}};
}

answer digit(std::string_view text) {
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
    return {true, text[0] - '0'};
  }
  return {};
}

TEST(TextAgreementTest, CountsEachTechniqueAndKeepsOnlyTheTextsAllReadAlike) {
  std::vector<technique> const techniques{
      fake("reference", digit),
      fake("rejects_7", [](std::string_view t) { return t == "7" ? answer{} : digit(t); }),
      fake("throws_on_x",
           [](std::string_view t) { return t == "x" ? throw std::runtime_error("x") : digit(t); }),
      fake("reads_5_as_6",
           [](std::string_view t) {
             return t == "5" ? answer{true, 6} : digit(t);
           }),
      fake("reads_x_as_0",
           [](std::string_view t) {
             return t == "x" ? answer{true, 0} : digit(t);
           }),
  };
  text_store const store(std::vector<std::string>{"1", "5", "7", "x", "2"});

  text_agreement const agreement = tally_agreement(techniques, 0, store.ranges());

  EXPECT_EQ(agreement.texts, 5u);
  EXPECT_EQ(texts_of(agreement.common), (std::vector<std::string>{"1", "2"}));
  struct expected_tally {
    std::size_t accepted, threw, differing;
  };
  expected_tally const expected[] = {{4, 0, 0}, {3, 0, 0}, {4, 1, 0}, {4, 0, 1}, {5, 0, 0}};
  ASSERT_EQ(agreement.tallies.size(), techniques.size());
  for (std::size_t i = 0; i != techniques.size(); ++i) {
    EXPECT_EQ(agreement.tallies[i].accepted, expected[i].accepted) << techniques[i].name;
    EXPECT_EQ(agreement.tallies[i].threw, expected[i].threw) << techniques[i].name;
    EXPECT_EQ(agreement.tallies[i].differing, expected[i].differing) << techniques[i].name;
  }
}

// The regex entry negates the whole mixed number, the inline Qi parsers only its whole part.
TEST(TextAgreementTest, ANegativeMixedNumberIsLeftOutForTheRegexEntry) {
  auto const grammar = std::make_unique<price_grammar const>();
  std::vector<technique> const techniques = make_techniques(*grammar);
  std::size_t const reference =
      static_cast<std::size_t>(&technique_named(techniques, "parse_spirit_quick_new") - techniques.data());
  text_store const store(std::vector<std::string>{"42.5", "-1 1/2", "abc"});

  text_agreement const agreement = tally_agreement(techniques, reference, store.ranges());

  EXPECT_EQ(texts_of(agreement.common), (std::vector<std::string>{"42.5"}));
  std::size_t const regex =
      static_cast<std::size_t>(&technique_named(techniques, "parse_xpressive") - techniques.data());
  EXPECT_EQ(agreement.tallies[regex].accepted, 2u);
  EXPECT_EQ(agreement.tallies[regex].differing, 1u);
  EXPECT_EQ(agreement.tallies[reference].accepted, 2u);
}

TEST(TextAgreementTest, TellsANegativeMixedNumberByItsForm) {
  struct form_case {
    char const* text;
    bool negative_mixed;
  };
  form_case const cases[] = {
      {"-2 1/32", true},   {" -2  1/32\t", true}, {"-1 1/2", true},    {"2 1/32", false},
      {"-2", false},       {"-1/2", false},       {"-2 1/", false},    {"-2 /32", false},
      {"- 2 1/32", false}, {"-2 1/32x", false},   {"-2.5 1/2", false}, {"", false},
  };
  for (form_case const& test : cases) {
    EXPECT_EQ(negative_mixed_number(test.text), test.negative_mixed) << '"' << test.text << '"';
  }
}

// A user's file: the lines no row reads are named, whatever the rows; the negative mixed numbers
// are named with the reference's reading (the sign belonging to the whole number) and the rows
// that read them otherwise, on the console and in the JSON.
TEST(TallyLinesTest, NamesTheLinesNoTechniqueReadsAndTheNegativeMixedNumbers) {
  auto const grammar = std::make_unique<price_grammar const>();
  std::vector<technique> const techniques = make_techniques(*grammar);
  std::size_t const reference =
      static_cast<std::size_t>(&technique_named(techniques, "parse_spirit_quick_new") - techniques.data());
  std::vector<std::string> const texts{"42.5",
                                       "N/A",
                                       "-2 1/32",
                                       "1,234.50",
                                       "\xEF\xBB\xBF"
                                       "42",
                                       "-1 1/2",
                                       "7"};
  text_store const store(texts);

  text_agreement const agreement = tally_agreement(techniques, reference, store.ranges());

  std::vector<std::string> unread;
  for (tally_text const& text : agreement.unread) {
    unread.emplace_back(text.range.text());
  }
  EXPECT_EQ(unread, (std::vector<std::string>{"N/A", "1,234.50",
                                              "\xEF\xBB\xBF"
                                              "42"}));
  ASSERT_EQ(agreement.negative_mixed.size(), 2u);
  EXPECT_EQ(price_as_decimal(agreement.negative_mixed[0].reference), "-1.96875");
  EXPECT_EQ(price_as_decimal(agreement.negative_mixed[1].reference), "-0.5");
  std::vector<std::string> otherwise;
  for (std::size_t const row : negative_mixed_read_otherwise(agreement)) {
    otherwise.emplace_back(techniques[row].name);
  }
  EXPECT_EQ(otherwise, (std::vector<std::string>{"xpressive_from_chars", "xpressive_match_per_call",
                                                 "xpressive_captures", "parse_xpressive"}));

  std::ostringstream out;
  price_file_notes const notes{2, true};
  print_findings(out, "f.txt", techniques, agreement, {}, 2, notes);
  std::string const console = out.str();
  for (char const* line :
       {"f.txt: 2 empty lines skipped; a UTF-8 byte-order mark at the start skipped\n",
        "f.txt:2: no technique reads it: \"N/A\"\n", "f.txt:4: no technique reads it: \"1,234.50\"\n",
        "f.txt: 1 more line that no technique reads\n",
        "f.txt:3: \"-2 1/32\": a negative mixed number, which the reference reads as -1.96875, the "
        "sign belonging to the whole number; 2 such texts, read otherwise by xpressive_from_chars "
        "(-2.03125), xpressive_match_per_call (-2.03125), xpressive_captures (-2.03125), parse_xpressive "
        "(-2.03125)\n"}) {
    EXPECT_NE(console.find(line), std::string::npos) << line << "not in:\n" << console;
  }
  std::ostringstream json;
  write_agreement_json(json, "f.txt", techniques, reference, agreement, {}, 0, notes);
  for (char const* part : {"\"unread_lines\": [2, 4, 5]", "\"lines\": [3, 6]",
                           "\"read_otherwise\": [\"xpressive_from_chars\", \"xpressive_match_per_call\", "
                           "\"xpressive_captures\", \"parse_xpressive\"]",
                           "\"empty_lines\": 2", "\"byte_order_mark\": true"}) {
    EXPECT_NE(json.str().find(part), std::string::npos) << part << " not in:\n" << json.str();
  }
}

TEST(TallyLinesTest, WritesAPriceAsItsExactDecimal) {
  struct decimal_case {
    price units;
    char const* text;
  };
  decimal_case const cases[] = {{0, "0"},          {160000, "1"},       {-315000, "-1.96875"},
                                {1, "0.00000625"}, {-1, "-0.00000625"}, {6800000, "42.5"}};
  for (decimal_case const& test : cases) {
    EXPECT_EQ(price_as_decimal(test.units), test.text) << test.units;
  }
}

// The start-up check and the counts program name the first text a row does not read to the
// reference's price, and the row; a throw is no price, like a refusal.
TEST(AgreementCheckTest, NamesTheFirstTextARowDoesNotReadToTheReferencesPrice) {
  text_store const store(std::vector<std::string>{"1", "5", "7", "x"});
  std::vector<text_range> const texts = store.ranges();
  std::vector<text_range> const prices(texts.begin(), texts.begin() + 3);
  technique const reference = fake("reference", digit);
  agreement_check const check(reference, prices);
  struct check_case {
    technique row;
    char const* problem;
  };
  check_case const cases[] = {
      {fake("same", digit), ""},
      {reference, ""},
      {fake("rejects_7", [](std::string_view t) { return t == "7" ? answer{} : digit(t); }),
       "rejects_7 rejects \"7\""},
      {fake("reads_5_as_6",
            [](std::string_view t) {
              return t == "5" ? answer{true, 6} : digit(t);
            }),
       "reads_5_as_6 gives 6 for \"5\", reference 5"},
      {fake("throws_on_5",
            [](std::string_view t) { return t == "5" ? throw std::out_of_range("5") : digit(t); }),
       "throws_on_5 throws std::out_of_range on \"5\""},
      {fake("throws_an_int_on_1", [](std::string_view t) { return t == "1" ? throw 1 : digit(t); }),
       "throws_an_int_on_1 throws on \"1\""},
      {fake("wrong_twice", [](std::string_view t) { return t == "1" || t == "7" ? answer{} : digit(t); }),
       "wrong_twice rejects \"1\""},
  };
  for (check_case const& test : cases) {
    EXPECT_EQ(check.first_disagreement(test.row), test.problem) << test.row.name;
  }

  // A text the reference reads no price from fails every row, the reference too.
  agreement_check const with_x(reference, texts);
  EXPECT_EQ(with_x.first_disagreement(fake("reads_x_as_0",
                                           [](std::string_view t) {
                                             return t == "x" ? answer{true, 0} : digit(t);
                                           })),
            "reference, the reference, reads no price from \"x\"");
  EXPECT_EQ(with_x.first_disagreement(reference), with_x.first_disagreement(fake("same", digit)));
}

// The JSON of a tally: keys in their order, two-space indented, the path and names escaped, a
// finding and a rounded text at the line numbers of their texts.
TEST(AgreementJsonTest, WritesTheTallyWithEscapedText) {
  std::vector<technique> const techniques{fake("reference", digit), fake("say \"hi\"\\", digit)};
  text_store const store(std::vector<std::string>{"1", "2", "x"});
  text_agreement agreement;
  agreement.texts = 10;
  agreement.tallies = {{7, 0, 0}, {6, 2, 1}};
  agreement.common = store.ranges();
  agreement.findings.push_back({1, store.ranges()[1], 1, finding_kind::differs, 5, 3, {}});
  agreement.rounded = {0};

  std::ostringstream out;
  write_agreement_json(
      out, "dir\\new\tline\n\"f\".txt", techniques, 0, agreement,
      [](std::size_t i) {
        return std::vector<std::uint64_t>{4, 9, 12}[i];
      },
      10);

  EXPECT_EQ(
      out.str(),
      "{\n"
      "  \"file\": \"dir\\\\new\\tline\\n\\\"f\\\".txt\",\n"
      "  \"texts\": 10,\n"
      "  \"reference\": \"reference\",\n"
      "  \"techniques\": [\n"
      "    {\n"
      "      \"name\": \"reference\",\n"
      "      \"accepted\": 7,\n"
      "      \"differing\": 0,\n"
      "      \"threw\": 0\n"
      "    },\n"
      "    {\n"
      "      \"name\": \"say \\\"hi\\\"\\\\\",\n"
      "      \"accepted\": 6,\n"
      "      \"differing\": 1,\n"
      "      \"threw\": 2\n"
      "    }\n"
      "  ],\n"
      "  \"common\": 3,\n"
      "  \"findings\": [\n"
      "    {\"line\": 9, \"technique\": \"say \\\"hi\\\"\\\\\", \"kind\": \"differs\", \"text\": \"2\", "
      "\"price\": 5, \"reference_price\": 3, \"says\": \"reads 5, the reference 3\"}\n"
      "  ],\n"
      "  \"rounded\": 1,\n"
      "  \"rounded_lines\": [4],\n"
      "  \"unread_lines\": [],\n"
      "  \"negative_mixed\": {\n"
      "    \"lines\": [],\n"
      "    \"read_otherwise\": []\n"
      "  },\n"
      "  \"empty_lines\": 0,\n"
      "  \"byte_order_mark\": false\n"
      "}\n");
}

}  // namespace

namespace {

std::vector<technique> findings_techniques() {
  return {
      fake("reference",
           [](std::string_view t) {
             return t == "n" ? answer{} : t.substr(0, 2) == "0." ? answer{true, 0} : digit(t);
           }),
      fake("rejects_7", [](std::string_view t) { return t == "7" ? answer{} : digit(t); }),
      fake("throws_on_3",
           [](std::string_view t) { return t == "3" ? throw std::runtime_error("on 3") : digit(t); }),
      fake("reads_5_as_6",
           [](std::string_view t) {
             return t == "5" ? answer{true, 6} : digit(t);
           }),
      fake("reads_n_as_0",
           [](std::string_view t) {
             return t == "n" ? answer{true, 0} : digit(t);
           }),
  };
}

std::vector<std::string> said(text_agreement const& agreement, std::vector<technique> const& techniques) {
  std::vector<std::string> lines;
  for (tally_finding const& finding : agreement.findings) {
    lines.push_back(std::to_string(finding.text) + ' ' + techniques[finding.technique].name + ": " +
                    finding_words(finding) + ": " + shown_text(finding.range.text()));
  }
  return lines;
}

}  // namespace

// Each kind of finding names its text and technique, in the order of the texts.
TEST(TextAgreementTest, NamesEveryTextATechniqueReadsOtherwise) {
  std::vector<technique> const techniques = findings_techniques();
  text_store const store(std::vector<std::string>{"1", "7", "3", "5", "n"});
  text_agreement const agreement = tally_agreement(techniques, 0, store.ranges());
  EXPECT_EQ(said(agreement, techniques), (std::vector<std::string>{
                                             "1 rejects_7: refused: \"7\"",
                                             "2 throws_on_3: threw \"on 3\": \"3\"",
                                             "3 reads_5_as_6: reads 6, the reference 5: \"5\"",
                                             "4 reads_n_as_0: reads 0, the reference none: \"n\"",
                                         }));
}

// Spread over threads, chunk by chunk, the tally is the one of a single thread: the same counts,
// findings and rounded texts in the same order, and the common texts in the file's order.
TEST(TextAgreementTest, ASpreadTallyIsTheTallyOfOneThread) {
  std::vector<std::string> texts;
  for (int i = 0; i != 30000; ++i) {
    texts.push_back(i % 7 == 0    ? "n"
                    : i % 11 == 0 ? "0.00001"
                                  : std::string(1, static_cast<char>('0' + i % 10)));
  }
  // Two of them may run on one thread at a time only: each is checked by a thread of its own.
  auto const make = [] {
    std::vector<technique> made = findings_techniques();
    made[2].not_reentrant = "static state";
    made[4].not_reentrant = "static state";
    return made;
  };
  std::vector<technique> const techniques = make();
  text_store const store(texts);
  text_agreement const alone = tally_agreement(techniques, 0, store.ranges());
  std::size_t seen = 0;
  tally_spread spread{4, make, [&seen](std::size_t checked) { seen = checked; }};
  text_agreement const spread_out = tally_agreement(techniques, 0, store.ranges(), spread);

  EXPECT_EQ(seen, texts.size());
  EXPECT_EQ(said(spread_out, techniques), said(alone, techniques));
  EXPECT_EQ(texts_of(spread_out.common), texts_of(alone.common));
  EXPECT_EQ(spread_out.rounded, alone.rounded);
  EXPECT_FALSE(alone.rounded.empty());
  EXPECT_FALSE(alone.findings.empty());
  for (std::size_t i = 0; i != techniques.size(); ++i) {
    EXPECT_EQ(spread_out.tallies[i].accepted, alone.tallies[i].accepted) << techniques[i].name;
    EXPECT_EQ(spread_out.tallies[i].threw, alone.tallies[i].threw) << techniques[i].name;
    EXPECT_EQ(spread_out.tallies[i].differing, alone.tallies[i].differing) << techniques[i].name;
  }
}

// A thread that cannot make its techniques stops the tally with its failure, not with a tally
// short of its chunks.
TEST(TextAgreementTest, AThreadsFailureIsTheTallys) {
  std::vector<technique> const techniques = findings_techniques();
  text_store const store(std::vector<std::string>(3 * 4096, "1"));
  tally_spread spread{3, []() -> std::vector<technique> { throw std::runtime_error("no parsers"); }, {}};
  EXPECT_THROW(tally_agreement(techniques, 0, store.ranges(), spread), std::runtime_error);
}

// The console's lines: `path:LINE: technique: what: text`, the first few of each kind, then how
// many more; a text escaped and cut short.
TEST(TallyLinesTest, PrintsTheFirstFindingsOfEachKindCompilerStyle) {
  std::vector<technique> const techniques = findings_techniques();
  text_store const store(std::vector<std::string>{"7", "7", "7", "x", "5"});
  text_agreement const agreement = tally_agreement(techniques, 0, store.ranges());
  std::ostringstream out;
  print_findings(
      out, "day.txt", techniques, agreement,
      [](std::size_t i) {
        return std::vector<std::uint64_t>{3, 8, 9, 10, 12}[i];
      },
      2);
  EXPECT_EQ(out.str(),
            "day.txt:3: rejects_7: refused: \"7\"\n"
            "day.txt:8: rejects_7: refused: \"7\"\n"
            "day.txt: rejects_7: 1 more like these\n"
            "day.txt:12: reads_5_as_6: reads 6, the reference 5: \"5\"\n"
            "day.txt:10: no technique reads it: \"x\"\n");

  EXPECT_EQ(shown_text(std::string("1\0\"\\\t\xff", 6)), "\"1\\x00\\\"\\\\\\t\\xff\"");
  EXPECT_EQ(shown_text(std::string(45, '9')), "\"" + std::string(40, '9') + "\" and 5 characters more");
}

// The console's limits from both sides, at their defaults: a text is shown whole up to 40
// characters and cut after 40 beyond; a thrown message after 80; three findings of a technique
// and kind are named and a fourth is counted; three of the rounded texts' lines are listed.
TEST(TallyLinesTest, LimitsHoldAtTheirBoundFromBothSides) {
  for (std::size_t const size : {39u, 40u, 41u}) {
    std::string const text(size, '9');
    std::string const shown = shown_text(text);
    EXPECT_EQ(shown,
              size <= 40 ? "\"" + text + "\"" : "\"" + std::string(40, '9') + "\" and 1 characters more")
        << size << " characters";
    tally_finding threw;
    threw.kind = finding_kind::threw;
    threw.thrown = std::string(size + 40, 'x');
    EXPECT_EQ(finding_words(threw), "threw " + shown_text(threw.thrown, 80)) << size + 40 << " characters";
    EXPECT_EQ(finding_words(threw).find("characters more") != std::string::npos, size + 40 > 80);
  }

  // The reference reads "0.000001", finer than a unit, as the price 0, and so does the other.
  auto const tenth_or_digit = [](std::string_view t) { return t == "0.000001" ? answer{true, 0} : digit(t); };
  std::vector<technique> const techniques = {fake("reference", tenth_or_digit),
                                             fake("rejects_7", [tenth_or_digit](std::string_view t) {
                                               return t == "7" ? answer{} : tenth_or_digit(t);
                                             })};
  for (std::size_t const sevens : {2u, 3u, 4u}) {
    std::vector<std::string> texts(sevens, "7");
    for (std::size_t i = 0; i != sevens; ++i) {
      texts.push_back("0.000001");  // rounded by every technique
    }
    text_store const store(texts);
    text_agreement const agreement = tally_agreement(techniques, 0, store.ranges());
    std::ostringstream out;
    print_findings(out, "day.txt", techniques, agreement, line_numbering());
    std::string expected;
    for (std::size_t i = 0; i != std::min<std::size_t>(sevens, 3); ++i) {
      expected += "day.txt:" + std::to_string(i + 1) + ": rejects_7: refused: \"7\"\n";
    }
    if (sevens > 3) {
      expected += "day.txt: rejects_7: 1 more like these\n";
    }
    std::string lines;
    for (std::size_t i = 0; i != std::min<std::size_t>(sevens, 3); ++i) {
      lines += (i == 0 ? " " : ", ") + std::to_string(sevens + i + 1);
    }
    expected += std::to_string(sevens) +
                " of the texts the reference reads carry more decimals than a unit of 1/160000 holds and are "
                "rounded by every technique, at lines" +
                lines + (sevens > 3 ? ", ...\n" : "\n");
    EXPECT_EQ(out.str(), expected) << sevens << " of each";
  }
}
