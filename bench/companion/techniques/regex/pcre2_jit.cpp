#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>
#include <string>

#include "techniques/regex/regex_notation.hpp"
#include "techniques/regex/regex_parsers.hpp"

namespace {

std::string error_text(int code) {
  PCRE2_UCHAR message[256];
  pcre2_get_error_message(code, message, sizeof message);
  return reinterpret_cast<char const*>(message);
}

}  // namespace

struct pcre2_jit_parser::engine {
  engine() {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // Anchored at both ends: the whole text must match, as with regex_match.
    pattern = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(notation_pattern), PCRE2_ZERO_TERMINATED,
                            PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error, &offset, nullptr);
    if (pattern == nullptr) {
      throw std::runtime_error("PCRE2 refuses the pattern: " + error_text(error));
    }
    if (int const status = pcre2_jit_compile(pattern, PCRE2_JIT_COMPLETE); status != 0) {
      pcre2_code_free(pattern);
      throw std::runtime_error("PCRE2's JIT refuses the pattern: " + error_text(status));
    }
    match = pcre2_match_data_create_from_pattern(pattern, nullptr);
    if (match == nullptr) {
      pcre2_code_free(pattern);
      throw std::runtime_error("PCRE2 has no memory for the match data");
    }
  }

  ~engine() {
    pcre2_match_data_free(match);
    pcre2_code_free(pattern);
  }

  engine(engine const&) = delete;
  engine& operator=(engine const&) = delete;

  pcre2_code* pattern = nullptr;
  pcre2_match_data* match = nullptr;
};

pcre2_jit_parser::pcre2_jit_parser() : engine_(std::make_unique<engine>()) {}

pcre2_jit_parser::~pcre2_jit_parser() = default;

bool pcre2_jit_parser::operator()(char const* first, char const* last, price& result) {
  // The number of groups up to the last that matched, plus one; negative when nothing matched.
  int const matched = pcre2_jit_match(engine_->pattern, reinterpret_cast<PCRE2_SPTR>(first),
                                      static_cast<PCRE2_SIZE>(last - first), 0, 0, engine_->match, nullptr);
  if (matched <= 0) {
    return false;
  }
  PCRE2_SIZE const* const offsets = pcre2_get_ovector_pointer(engine_->match);
  auto const group = [&](int index) {
    if (index >= matched || offsets[2 * index] == PCRE2_UNSET) {
      return std::string_view();
    }
    return std::string_view(first + offsets[2 * index], offsets[2 * index + 1] - offsets[2 * index]);
  };
  return price_from_captures({group(1), group(2), group(3), group(4), group(5)}, result);
}
