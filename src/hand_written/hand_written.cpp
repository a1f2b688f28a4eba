#include <cstddef>

#include "hand_written/fast_path.hpp"
#include "hand_written/portable_entry.hpp"
#include "hand_written/scalar_path.hpp"
#include "hand_written/text_words.hpp"
#include "hand_written_price.hpp"

// Three paths, each taking what the one before leaves. The word path (fast_path.hpp) reads the
// short whole numbers and decimals in one word; the scalar path (scalar_path.hpp) the other
// forms a feed sends; the general path (general_path.cpp) everything else, and every text that
// the other two would refuse, which it reads again from the start.

namespace {

template <class Loads>
bool parse_with(char const* first, char const* last, price& result) {
  auto const size = static_cast<std::size_t>(last - first);
  return (hand_written_fast_path::word_path_size(size) &&
          hand_written_fast_path::read_short<Loads>(first, size, result)) ||
         hand_written_scalar_path::read_or_hand_on<Loads>(first, last, result);
}

}  // namespace

namespace hand_written_price {

bool parse(char const* first, char const* last, price& result) {
  return parse_with<text_words::native_loads>(first, last, result);
}

bool parse_with_byte_loads(char const* first, char const* last, price& result) {
  return parse_with<text_words::byte_loads>(first, last, result);
}

}  // namespace hand_written_price
