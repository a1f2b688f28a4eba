#include "ablation/ablation_steps.hpp"
#include "ablation/hand_written_word_path.hpp"
#include "hand_written_price.hpp"
#include "techniques/hand_written/text_words.hpp"

// The hand-written parser's steps: its general path alone, then (the row) its fast path before it;
// and a word path tried before both, which the library leaves out.
namespace ablation {

bool hand_written_general(char const* first, char const* last, price& result) {
  return hand_written_price::parse_general(first, last, result);
}

bool hand_written_word_path_first(char const* first, char const* last, price& result) {
  return hand_written_word_path::word_path_first<text_words::native_loads>(first, last, result);
}

bool hand_written_word_path_alone(char const* first, char const* last, price& result) {
  return hand_written_word_path::word_path_only<text_words::native_loads>(first, last, result);
}

}  // namespace ablation
