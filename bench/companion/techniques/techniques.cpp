#include "techniques/techniques.hpp"

#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "price/expression/quick_price_parsers.hpp"
#include "price/regex/xpressive_price_parser.hpp"
#include "techniques/hand_written/hand_written.hpp"
#include "techniques/number_converters/number_converters.hpp"
#include "techniques/regex/regex_parsers.hpp"
#include "techniques/regex/xpressive_from_chars.hpp"
#include "techniques/spirit/spirit_x3.hpp"

namespace {

// Runs `call` once per iteration on the texts in turn; with one text, on that text alone, so that
// the single inputs carry no indexing.
template <class Call>
void each_iteration(benchmark::State& state, std::vector<text_range> const& texts, Call call) {
  if (texts.size() == 1) {
    text_range const only = texts.front();
    for (auto _ : state) {
      call(only);
    }
  } else {
    std::size_t const size = texts.size();
    std::size_t next = 0;
    for (auto _ : state) {
      call(texts[next]);
      if (++next == size) {
        next = 0;
      }
    }
  }
}

// A pass that calls `call` on each text of a thread's share in turn. `call` is a lambda, so the
// parser's call is inlined into the loop: no function object per text.
template <class Call>
thread_pass pass_calling(Call call) {
  return [call](text_range const* first, text_range const* last) mutable {
    for (; first != last; ++first) {
      call(*first);
    }
  };
}

// A row whose parser takes the text as a range, as the inline Qi entries do. The parser is a
// template argument, so that the loop calls it directly, as the driver does, not through a pointer.
template <bool (*parse)(char const*, char const*, price&)>
technique range_entry(char const* name, char const* not_reentrant = nullptr) {
  return {name,
          [](text_range const& text) {
            answer result;
            result.accepted = parse(text.first, text.last, result.value);
            return result;
          },
          [](benchmark::State& state, std::vector<text_range> const& texts) {
            price result = 0;
            each_iteration(state, texts, [&result](text_range const& text) {
              bool const parsed = parse(text.first, text.last, result);
              benchmark::DoNotOptimize(parsed);
              benchmark::DoNotOptimize(result);
            });
          },
          [] {
            return pass_calling([result = price(0)](text_range const& text) mutable {
              bool const parsed = parse(text.first, text.last, result);
              benchmark::DoNotOptimize(parsed);
              benchmark::DoNotOptimize(result);
            });
          },
          not_reentrant};
}

// A row whose parser is an object that keeps what it needs from call to call (a compiled
// pattern, a match object): one object, made with the row, serves its parse and its timing loop.
// The member is a template argument, so that the loop calls it directly.
template <class Parser, bool (Parser::*parse)(char const*, char const*, price&) = &Parser::operator()>
technique object_entry(char const* name) {
  auto const parser = std::make_shared<Parser>();
  return {name,
          [parser](text_range const& text) {
            answer result;
            result.accepted = ((*parser).*parse)(text.first, text.last, result.value);
            return result;
          },
          [parser](benchmark::State& state, std::vector<text_range> const& texts) {
            Parser& object = *parser;
            price result = 0;
            each_iteration(state, texts, [&object, &result](text_range const& text) {
              bool const parsed = (object.*parse)(text.first, text.last, result);
              benchmark::DoNotOptimize(parsed);
              benchmark::DoNotOptimize(result);
            });
          },
          // A new object for each thread: its own compiled pattern and match object.
          [] {
            auto const own = std::make_shared<Parser>();
            return pass_calling([own, result = price(0)](text_range const& text) mutable {
              bool const parsed = ((*own).*parse)(text.first, text.last, result);
              benchmark::DoNotOptimize(parsed);
              benchmark::DoNotOptimize(result);
            });
          }};
}

}  // namespace

std::vector<technique> make_techniques(price_grammar const& grammar) {
  std::vector<technique> all;
  all.push_back(range_entry<parse_hand_written>("hand_written"));
  // The standard library's and other libraries' number converters, behind one split.
  all.push_back(range_entry<parse_from_chars>("from_chars"));
  all.push_back(range_entry<parse_fast_float>("fast_float"));
  all.push_back(range_entry<parse_lexical_cast_range>("lexical_cast_range"));
  all.push_back({"strtod",
                 [](text_range const& text) {
                   answer result;
                   result.accepted = parse_strtod(text.first, result.value);
                   return result;
                 },
                 [](benchmark::State& state, std::vector<text_range> const& texts) {
                   price result = 0;
                   each_iteration(state, texts, [&](text_range const& text) {
                     bool const parsed = parse_strtod(text.first, result);
                     benchmark::DoNotOptimize(parsed);
                     benchmark::DoNotOptimize(result);
                   });
                 },
                 [] {
                   return pass_calling([result = price(0)](text_range const& text) mutable {
                     bool const parsed = parse_strtod(text.first, result);
                     benchmark::DoNotOptimize(parsed);
                     benchmark::DoNotOptimize(result);
                   });
                 }});
  // Spirit: X3 inline and with rules, then the program's three Qi entries, called as the driver
  // calls them.
  all.push_back(range_entry<parse_spirit_x3>("spirit_x3"));
  all.push_back(range_entry<parse_spirit_x3_rules>("spirit_x3_rules"));
  all.push_back(range_entry<parse_spirit_quick>(
      "parse_spirit_quick", "its actions write the price to a variable of static storage (static_quick_price)"));
  all.push_back(range_entry<parse_spirit_quick_new>("parse_spirit_quick_new"));
  // The grammar leaves text after a price unread; here the whole text must be a price.
  all.push_back({"parse_spirit_grammar",
                 [&grammar](text_range const& text) {
                   answer result;
                   char const* cursor = text.first;
                   result.accepted =
                       parse_spirit_grammar(cursor, text.last, grammar, result.value) && cursor == text.last;
                   return result;
                 },
                 [&grammar](benchmark::State& state, std::vector<text_range> const& texts) {
                   price result = 0;
                   char const* cursor = nullptr;
                   each_iteration(state, texts, [&](text_range const& text) {
                     cursor = text.first;
                     bool const parsed = parse_spirit_grammar(cursor, text.last, grammar, result);
                     benchmark::DoNotOptimize(parsed);
                     benchmark::DoNotOptimize(result);
                   });
                 },
                 // Every thread shares the one grammar: it is never modified once built.
                 [&grammar] {
                   return pass_calling([&grammar, result = price(0)](text_range const& text) mutable {
                     char const* cursor = text.first;
                     bool const parsed = parse_spirit_grammar(cursor, text.last, grammar, result);
                     benchmark::DoNotOptimize(parsed);
                     benchmark::DoNotOptimize(result);
                   });
                 }});
  // Regular expressions: one pattern in four engines, the regex entry's pattern with another
  // conversion, the same with a match object made at every call, then the entry itself.
  all.push_back(object_entry<std_regex_parser>("std_regex"));
  all.push_back(object_entry<boost_regex_parser>("boost_regex"));
  all.push_back(object_entry<pcre2_jit_parser>("pcre2_jit"));
  all.push_back(object_entry<re2_parser>("re2"));
  all.push_back(object_entry<xpressive_from_chars_parser>("xpressive_from_chars"));
  all.push_back(object_entry<xpressive_from_chars_parser, &xpressive_from_chars_parser::parse_with_new_match>(
      "xpressive_match_per_call"));
  // A new string per call, built from the C string as the driver builds it from the sample. The
  // parse asks the variant that tells a text that is no price from a price of 0.
  all.push_back({"parse_xpressive",
                 [](text_range const& text) {
                   answer result;
                   result.accepted = try_parse_xpressive(std::string(text.first), result.value);
                   return result;
                 },
                 [](benchmark::State& state, std::vector<text_range> const& texts) {
                   each_iteration(state, texts, [](text_range const& text) {
                     price const parsed = parse_xpressive(std::string(text.first));
                     benchmark::DoNotOptimize(parsed);
                   });
                 },
                 [] {
                   return pass_calling([](text_range const& text) {
                     price const parsed = parse_xpressive(std::string(text.first));
                     benchmark::DoNotOptimize(parsed);
                   });
                 },
                 "every call rebinds its placeholders on, and matches into, the one match-results object "
                 "of static storage (price_match)"});
  return all;
}

technique const& technique_named(std::vector<technique> const& techniques, char const* name) {
  for (technique const& row : techniques) {
    if (std::strcmp(row.name, name) == 0) {
      return row;
    }
  }
  std::terminate();
}
