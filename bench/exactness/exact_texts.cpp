#include "exact_texts.hpp"

#include <charconv>
#include <limits>

namespace {

constexpr std::uint64_t steps_per_unit(notation kind) {
  return kind == notation::four_decimals ? 10000 : 256;
}

// The most steps whose price still fits: (2^63 - 1) / 16 and (2^63 - 1) / 625.
std::uint64_t largest_steps(notation kind) {
  return static_cast<std::uint64_t>(std::numeric_limits<price>::max()) /
         static_cast<std::uint64_t>(units_per_step(kind));
}

std::uint64_t power_of_ten(int exponent) {
  std::uint64_t power = 1;
  for (int i = 0; i < exponent; ++i) {
    power *= 10;
  }
  return power;
}

void append_number(std::string& text, std::uint64_t value) {
  char digits[20];
  auto const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

// `value` with exactly `width` digits, zeros in front.
void append_padded(std::string& text, std::uint64_t value, int width) {
  std::size_t const at = text.size();
  text.append(static_cast<std::size_t>(width), '0');
  for (std::size_t i = at + static_cast<std::size_t>(width); value != 0; value /= 10) {
    text[--i] = static_cast<char>('0' + value % 10);
  }
}

void append_text(std::string& text, notation kind, std::uint64_t steps, bool negative) {
  if (negative) {
    text.push_back('-');
  }
  std::uint64_t const whole = steps / steps_per_unit(kind);
  std::uint64_t const part = steps % steps_per_unit(kind);
  append_number(text, whole);
  switch (kind) {
    case notation::four_decimals:
      text.push_back('.');
      append_padded(text, part, 4);
      break;
    case notation::decimal_256ths: {
      // n/256 = n * 390625 / 10^8, written without the zeros at its end.
      text.push_back('.');
      std::size_t const at = text.size();
      append_padded(text, part * 390625, 8);
      std::size_t const last = text.find_last_not_of('0');
      text.resize(last < at ? at + 1 : last + 1);
      break;
    }
    case notation::mixed_256ths:
      text.push_back(' ');
      append_number(text, part);
      text.append("/256");
      break;
  }
}

}  // namespace

char const* notation_title(notation kind) {
  switch (kind) {
    case notation::four_decimals:
      return "Amounts with four decimal places";
    case notation::decimal_256ths:
      return "Multiples of 1/256 as decimals";
    case notation::mixed_256ths:
      return "Multiples of 1/256 as mixed numbers";
  }
  return "";
}

price units_per_step(notation kind) { return kind == notation::four_decimals ? 16 : 625; }

std::vector<text_group> exactness_groups(std::uint64_t samples_per_decade) {
  std::vector<text_group> groups;
  for (notation const kind : all_notations) {
    std::uint64_t const unit = steps_per_unit(kind);
    // Every amount below 10^3, decade by decade, negative ones too: a parser may round or truncate
    // a negative part of a unit otherwise than a positive one.
    bool const both_signs = kind != notation::mixed_256ths;
    groups.push_back({kind, -1, 0, unit - 1, 0, both_signs});
    for (int decade = 0; decade < 3; ++decade) {
      groups.push_back(
          {kind, decade, power_of_ten(decade) * unit, power_of_ten(decade + 1) * unit - 1, 0, both_signs});
    }
    for (int decade = 3; decade < last_decade; ++decade) {
      groups.push_back({kind, decade, power_of_ten(decade) * unit, power_of_ten(decade + 1) * unit - 1,
                        samples_per_decade, both_signs});
    }
    groups.push_back({kind, last_decade, power_of_ten(last_decade) * unit, largest_steps(kind),
                      samples_per_decade, both_signs});
  }
  return groups;
}

std::string decade_label(int decade) {
  switch (decade) {
    case -1:
      return "<1";
    case 0:
      return "1";
    case 1:
      return "10";
    default:
      return "10^" + std::to_string(decade);
  }
}

group_texts::group_texts(text_group const& group, std::uint64_t seed) : group_(group), draws_(seed) {}

bool group_texts::next_batch(std::size_t most, text_store& store, std::vector<price>& exact) {
  std::uint64_t const left = group_.text_count() - written_;
  std::size_t const count = left < most ? static_cast<std::size_t>(left) : most;
  store = text_store();
  exact.clear();
  if (count == 0) {
    return false;
  }
  // Room for the longest text, a sign, 14 whole digits and 8 decimals.
  store.reserve(count, count * 24);
  exact.reserve(count);
  std::uint64_t const span = group_.last_step - group_.first_step + 1;
  std::string text;
  for (std::size_t i = 0; i < count; ++i, ++written_) {
    std::uint64_t steps = group_.first_step + (group_.both_signs ? written_ / 2 : written_);
    bool negative = group_.both_signs && written_ % 2 == 1;
    if (group_.samples != 0) {
      steps = group_.first_step + draws_.below(span);
      negative = group_.both_signs && draws_.coin();
    }
    text.clear();
    append_text(text, group_.kind, steps, negative);
    store.add(text);
    price const magnitude = static_cast<price>(steps) * units_per_step(group_.kind);
    exact.push_back(negative ? -magnitude : magnitude);
  }
  return true;
}
