// Feeds every input to every technique of the companion (make_techniques, each row's check) and
// holds each to the inline Qi expression, parse_spirit_quick_new: the same acceptance and the same
// price, except where a documented difference (documented_differences.hpp) allows another answer.
// The Xpressive rows read the regex entry's notations and are held to the entry itself,
// try_parse_xpressive. A user's parser built in as one more row (extra_row_name) is held to the
// rules of users_row.hpp, PRICE_FIELD_FUZZER_NOTATIONS the list of notation classes it claims
// (notation_classes.hpp; every class without it) and PRICE_FIELD_FUZZER_MIXED_SIGN its sign
// convention for negative mixed numbers (mixed_numbers.hpp; whole without it, the reference's). Its
// differences do not stop the run: they are
// tallied by notation class and kind, a few examples each, and written as JSON to the file
// PRICE_FIELD_FUZZER_SUMMARY names, again as they come and at the end. Any other difference
// aborts with the technique, the text and both answers.

#include <boost/lexical_cast.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "oracle/decimal_reading.hpp"
#include "oracle/documented_differences.hpp"
#include "oracle/mixed_numbers.hpp"
#include "oracle/notation_classes.hpp"
#include "oracle/users_row.hpp"
#include "price/expression/quick_price_parsers.hpp"
#include "price/regex/price_actions.hpp"
#include "price/regex/xpressive_price_parser.hpp"
#include "shared/escaped_bytes.hpp"
#include "techniques/regex/regex_parsers.hpp"
#include "techniques/techniques.hpp"
#include "workloads/text_store.hpp"

namespace {

std::string describe(answer a) { return a.accepted ? "price " + std::to_string(a.value) : "no price"; }

[[noreturn]] void fail(char const* technique, char const* reference, std::string_view text, answer row,
                       answer expected) {
  std::fprintf(stderr, "field_fuzzer: %s differs from %s\n  text (%zu bytes): \"%s\"\n  %s: %s\n  %s: %s\n",
               technique, reference, text.size(), hex_escaped(text, "\"\\").c_str(), technique,
               describe(row).c_str(), reference, describe(expected).c_str());
  std::abort();
}

answer qi_answer(std::string_view text) {
  answer a;
  a.accepted = parse_spirit_quick_new(text.data(), text.data() + text.size(), a.value);
  return a;
}

// The two exceptions the regex entry documents: a number its conversion refuses, a price out of
// range. Any other is a fault, not a text that is no price.
bool documented_by_the_regex_entry(std::exception const& e) {
  return dynamic_cast<boost::bad_lexical_cast const*>(&e) != nullptr ||
         dynamic_cast<example::xpressive::price_out_of_range const*>(&e) != nullptr;
}

// The regex entry's answer; a throw it documents is no price, as the Xpressive rows refuse
// those texts.
answer regex_entry_answer(std::string_view text) {
  answer a;
  try {
    a.accepted = try_parse_xpressive(std::string(text), a.value);
  } catch (std::exception const& e) {
    if (!documented_by_the_regex_entry(e)) {
      std::fprintf(stderr,
                   "field_fuzzer: try_parse_xpressive threw \"%s\", which it does not document, on \"%s\"\n",
                   e.what(), hex_escaped(text, "\"\\").c_str());
      std::abort();
    }
    a = answer{};
  }
  return a;
}

// std::regex's executor recurses once per character; the row refuses texts longer than it can
// match without overflowing the stack.
bool std_regex_refuses_a_long_text(std::string_view name, std::string_view text, answer row) {
  return name == "std_regex" && text.size() > std_regex_parser::longest_text && !row.accepted;
}

struct references {
  std::string_view text;
  decimal_reading reading;
  answer qi;
  answer regex_entry;
};

references references_for(std::string_view text) {
  return {text, read_decimal(text), qi_answer(text), regex_entry_answer(text)};
}

bool same(answer a, answer b) { return a.accepted == b.accepted && (!a.accepted || a.value == b.value); }

bool is_users_row(std::string_view name) { return extra_row_name() != nullptr && name == extra_row_name(); }

users_row_rules users_row_rules_of_the_run() {
  char const* const notations = std::getenv("PRICE_FIELD_FUZZER_NOTATIONS");
  users_row_rules rules;
  rules.claim = all_notation_classes;
  std::string bad;
  if (notations != nullptr && !parse_claim(notations, rules.claim, bad)) {
    std::fprintf(stderr, "field_fuzzer: PRICE_FIELD_FUZZER_NOTATIONS names no notation class \"%s\"\n",
                 bad.c_str());
    std::exit(2);
  }
  char const* const sign = std::getenv("PRICE_FIELD_FUZZER_MIXED_SIGN");
  if (sign != nullptr && !parse_mixed_sign(sign, rules.sign)) {
    std::fprintf(stderr, "field_fuzzer: PRICE_FIELD_FUZZER_MIXED_SIGN is whole or price, not \"%s\"\n", sign);
    std::exit(2);
  }
  return rules;
}

// The user's row's outcomes over the run, and the file they go to.
struct users_row_summary {
  using clock = std::chrono::steady_clock;
  users_row_rules rules = users_row_rules_of_the_run();
  notation_tally tally;
  std::size_t inputs = 0;
  std::size_t conventions_differ = 0;
  clock::time_point started = clock::now();
  clock::time_point written = started;

  void write() {
    char const* const path = std::getenv("PRICE_FIELD_FUZZER_SUMMARY");
    if (path == nullptr) {
      return;
    }
    written = clock::now();
    double const seconds = std::chrono::duration<double>(written - started).count();
    std::ofstream out(std::string(path) + ".new", std::ios::binary);
    out << "{\n  \"row\": " << json_quoted(extra_row_name())
        << ",\n  \"claim\": " << json_quoted(claim_names(rules.claim))
        << ",\n  \"mixed_sign\": " << json_quoted(mixed_sign_name(rules.sign))
        << ",\n  \"conventions_differ\": " << conventions_differ
        << ",\n  \"reference_limits\": " << tally.total(ok_reference_limit) << ",\n  \"inputs\": " << inputs
        << ",\n  \"seconds\": " << seconds << ",\n  \"differences\": " << tally.differences()
        << ",\n  \"outside_claim\": " << tally.total(ok_outside)
        << ",\n  \"documented\": " << tally.total(ok_documented) << ",\n  \"classes\": " << tally.json()
        << "\n}\n";
    out.close();
    std::rename((std::string(path) + ".new").c_str(), path);
  }

  void add(references const& ref, answer row, bool threw) {
    judged_text const judged = judge_text(ref.text, ref.qi, rules.sign);
    conventions_differ += judged.conventions_differ;
    outcome_kind const kind = users_row_outcome(rules, ref.text, ref.reading, judged, row, ref.qi, threw);
    bool const kept = tally.add(ref.text, classes_of(ref.text), kind, row, judged.expected);
    if (kept || clock::now() - written > std::chrono::seconds(2)) {
      write();
    }
  }
};

users_row_summary& summary() {
  static users_row_summary* const kept = [] {
    auto* made = new users_row_summary;
    std::atexit([] { summary().write(); });
    return made;
  }();
  return *kept;
}

bool allowed_against_qi(row_arithmetic arithmetic, references const& ref, answer row) {
  return documented_difference(ref.reading, arithmetic, row, ref.qi) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  static price_grammar const grammar;
  static std::vector<technique> const techniques = make_techniques(grammar);

  std::string_view const text(reinterpret_cast<char const*>(data), size);
  text_store store;
  store.add(text);
  text_range const range = store.ranges().front();
  if (extra_row_name() != nullptr) {
    ++summary().inputs;
  }

  references const whole = references_for(text);
  std::size_t const nul = text.find('\0');
  bool const has_nul = nul != std::string_view::npos;
  references const before_nul = has_nul ? references_for(text.substr(0, nul)) : whole;

  for (technique const& row : techniques) {
    std::string_view const name = row.name;
    answer mine;
    bool threw = false;
    try {
      answer const got = row.parse(range);
      mine = {got.accepted, got.value};
    } catch (std::exception const& e) {
      // Only the regex entry throws, for what it documents; the other rows throw nothing.
      threw = true;
      if (!(name == "parse_xpressive" && documented_by_the_regex_entry(e)) && !is_users_row(name)) {
        std::fprintf(stderr, "field_fuzzer: %s threw \"%s\" on \"%s\"\n", row.name, e.what(),
                     hex_escaped(text, "\"\\").c_str());
        std::abort();
      }
    }
    // A row that reads a C string sees the text up to its first NUL, and is held to the reference
    // on that much; the rows of the regex entry's notations, to the entry.
    references const& ref = row.traits.reads_c_string ? before_nul : whole;
    if (is_users_row(name)) {
      summary().add(ref, mine, threw);
      continue;
    }
    if (row.traits.notations == row_notations::regex_entry) {
      if (!same(mine, ref.regex_entry)) {
        fail(row.name, "try_parse_xpressive", ref.text, mine, ref.regex_entry);
      }
      continue;
    }
    if (same(mine, ref.qi) || std_regex_refuses_a_long_text(name, ref.text, mine) ||
        allowed_against_qi(row.traits.arithmetic, ref, mine)) {
      continue;
    }
    fail(row.name, "parse_spirit_quick_new", ref.text, mine, ref.qi);
  }
  return 0;
}
