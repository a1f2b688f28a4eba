#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "price/expression/price_grammar.hpp"
#include "price/price.hpp"
#include "techniques/answer.hpp"
#include "techniques/row_traits.hpp"
#include "workloads/text_store.hpp"

// The techniques of the comparison beside the program's four entries. All but the Xpressive rows
// read the notations of the inline Qi expression: a whole number (42), a whole number and a
// fraction (42 1/2) or a decimal (42.5), with blanks (space, tab) around the numbers; a sign
// belongs to the number it stands before, and a fraction's quotient is truncated toward zero. A
// parser returns true and stores the price only when the whole text is a price. For the
// baselines a decimal below half a unit is a price of 0 whatever its exponent
// (below_half_unit.hpp), where the Qi entries refuse those they would scale below 10^-614 and
// a zero scaled above 10^308. The Xpressive rows read what the regex entry reads. Each technique
// has a source file of its own, in a folder for its family: hand_written/, number_converters/,
// spirit/, grammars/ (the other grammar libraries), regex/; techniques.cpp makes every row from
// one template.

// Parses each text of [first, last) once, the parser called directly and every result through
// benchmark::DoNotOptimize: one thread's share of a round of the threaded rows. Returns the price
// that the parser last stored (0 when it stored none), read once after the loop, so that a test
// can see which parser the pass calls.
using thread_pass = std::function<price(text_range const* first, text_range const* last)>;

// Times each text of [first, last) on its own, the nanoseconds of the i-th call written to
// nanoseconds[i] (each_call_timing.hpp): the parser called directly between two clock reads.
// Returns the price last stored, as a pass does.
using each_call_timer =
    std::function<price(text_range const* first, text_range const* last, std::int64_t* nanoseconds)>;

// One technique of the comparison: its name and `traits` (techniques/rows.json), `parse`, which calls it once
// on a text outside any measured loop (the agreement checks), and `run`, a timing loop that calls it once per
// iteration on the texts in turn and returns, after the loop, the price last stored, as a pass does;
// `run_passes` is the loop in whole passes over the texts, for the benchmark's inputs of many
// texts, where `run` keeps to the count of iterations it is given (the instruction counts). Rows
// that take a C string rely on the NUL that a text_store puts after every text.
//
// make_thread_pass gives a thread what the technique allows it to have: a new parser object of its
// own where the technique keeps state, the one grammar for the grammar entry, nothing for a
// function that keeps none. A thread calls it itself, so that its objects come from its own memory. When
// not_reentrant is set, it says why the technique may run on one thread at a time only: one
// pass serves, on one thread. `time_each` times every call on its own, for the latency rows.
struct technique {
  char const* name;
  std::function<answer(text_range const&)> parse;
  std::function<price(benchmark::State&, std::vector<text_range> const&)> run;
  std::function<thread_pass()> make_thread_pass;
  char const* not_reentrant = nullptr;
  each_call_timer time_each;
  std::function<price(benchmark::State&, std::vector<text_range> const&)> run_passes;
  row_traits traits{};
};

// Every technique of the companion, in the order of techniques/rows.json, family by family: the
// hand-written parser, the number converters, Spirit, the other grammar libraries, the regular
// expressions; each of the program's four entries in its family; the rows of optional libraries
// this build lacks left out. The rows of the grammar entry use `grammar`, which must
// outlive them. The regex rows compile their patterns here.
std::vector<technique> make_techniques(price_grammar const& grammar);

// The floor rows of techniques/rows.json (traits.floor): what reading a text's bytes costs, timed
// as the rows are and set beside them, but no parser: they are in no list of make_techniques,
// and the checks of prices pass them by (agreement_check).
std::vector<technique> make_floor_rows();

// The name of the row of a user's parser that this build appends last (PRICE_EXTRA_PARSER_SOURCE),
// or nullptr when it has none.
char const* extra_row_name();

// The row named `name`; terminates when there is none, since the callers name rows of their own.
technique const& technique_named(std::vector<technique> const& techniques, char const* name);
