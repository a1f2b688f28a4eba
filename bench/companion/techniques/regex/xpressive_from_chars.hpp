#pragma once

#include <memory>

#include "price/price.hpp"

// The program's regex parser with one thing changed: its actions convert the sub-matches with
// std::from_chars instead of boost::lexical_cast. The pattern, its forms and their arithmetic are
// the entry's (so "1/2" is a price and a sign negates the whole price), and like the entry it
// keeps its pattern and its match object from call to call; only the text is a character range
// rather than a std::string, as for the other engines. What the entry throws for, a number that
// does not convert or a price that does not fit, is here a text that is no price: a call returns
// false and throws nothing. One object serves one thread at a time.
class xpressive_from_chars_parser {
 public:
  xpressive_from_chars_parser();
  ~xpressive_from_chars_parser();

  // Matches with the match object that the parser keeps.
  bool operator()(char const* first, char const* last, price& result);

  // The same, with a match object made for this call alone: a pitfall, measured as a row of its
  // own. An Xpressive match object allocates and fills its storage when it is first used.
  bool parse_with_new_match(char const* first, char const* last, price& result);

 private:
  struct engine;
  std::unique_ptr<engine> engine_;
};
