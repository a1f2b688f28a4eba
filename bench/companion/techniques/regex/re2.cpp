#include <re2/re2.h>

#include <stdexcept>

#include "techniques/regex/regex_notation.hpp"
#include "techniques/regex/regex_parsers.hpp"

namespace {

RE2::Options quiet() {
  RE2::Options options;
  options.set_log_errors(false);
  return options;
}

}  // namespace

struct re2_parser::engine {
  engine() : pattern(notation_pattern, quiet()) {
    if (!pattern.ok()) {
      throw std::runtime_error("RE2 refuses the pattern: " + pattern.error());
    }
  }

  RE2 pattern;
  // Group 0, the whole match, and the pattern's groups.
  re2::StringPiece groups[1 + notation_groups];
};

re2_parser::re2_parser() : engine_(std::make_unique<engine>()) {}

re2_parser::~re2_parser() = default;

bool re2_parser::operator()(char const* first, char const* last, price& result) {
  re2::StringPiece* const groups = engine_->groups;
  re2::StringPiece const text(first, static_cast<re2::StringPiece::size_type>(last - first));
  if (!engine_->pattern.Match(text, 0, text.size(), RE2::ANCHOR_BOTH, groups, 1 + notation_groups)) {
    return false;
  }
  // A group that took no part in the match has no data; one that did holds a digit at least.
  auto const group = [groups](int index) {
    return std::string_view(groups[index].data(), groups[index].size());
  };
  return price_from_captures({group(1), group(2), group(3), group(4), group(5)}, result);
}
