// One row against the reference, parse_spirit_quick_new, on every text at hand, as JSON for the
// report of scripts/compare-parser.sh:
//   price_row_agreement [--row=NAME] [--notations=CLASS,...] [--mixed-sign=whole|price] [--prices=FILE]
//                       [--text=FILE]...
//   price_row_agreement --write-seeds=FOLDER
// NAME defaults to the build's user row (PRICE_EXTRA_PARSER_SOURCE). The texts: the built-in
// inputs, the notation texts (every class of oracle/notation_classes.hpp in both signs, negative
// parts of a unit, the 64-bit borders), the tape, the lines of FILE, and each --text FILE whole
// as one text (a fuzzer's input). The row is held to the reference under the sign convention of
// --mixed-sign (oracle/mixed_numbers.hpp, "whole" by default). A text is agreed on when both read
// the same price or both none; a documented difference of a correctly rounded or exact reader
// (oracle/users_row.hpp) is counted apart, so is the exact price of a text the reference refuses
// for its own arithmetic's range, and so is a text that the reference reads and the row refuses
// when one of its notation classes lies outside the claim (--notations, "plain" by default). Any
// other answer is a difference; every text is also tallied by class and outcome. The texts on
// which the two conventions differ are listed whichever is chosen. A claim with a class that holds
// no text on its own is refused (oracle/notation_classes.hpp, claim_gaps). Should the row crash, the text it
// was reading is written to standard error first. Exit status: 0 no difference, 1 differences, 2
// the texts or the arguments could not be read.

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "oracle/decimal_reading.hpp"
#include "oracle/mixed_numbers.hpp"
#include "oracle/notation_classes.hpp"
#include "oracle/notation_texts.hpp"
#include "oracle/users_row.hpp"
#include "shared/escaped_bytes.hpp"
#include "shared/json_writer.hpp"
#include "shared/program_options.hpp"
#include "techniques/techniques.hpp"
#include "workloads/agreement_check.hpp"
#include "workloads/benchmark_inputs.hpp"
#include "workloads/price_file.hpp"
#include "workloads/price_tape.hpp"
#include "workloads/text_store.hpp"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#define PRICE_ROW_AGREEMENT_SIGNALS 1
#endif

namespace {

constexpr std::size_t listed = 20;

// The text being read, for the crash handler: a row that crashes on it leaves it on standard
// error, escaped, before the signal takes its course.
char const* volatile current_first = nullptr;
std::size_t volatile current_size = 0;

#if defined(PRICE_ROW_AGREEMENT_SIGNALS)
extern "C" void on_crash(int signal) {
  static char line[4096];
  std::size_t at = 0;
  auto const put = [&](char c) {
    if (at < sizeof line - 8) {
      line[at++] = c;
    }
  };
  char const* const head = "price_row_agreement: the row crashed on the text \"";
  for (char const* p = head; *p != '\0'; ++p) {
    put(*p);
  }
  char const* const first = current_first;
  std::size_t const size = current_size;
  for (std::size_t i = 0; first != nullptr && i < size && i < 600; ++i) {
    auto const c = static_cast<unsigned char>(first[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
      put(static_cast<char>(c));
    } else {
      char const* const digits = "0123456789abcdef";
      put('\\');
      put('x');
      put(digits[c >> 4]);
      put(digits[c & 15]);
    }
  }
  put('"');
  put('\n');
  ssize_t const written = write(2, line, at);
  (void)written;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}
#endif

void write_answer(json_writer& json, answer a, bool threw = false) {
  json.object(json_writer::layout::one_line).key("accepted").boolean(a.accepted);
  if (a.accepted) {
    json.field("units", a.value);
  }
  if (threw) {
    json.key("threw").boolean(true);
  }
  json.end();
}

// The texts of one kind whose answers are told apart: each distinct text once, the first
// `listed` of them kept for the report.
struct kept_texts {
  std::set<std::string> seen;
  std::vector<std::string> entries;

  // `reference` is what the row is held to: the reference's answer under the sign convention, or
  // for a limit of the reference the exact price.
  void add(std::string const& source, std::string_view text, reading const& row, answer reference,
           char const* first = "row", char const* second = "reference") {
    if (!seen.insert(std::string(text)).second || entries.size() == listed) {
      return;
    }
    std::ostringstream entry;
    json_writer json(entry);
    json.object(json_writer::layout::one_line)
        .field("source", source)
        .field("text", hex_escaped(text))
        .field("bytes", text.size())
        .key(first);
    write_answer(json, row.result, row.threw);
    json.key(second);
    write_answer(json, reference);
    json.end();
    entries.push_back(entry.str());
  }
};

struct source_tally {
  std::string name;
  std::size_t texts = 0;
  std::size_t agreeing = 0;
  std::size_t prices_alike = 0;  // of those agreeing, texts both read as one price
  std::size_t reference_limits = 0;
  std::size_t documented = 0;
  std::size_t outside_claim = 0;
  std::size_t differing = 0;
};

struct comparison {
  technique const& row;
  technique const& reference;
  users_row_rules rules;
  std::string claimed_as;
  std::vector<source_tally> sources;
  notation_tally classes;
  kept_texts differences;
  kept_texts outside;
  kept_texts documented;
  kept_texts limits;
  kept_texts conventions;

  void check(std::string const& source, std::vector<text_range> const& texts) {
    source_tally tally{source};
    for (text_range const& range : texts) {
      std::string_view const text = range.text();
      current_first = text.data();
      current_size = text.size();
      reading const mine = read_text(row, range);
      current_first = nullptr;
      reading const qi = read_text(reference, range);
      ++tally.texts;
      judged_text const judged = judge_text(text, qi.result, rules.sign);
      answer const expected = judged.expected;
      outcome_kind const kind =
          users_row_outcome(rules, text, read_decimal(text), judged, mine.result, qi.result, mine.threw);
      classes.add(text, classes_of(text), kind, mine.result, expected);
      if (judged.conventions_differ) {
        // Both conventions' answers: the whole number's is the reference's own.
        answer const other = judge_text(text, qi.result, mixed_sign::price).expected;
        reading whole;
        whole.result = qi.result;
        conventions.add(source, text, whole, other, "whole", "price");
      }
      if (judged.reference_limit) {
        // Listed whatever the row made of it: a limit of the reference, with the exact price.
        limits.add(source, text, mine, answer{true, judged.limit_price}, "row", "exact");
      }
      if (kind == ok_alike) {
        ++tally.agreeing;
        tally.prices_alike += mine.result.accepted;
      } else if (kind == ok_reference_limit) {
        ++tally.reference_limits;
      } else if (kind == ok_outside) {
        ++tally.outside_claim;
        outside.add(source, text, mine, expected);
      } else if (kind == ok_documented) {
        ++tally.documented;
        documented.add(source, text, mine, expected);
      } else {
        ++tally.differing;
        differences.add(source, text, mine, expected);
      }
    }
    sources.push_back(tally);
  }

  void write(std::ostream& out) const {
    json_writer json(out);
    json.object()
        .field("row", row.name)
        .field("reference", reference.name)
        .field("notations", claim_names(rules.claim))
        .field("claimed_as", claimed_as)
        .field("mixed_sign", mixed_sign_name(rules.sign))
        .key("mixed_sign_wordings")
        .object(json_writer::layout::one_line)
        .field("whole", mixed_sign_wording[0])
        .field("price", mixed_sign_wording[1])
        .end()
        .key("notation_classes")
        .raw(notation_classes_json())
        .key("classes")
        .raw(classes.json())
        .key("sources")
        .array();
    for (source_tally const& s : sources) {
      json.object(json_writer::layout::one_line)
          .field("name", s.name)
          .field("texts", s.texts)
          .field("agreeing", s.agreeing)
          .field("prices_alike", s.prices_alike)
          .field("reference_limits", s.reference_limits)
          .field("documented", s.documented)
          .field("outside_claim", s.outside_claim)
          .field("differing", s.differing)
          .end();
    }
    json.end();
    write_kept(json, "differences", differences);
    write_kept(json, "outside_claim", outside);
    write_kept(json, "documented", documented);
    write_kept(json, "reference_limits", limits);
    write_kept(json, "conventions_differ", conventions);
    json.end();
  }

  static void write_kept(json_writer& json, std::string const& name, kept_texts const& kept) {
    json.field(name + "_distinct", kept.seen.size()).key(name).array();
    for (std::string const& entry : kept.entries) {
      json.raw(entry);
    }
    json.end();
  }
};

std::string option_value(std::string_view argument, std::string_view option) {
  return std::string(argument.substr(option.size()));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<char*> arguments(argv, argv + argc);
    std::optional<std::string> const prices = take_prices_option(arguments);
    std::string row_name = extra_row_name() != nullptr ? extra_row_name() : "";
    std::string notations = "plain";
    std::string sign = "whole";
    users_row_rules rules;
    std::vector<std::string> text_files;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      std::string_view const argument = arguments[i];
      if (argument.substr(0, 6) == "--row=") {
        row_name = option_value(argument, "--row=");
      } else if (argument.substr(0, 12) == "--notations=") {
        notations = option_value(argument, "--notations=");
      } else if (argument.substr(0, 13) == "--mixed-sign=") {
        sign = option_value(argument, "--mixed-sign=");
      } else if (argument.substr(0, 14) == "--write-seeds=") {
        // The notation texts as a fuzzer's seeds, one file each, and nothing else.
        std::string const folder = option_value(argument, "--write-seeds=");
        std::size_t n = 0;
        for (char const* text : notation_texts_both_signs) {
          std::ofstream out(folder + "/notation-" + std::to_string(n++), std::ios::binary);
          out << text;
          if (!out) {
            std::cerr << argv[0] << ": cannot write in " << folder << "\n";
            return 2;
          }
        }
        return 0;
      } else if (argument.substr(0, 7) == "--text=") {
        text_files.push_back(option_value(argument, "--text="));
      } else {
        std::cerr
            << argv[0] << ": unknown argument \"" << argument
            << "\"; usage: [--row=NAME] [--notations=CLASS,...] [--mixed-sign=whole|price] [--prices=FILE] "
               "[--text=FILE]...\n";
        return 2;
      }
    }
    std::string bad;
    if (!parse_claim(notations, rules.claim, bad)) {
      std::cerr << argv[0] << ": --notations takes a list of notation classes, plain or all; not \"" << bad
                << "\" (the classes: " << claim_names(all_notation_classes) << ")\n";
      return 2;
    }
    std::string const refusal = claim_refusal(rules.claim);
    if (!refusal.empty()) {
      std::cerr << argv[0] << ": --notations=" << notations << ": " << refusal << "\n";
      return 2;
    }
    if (!parse_mixed_sign(sign, rules.sign)) {
      std::cerr << argv[0] << ": --mixed-sign takes whole or price, not \"" << sign << "\"\n";
      return 2;
    }
    static price_grammar const grammar;
    std::vector<technique> const techniques = make_techniques(grammar);
    technique const* row = nullptr;
    for (technique const& t : techniques) {
      if (t.name == row_name) {
        row = &t;
      }
    }
    if (row == nullptr) {
      std::cerr << argv[0] << ": no row named \"" << row_name
                << "\" (this build's user row: " << (extra_row_name() != nullptr ? extra_row_name() : "none")
                << ")\n";
      return 2;
    }
    comparison compared{
        *row, technique_named(techniques, "parse_spirit_quick_new"), rules, notations, {}, {}, {}, {}, {}, {},
        {}};
#if defined(PRICE_ROW_AGREEMENT_SIGNALS)
    for (int const signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
      std::signal(signal, on_crash);
    }
#endif

    std::vector<std::string> builtin;
    for (benchmark_input const& input : make_benchmark_inputs()) {
      builtin.insert(builtin.end(), input.texts.begin(), input.texts.end());
    }
    text_store const builtin_store(builtin);
    compared.check("built-in inputs", builtin_store.ranges());
    std::vector<std::string> notation_texts;
    for (char const* text : notation_texts_both_signs) {
      notation_texts.emplace_back(text);
    }
    text_store const notation_store(notation_texts);
    compared.check("notation texts", notation_store.ranges());
    text_store const tape = make_price_tape();
    compared.check("tape", tape.ranges());
    if (prices) {
      text_store const file = read_price_file(*prices);
      compared.check(*prices, file.ranges());
    }
    if (!text_files.empty()) {
      text_store whole_files;
      for (std::string const& path : text_files) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
          std::cerr << argv[0] << ": cannot read " << path << "\n";
          return 2;
        }
        whole_files.add(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
      }
      compared.check("fuzzer", whole_files.ranges());
    }
    compared.write(std::cout);
    std::cout.flush();
    return compared.differences.seen.empty() ? 0 : 1;
  } catch (std::exception const& e) {
    std::cerr << argv[0] << ": " << e.what() << "\n";
    return 2;
  }
}
