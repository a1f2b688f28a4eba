#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// JSON as the project's results files lay it out, written as it goes: every string escaped
// (json_string), commas and indents put in by the writer.
//
// An object or array is laid out one member a line, indented two spaces a level (`lines`); or on
// one line, ", " between members (`one_line`); or on lines of `per_line` members (`wrapped`). An
// empty one is `{}` or `[]`. A value at the top is followed by a newline when laid out in lines.
class json_writer {
 public:
  enum class layout { lines, one_line, wrapped };

  explicit json_writer(std::ostream& out) : out_(out) {}

  json_writer& object(layout how = layout::lines);
  json_writer& array(layout how = layout::lines, std::size_t per_line = 0);
  // Closes the innermost object or array.
  json_writer& end();

  // The key of the next value, in an object.
  json_writer& key(std::string_view name);
  json_writer& string(std::string_view text);
  json_writer& boolean(bool value);
  // A number as the stream writes it (integers exactly; a double at the stream's precision).
  template <class Number,
            class = std::enable_if_t<std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>>>
  json_writer& number(Number value) {
    before_value();
    out_ << value;
    return *this;
  }
  // Text that is JSON already: a number formatted by the caller.
  json_writer& raw(std::string_view json);

  // key(name) and its value.
  json_writer& field(std::string_view name, std::string_view text) { return key(name).string(text); }
  json_writer& field(std::string_view name, char const* text) { return key(name).string(text); }
  json_writer& field(std::string_view name, std::string const& text) { return key(name).string(text); }
  template <class Number,
            class = std::enable_if_t<std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>>>
  json_writer& field(std::string_view name, Number value) {
    return key(name).number(value);
  }

 private:
  struct level {
    char closing;
    layout how;
    std::size_t per_line;
    std::size_t members = 0;
  };

  void before_value();
  void new_line(std::size_t depth);

  std::ostream& out_;
  std::vector<level> open_;
  bool after_key_ = false;
};
