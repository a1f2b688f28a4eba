// Feeds every input to every technique of the companion (make_techniques, each row's check) and
// holds each to the inline Qi expression, parse_spirit_quick_new: the same acceptance and the same
// price, except where a documented difference (documented_differences.hpp) allows another answer.
// The Xpressive rows read the regex entry's notations and are held to the entry itself,
// try_parse_xpressive. A user's parser built in as one more row (extra_row_name) is held to the
// rules of users_row.hpp; PRICE_FIELD_FUZZER_NOTATIONS=plain says that it claims the plain
// notations only. Any other difference aborts with the technique, the text and both answers.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "decimal_reading.hpp"
#include "documented_differences.hpp"
#include "users_row.hpp"
#include "price/expression/quick_price_parsers.hpp"
#include "price/regex/xpressive_price_parser.hpp"
#include "techniques/regex/regex_parsers.hpp"
#include "shared/escaped_bytes.hpp"
#include "techniques/techniques.hpp"
#include "workloads/text_store.hpp"

namespace {

std::string describe(answer a) { return a.accepted ? "price " + std::to_string(a.value) : "no price"; }

[[noreturn]] void fail(char const* technique, char const* reference, std::string_view text, answer row,
                       answer expected) {
  std::fprintf(stderr,
               "field_fuzzer: %s differs from %s\n  text (%zu bytes): \"%s\"\n  %s: %s\n  %s: %s\n",
               technique, reference, text.size(), hex_escaped(text, "\"\\").c_str(), technique, describe(row).c_str(),
               reference, describe(expected).c_str());
  std::abort();
}

answer qi_answer(std::string_view text) {
  answer a;
  a.accepted = parse_spirit_quick_new(text.data(), text.data() + text.size(), a.value);
  return a;
}

// The regex entry's answer; a throw (a number its conversion refuses, a price out of range) is no
// price, as the Xpressive rows refuse those texts.
answer regex_entry_answer(std::string_view text) {
  answer a;
  try {
    a.accepted = try_parse_xpressive(std::string(text), a.value);
  } catch (std::exception const&) {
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

bool users_row_claims_plain_only() {
  char const* const notations = std::getenv("PRICE_FIELD_FUZZER_NOTATIONS");
  return notations != nullptr && std::string_view(notations) == "plain";
}

bool allowed_against_qi(std::string_view name, row_arithmetic arithmetic, references const& ref, answer row) {
  if (is_users_row(name)) {
    static bool const plain_only = users_row_claims_plain_only();
    return allowed_for_a_users_row(ref.reading, row, ref.qi) || outside_the_claim(plain_only, ref.text, row, ref.qi);
  }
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

  references const whole = references_for(text);
  std::size_t const nul = text.find('\0');
  bool const has_nul = nul != std::string_view::npos;
  references const before_nul = has_nul ? references_for(text.substr(0, nul)) : whole;

  for (technique const& row : techniques) {
    std::string_view const name = row.name;
    answer mine;
    try {
      answer const got = row.parse(range);
      mine = {got.accepted, got.value};
    } catch (std::exception const& e) {
      // Only the regex entry throws, for what it documents; the other rows throw nothing.
      if (name != "parse_xpressive") {
        std::fprintf(stderr, "field_fuzzer: %s threw \"%s\" on \"%s\"\n", row.name, e.what(),
                     hex_escaped(text, "\"\\").c_str());
        std::abort();
      }
    }
    // A row that reads a C string sees the text up to its first NUL, and is held to the reference
    // on that much; the rows of the regex entry's notations, to the entry.
    references const& ref = row.traits.reads_c_string ? before_nul : whole;
    if (row.traits.notations == row_notations::regex_entry) {
      if (!same(mine, ref.regex_entry)) {
        fail(row.name, "try_parse_xpressive", ref.text, mine, ref.regex_entry);
      }
      continue;
    }
    if (same(mine, ref.qi) || std_regex_refuses_a_long_text(name, ref.text, mine) ||
        allowed_against_qi(name, row.traits.arithmetic, ref, mine)) {
      continue;
    }
    fail(row.name, "parse_spirit_quick_new", ref.text, mine, ref.qi);
  }
  return 0;
}
