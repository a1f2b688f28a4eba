#pragma once

#include <cstddef>
#include <memory>

#include "price/price.hpp"

// The notations matched by one regular-expression engine each, with the pattern and the captures'
// conversion of regex_notation.hpp. Each parser compiles its pattern once, when it is made, and
// keeps its match object from call to call, as the program's regex parser does: a call allocates
// only what the engine itself allocates to match. A call returns true and stores the price only
// when the whole of [first, last) is a price; it throws nothing. One object serves one thread at
// a time. The constructors throw std::runtime_error when the engine refuses the pattern.
//
// The engine's own types stay in each parser's source file, so that this header needs none of
// their headers.

// std::regex, ECMAScript syntax, matched with std::regex_match. libstdc++'s executor recurses
// once per character of the text and overflows an 8 MiB stack at about 32 KiB of digits or
// blanks, so a text longer than longest_text is refused unmatched: no price is that long but
// for leading zeros or blanks.
class std_regex_parser {
 public:
  static constexpr std::size_t longest_text = 4096;

  std_regex_parser();
  ~std_regex_parser();
  bool operator()(char const* first, char const* last, price& result);

 private:
  struct engine;
  std::unique_ptr<engine> engine_;
};

// Boost.Regex, Perl syntax, matched with boost::regex_match.
class boost_regex_parser {
 public:
  boost_regex_parser();
  ~boost_regex_parser();
  bool operator()(char const* first, char const* last, price& result);

 private:
  struct engine;
  std::unique_ptr<engine> engine_;
};

// PCRE2, compiled anchored at both ends and then to machine code by its JIT, matched with
// pcre2_jit_match into match data made with the pattern.
class pcre2_jit_parser {
 public:
  pcre2_jit_parser();
  ~pcre2_jit_parser();
  bool operator()(char const* first, char const* last, price& result);

 private:
  struct engine;
  std::unique_ptr<engine> engine_;
};

// RE2, matched with RE2::Match anchored at both ends.
class re2_parser {
 public:
  re2_parser();
  ~re2_parser();
  bool operator()(char const* first, char const* last, price& result);

 private:
  struct engine;
  std::unique_ptr<engine> engine_;
};
