#include "techniques/techniques.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include "techniques/each_call_timing.hpp"
#include "techniques/measured_call.hpp"
// The headers of the rows' calls, written from techniques/rows.json (the companion's CMakeLists.txt).
#include "technique_row_headers.hpp"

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

// Runs `call` once per iteration on the texts in turn; with one text, on that text alone, so that
// the single inputs carry no indexing. Returns the price last stored, once the loop is over.
template <class Call>
price time_calls(benchmark::State& state, std::vector<text_range> const& texts, Call const call) {
  price result = 0;
  if (texts.size() == 1) {
    text_range const only = texts.front();
    for (auto _ : state) {
      measured_call(call, only, result);
    }
  } else {
    std::size_t const size = texts.size();
    std::size_t next = 0;
    for (auto _ : state) {
      measured_call(call, texts[next], result);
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
      measured_call(call, text, result);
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
      measured_call(call, *first, result);
    }
    return result;
  };
}

template <class Call>
technique make_row(char const* name, Call const call, row_traits const traits, char const* not_reentrant) {
  return {name,
          [call](text_range const& text) { return call.parse(text); },
          [call](benchmark::State& state, std::vector<text_range> const& texts) {
            return time_calls(state, texts, call);
          },
          [call] { return pass_calling(call.for_thread()); },
          not_reentrant,
          [call](text_range const* first, text_range const* last, std::int64_t* nanoseconds) {
            return time_each_call(first, last, call, nanoseconds);
          },
          [call](benchmark::State& state, std::vector<text_range> const& texts) {
            return time_passes(state, texts, call);
          },
          traits};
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
  // One line of techniques/rows.json a row, in its order.
#include "technique_row_list.inc"
#ifdef PRICE_EXTRA_ROW
  // A user's parser, last, made as every function row is.
  all.push_back(
      make_row(PRICE_EXTRA_ROW_NAME, function_call<PRICE_EXTRA_ROW_FUNCTION>(),
               {"a user's parser", row_notations::own, row_arithmetic::correctly_rounded, false, nullptr},
               PRICE_EXTRA_ROW_NOT_REENTRANT));
#endif
  return all;
}

std::vector<technique> make_floor_rows() {
  std::vector<technique> all;
#include "technique_floor_list.inc"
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
