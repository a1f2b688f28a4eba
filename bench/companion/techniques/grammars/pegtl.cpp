#include "techniques/grammars/grammar_libraries.hpp"
#include "techniques/grammars/pegtl_price_grammar.hpp"

bool parse_pegtl(char const* first, char const* last, price& result) {
  return pegtl_price::parse_price<pegtl_price::price_text>(first, last, result);
}
