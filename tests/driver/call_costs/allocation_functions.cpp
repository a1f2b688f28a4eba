#include "allocation_functions.hpp"

#include <algorithm>
#include <stdexcept>

namespace {

bool listed(std::string_view function, std::vector<std::string> const& functions) {
  return std::find(functions.begin(), functions.end(), function) != functions.end();
}

}  // namespace

std::vector<std::string> read_allocation_functions(std::istream& list) {
  std::vector<std::string> functions;
  for (std::string line; std::getline(list, line);) {
    std::string_view name = line;
    name = name.substr(0, name.find('#'));
    std::size_t const first = name.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
      continue;
    }
    name = name.substr(first, name.find_last_not_of(" \t\r") - first + 1);
    functions.emplace_back(name);
  }
  if (functions.empty()) {
    throw std::runtime_error("the list of allocation functions names none");
  }
  return functions;
}

bool is_one_allocation(std::vector<std::string_view> const& context,
                       std::vector<std::string> const& functions) {
  return !context.empty() && listed(context.front(), functions) &&
         std::none_of(context.begin() + 1, context.end(),
                      [&](std::string_view caller) { return listed(caller, functions); });
}
