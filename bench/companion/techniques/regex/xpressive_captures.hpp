#pragma once

#include <memory>

#include "price/price.hpp"

// The regex entry's pattern with no actions: each notation's numbers in sub-matches of their own,
// converted after the match by the entry's own arithmetic (xpressive_entry_pattern.hpp). It reads
// what xpressive_from_chars_parser reads; Xpressive's action machinery, which queues the actions
// and binds their placeholders at every match, is left out. It keeps its pattern and match object
// from call to call; one object serves one thread at a time.
class xpressive_captures_parser {
 public:
  xpressive_captures_parser();
  ~xpressive_captures_parser();

  bool operator()(char const* first, char const* last, price& result);

 private:
  struct engine;
  std::unique_ptr<engine> engine_;
};
