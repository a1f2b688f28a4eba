#include <cstddef>

#include "ablation/ablation_steps.hpp"
#include "hand_written/fast_path.hpp"
#include "hand_written/portable_entry.hpp"
#include "hand_written/scalar_path.hpp"
#include "hand_written/text_words.hpp"
#include "hand_written_price.hpp"

// The hand-written parser's paths, each step the one before with one path more, from the
// library's private headers: the paths are the library's own, not copies.
namespace ablation {

bool hand_written_general(char const* first, char const* last, price& result) {
  return hand_written_price::parse_general(first, last, result);
}

bool hand_written_scalar(char const* first, char const* last, price& result) {
  return hand_written_scalar_path::read_or_hand_on<text_words::native_loads>(first, last, result);
}

bool hand_written_word_path_alone(char const* first, char const* last, price& result) {
  auto const size = static_cast<std::size_t>(last - first);
  return hand_written_fast_path::word_path_size(size) &&
         hand_written_fast_path::read_short<text_words::native_loads>(first, size, result);
}

bool hand_written_byte_loads(char const* first, char const* last, price& result) {
  return hand_written_price::parse_with_byte_loads(first, last, result);
}

}  // namespace ablation
