#include "techniques/hand_written/hand_written.hpp"
#include "techniques/hand_written/text_words.hpp"

bool read_bytes(char const* first, char const* last, price& result) {
  result = static_cast<price>(text_words::fold_bytes<text_words::native_loads>(first, last));
  return true;
}
