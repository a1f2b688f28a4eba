#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

// The functions through which a program gets heap memory, as the committed list names them
// (tools/measure/allocation_functions.txt, which the Python counts read too): one name a line,
// "#" starts a comment. Throws std::runtime_error on a list without a name.
std::vector<std::string> read_allocation_functions(std::istream& list);

// Whether a call whose callgrind context is `context` (the callee first, then its callers, as
// --separate-callers names it) is one heap allocation: its callee is on the list and none of
// its callers is, so that realloc(nullptr, n) calling malloc counts once.
bool is_one_allocation(std::vector<std::string_view> const& context,
                       std::vector<std::string> const& functions);
