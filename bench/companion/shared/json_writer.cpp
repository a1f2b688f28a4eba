/*
 * Writes JSON straight to the stream, remembering only the stack of open levels and whether a key
 * awaits its value. Every key and value first goes through before_value, which puts in the
 * separator that the innermost level's layout asks for. The caller has to follow each key with one
 * value and match each object or array with an end().
 */
#include "shared/json_writer.hpp"

#include "shared/json_text.hpp"

json_writer& json_writer::object(layout how) {
  // Has to come before the push, so that the separator follows the enclosing level's layout.
  before_value();
  out_ << '{';
  open_.push_back({'}', how, 0});
  return *this;
}

json_writer& json_writer::array(layout how, std::size_t per_line) {
  before_value();
  out_ << '[';
  // At least 1, as before_value divides by it.
  open_.push_back({']', how, per_line == 0 ? 1 : per_line});
  return *this;
}

json_writer& json_writer::end() {
  level const closed = open_.back();
  open_.pop_back();
  // The level is already popped, so the bracket is indented like the line that opened it.
  if (closed.how == layout::lines && closed.members != 0) {
    new_line(open_.size());
  }
  out_ << closed.closing;
  if (open_.empty() && closed.how == layout::lines) {
    out_ << '\n';
  }
  return *this;
}

json_writer& json_writer::key(std::string_view name) {
  before_value();
  out_ << json_string(name) << ": ";
  after_key_ = true;
  return *this;
}

json_writer& json_writer::string(std::string_view text) {
  before_value();
  out_ << json_string(text);
  return *this;
}

json_writer& json_writer::boolean(bool value) {
  before_value();
  out_ << (value ? "true" : "false");
  return *this;
}

json_writer& json_writer::raw(std::string_view json) {
  before_value();
  out_ << json;
  return *this;
}

void json_writer::before_value() {
  // The value after a key gets no separator and is not counted: the key stood for the member.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (open_.empty()) {
    return;
  }
  level& at = open_.back();
  if (at.members != 0) {
    out_ << ',';
  }
  switch (at.how) {
    case layout::lines:
      new_line(open_.size());
      break;
    case layout::one_line:
      out_ << (at.members != 0 ? " " : "");
      break;
    case layout::wrapped:
      // With 3 per line, the breaks come before the fourth and seventh members, when 3 and 6 are
      // written.
      if (at.members != 0 && at.per_line != 0 && at.members % at.per_line == 0) {
        new_line(open_.size());
      } else if (at.members != 0) {
        out_ << ' ';
      }
      break;
  }
  ++at.members;
}

void json_writer::new_line(std::size_t depth) {
  out_ << '\n';
  for (std::size_t i = 0; i != depth; ++i) {
    out_ << "  ";
  }
}
