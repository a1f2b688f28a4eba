#include "techniques/techniques.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include "price/expression/quick_price_parsers.hpp"
#include "price/regex/xpressive_price_parser.hpp"
#include "techniques/each_call_timing.hpp"
#ifdef PRICE_ROW_PEGTL
#include "techniques/grammars/grammar_libraries.hpp"
#endif
#include "techniques/hand_written/hand_written.hpp"
#include "techniques/number_converters/number_converters.hpp"
#include "techniques/regex/regex_parsers.hpp"
#include "techniques/regex/xpressive_from_chars.hpp"
#include "techniques/spirit/spirit_x3.hpp"

// The rows of libraries that this build may lack (the companion's CMakeLists.txt).
#ifdef PRICE_ROW_BOOST_PARSER
#include "techniques/grammars/boost_parser.hpp"
#endif
#ifdef PRICE_ROW_CTRE
#include "techniques/regex/ctre.hpp"
#endif

// A user's parser as one more row (PRICE_EXTRA_PARSER_SOURCE in the companion's CMakeLists.txt).
#ifdef PRICE_EXTRA_ROW
#include "extra_parser_row.hpp"
#endif

namespace {

// Every row is made by make_row from a call adapter, a small copyable object with three members:
// - operator()(text, result), the row's measured call on one text: it stores the price in
//   `result` and returns what the loop hands to DoNotOptimize with it;
// - parse(text), the answer of that same call, for the checks outside any measured loop;
// - for_thread(), the adapter a thread is to call: a new parser object where the technique keeps
//   state, the same adapter otherwise.
// The row's parse, its timing loops and its thread pass all call the one adapter, and so the one
// parser. The adapter's call is inlined into the loops; the parser itself is called directly, a
// function or member as a template argument, never through a pointer or a std::function.

// One measured call and its results through DoNotOptimize: the body of every loop.
template <class Call>
inline BENCHMARK_ALWAYS_INLINE void call_once(Call const& call, text_range const& text, price& result) {
  auto const parsed = call(text, result);
  benchmark::DoNotOptimize(parsed);
  benchmark::DoNotOptimize(result);
}

// Runs `call` once per iteration on the texts in turn; with one text, on that text alone, so that
// the single inputs carry no indexing. Returns the price last stored, once the loop is over.
template <class Call>
price time_calls(benchmark::State& state, std::vector<text_range> const& texts, Call const call) {
  price result = 0;
  if (texts.size() == 1) {
    text_range const only = texts.front();
    for (auto _ : state) {
      call_once(call, only, result);
    }
  } else {
    std::size_t const size = texts.size();
    std::size_t next = 0;
    for (auto _ : state) {
      call_once(call, texts[next], result);
      if (++next == size) {
        next = 0;
      }
    }
  }
  return result;
}

// Runs `call` on every text in turn, whole passes over them, as many as the library's minimum
// time asks: its count of iterations is a multiple of the texts', each pass a batch of
// iterations. However slow the row, it parses every text as often as the others; a slow row
// timed per iteration would stop in the first texts of a long input and be timed on them alone.
// The texts are not empty.
template <class Call>
price time_passes(benchmark::State& state, std::vector<text_range> const& texts, Call const call) {
  price result = 0;
  auto const batch = static_cast<benchmark::IterationCount>(texts.size());
  while (state.KeepRunningBatch(batch)) {
    for (text_range const& text : texts) {
      call_once(call, text, result);
    }
  }
  return result;
}

// A pass that calls `call` on each text of a thread's share in turn; the adapter is a member of
// the pass, not a function object called per text.
template <class Call>
thread_pass pass_calling(Call const call) {
  return [call](text_range const* first, text_range const* last) {
    price result = 0;
    for (; first != last; ++first) {
      call_once(call, *first, result);
    }
    return result;
  };
}

template <class Call>
technique make_row(char const* name, Call const call, char const* not_reentrant = nullptr) {
  return {name, [call](text_range const& text) { return call.parse(text); },
          [call](benchmark::State& state, std::vector<text_range> const& texts) {
            return time_calls(state, texts, call);
          },
          [call] { return pass_calling(call.for_thread()); }, not_reentrant,
          [call](text_range const* first, text_range const* last, std::int64_t* nanoseconds) {
            time_each_call(first, last, call, nanoseconds);
          },
          [call](benchmark::State& state, std::vector<text_range> const& texts) {
            return time_passes(state, texts, call);
          }};
}

// The answer of a call that returns whether the text is a price.
template <class Call>
answer answer_of(Call const& call, text_range const& text) {
  answer result;
  result.accepted = call(text, result.value);
  return result;
}

// A parser function that keeps no state: of a character range, as the inline Qi entries, or of
// a C string (strtod).
template <auto parser>
struct function_call {
  bool operator()(text_range const& text, price& result) const {
    if constexpr (std::is_invocable_v<decltype(parser), char const*, price&>) {
      return parser(text.first, result);
    } else {
      return parser(text.first, text.last, result);
    }
  }
  answer parse(text_range const& text) const { return answer_of(*this, text); }
  function_call for_thread() const { return *this; }
};

// A parser object that keeps what it needs from call to call (a compiled pattern, a match
// object), called through `member`: one object, made with the row, serves its parse and its
// timing loop; each thread gets a new one, its own compiled pattern and match object.
template <class Parser, bool (Parser::*member)(char const*, char const*, price&) = &Parser::operator()>
struct object_call {
  std::shared_ptr<Parser> parser = std::make_shared<Parser>();

  bool operator()(text_range const& text, price& result) const {
    return ((*parser).*member)(text.first, text.last, result);
  }
  answer parse(text_range const& text) const { return answer_of(*this, text); }
  object_call for_thread() const { return {}; }
};

// The grammar entry, the cursor reset to the start of the text before each call. The grammar
// leaves text after a price unread; `parse` asks that the whole text be a price. Every thread
// shares the one grammar: it is never modified once built.
class grammar_call {
 public:
  explicit grammar_call(price_grammar const& grammar) : grammar_(&grammar) {}

  bool operator()(text_range const& text, price& result) const {
    char const* cursor = text.first;
    return read(cursor, text.last, result);
  }
  answer parse(text_range const& text) const {
    answer result;
    char const* cursor = text.first;
    result.accepted = read(cursor, text.last, result.value) && cursor == text.last;
    return result;
  }
  grammar_call for_thread() const { return *this; }

 private:
  bool read(char const*& cursor, char const* last, price& result) const {
    return parse_spirit_grammar(cursor, last, *grammar_, result);
  }

  price_grammar const* grammar_;
};

// The regex entry, with a new std::string per call built from the C string, as the driver builds
// one from the sample. The loops call parse_xpressive, the entry that is measured, as the driver
// does: it gives 0 for a text that is no price. `parse` asks try_parse_xpressive, the same match,
// which tells a text that is no price from a price of 0.
struct xpressive_entry_call {
  price operator()(text_range const& text, price& result) const {
    result = parse_xpressive(std::string(text.first));
    return result;
  }
  answer parse(text_range const& text) const {
    answer result;
    result.accepted = try_parse_xpressive(std::string(text.first), result.value);
    return result;
  }
  xpressive_entry_call for_thread() const { return *this; }
};

}  // namespace

std::vector<technique> make_techniques(price_grammar const& grammar) {
  std::vector<technique> all;
  all.push_back(make_row("hand_written", function_call<parse_hand_written>()));
  // The standard library's and other libraries' number converters, behind one split.
  all.push_back(make_row("from_chars", function_call<parse_from_chars>()));
  all.push_back(make_row("fast_float", function_call<parse_fast_float>()));
  all.push_back(make_row("lexical_cast_range", function_call<parse_lexical_cast_range>()));
  all.push_back(make_row("strtod", function_call<parse_strtod>()));
#ifdef PRICE_ROW_DOUBLE_CONVERSION
  all.push_back(make_row("double_conversion", function_call<parse_double_conversion>()));
#endif
  // Spirit: X3 inline and with rules, then the program's three Qi entries, called as the driver
  // calls them.
  all.push_back(make_row("spirit_x3", function_call<parse_spirit_x3>()));
  all.push_back(make_row("spirit_x3_rules", function_call<parse_spirit_x3_rules>()));
  all.push_back(make_row("parse_spirit_quick", function_call<parse_spirit_quick>(),
                         "its actions write the price to a variable of static storage (static_quick_price)"));
  all.push_back(make_row("parse_spirit_quick_new", function_call<parse_spirit_quick_new>()));
  all.push_back(make_row("parse_spirit_grammar", grammar_call(grammar)));
  // Other grammar libraries, where the build has them: Boost.Parser inline (built once, then
  // built at every call) and with rules, PEGTL.
#ifdef PRICE_ROW_BOOST_PARSER
  all.push_back(make_row("boost_parser", function_call<parse_boost_parser>()));
  all.push_back(make_row("boost_parser_per_call", function_call<parse_boost_parser_per_call>()));
  all.push_back(make_row("boost_parser_rules", function_call<parse_boost_parser_rules>()));
#endif
#ifdef PRICE_ROW_PEGTL
  all.push_back(make_row("pegtl", function_call<parse_pegtl>()));
#endif
  // Regular expressions: one pattern in four engines (five with CTRE), the regex entry's pattern
  // with another conversion, the same with a match object made at every call, then the entry.
  all.push_back(make_row("std_regex", object_call<std_regex_parser>()));
  all.push_back(make_row("boost_regex", object_call<boost_regex_parser>()));
  all.push_back(make_row("pcre2_jit", object_call<pcre2_jit_parser>()));
  all.push_back(make_row("re2", object_call<re2_parser>()));
  // The same notations compiled with the program by CTRE, where the build has it: as two patterns
  // tried in turn, then as the others' one pattern.
#ifdef PRICE_ROW_CTRE
  all.push_back(make_row("ctre", function_call<parse_ctre>()));
  all.push_back(make_row("ctre_one_pattern", function_call<parse_ctre_one_pattern>()));
#endif
  all.push_back(make_row("xpressive_from_chars", object_call<xpressive_from_chars_parser>()));
  all.push_back(make_row("xpressive_match_per_call",
                         object_call<xpressive_from_chars_parser, &xpressive_from_chars_parser::parse_with_new_match>()));
  all.push_back(make_row("parse_xpressive", xpressive_entry_call(),
                         "every call rebinds its placeholders on, and matches into, the one match-results "
                         "object of static storage (price_match)"));
#ifdef PRICE_EXTRA_ROW
  // A user's parser, last, made as every function row is.
  all.push_back(make_row(PRICE_EXTRA_ROW_NAME, function_call<PRICE_EXTRA_ROW_FUNCTION>(),
                         PRICE_EXTRA_ROW_NOT_REENTRANT));
#endif
  return all;
}

char const* extra_row_name() {
#ifdef PRICE_EXTRA_ROW
  return PRICE_EXTRA_ROW_NAME;
#else
  return nullptr;
#endif
}

technique const& technique_named(std::vector<technique> const& techniques, char const* name) {
  for (technique const& row : techniques) {
    if (std::strcmp(row.name, name) == 0) {
      return row;
    }
  }
  std::terminate();
}
