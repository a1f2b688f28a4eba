#include "workloads/unit_rounding.hpp"

#include <cstddef>
#include <cstdint>

bool finer_than_a_unit(std::string_view text) {
  std::size_t const point = text.find('.');
  if (point == std::string_view::npos) {
    return false;
  }
  std::size_t end = point + 1;
  while (end != text.size() && text[end] >= '0' && text[end] <= '9') {
    ++end;
  }
  std::string_view digits = text.substr(point + 1, end - point - 1);
  while (!digits.empty() && digits.back() == '0') {
    digits.remove_suffix(1);
  }
  if (digits.size() <= 4) {
    return false;
  }
  if (digits.size() > 8) {
    return true;
  }
  std::uint32_t divisor = 1;
  for (std::size_t i = 4; i != digits.size(); ++i) {
    divisor *= 5;
  }
  std::uint32_t rest = 0;
  for (char const digit : digits) {
    rest = (rest * 10 + static_cast<std::uint32_t>(digit - '0')) % divisor;
  }
  return rest != 0;
}
