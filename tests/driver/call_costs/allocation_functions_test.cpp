#include "allocation_functions.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

std::vector<std::string> const functions{"malloc", "realloc", "__libc_malloc"};

TEST(AllocationFunctions, ReadsOneNameALineWithoutCommentsOrBlanks) {
  std::istringstream list("# heading\nmalloc\n\n  realloc  # trailing words\r\n__libc_malloc\n");
  EXPECT_EQ(read_allocation_functions(list), functions);
  std::istringstream empty("# nothing but a comment\n\n");
  EXPECT_THROW(read_allocation_functions(empty), std::runtime_error);
}

TEST(AllocationFunctions, OneHeapAllocationCountsOnce) {
  struct call {
    std::vector<std::string_view> context;
    bool counts;
  } const calls[] = {
      {{"malloc", "operator new(unsigned long)", "parse_xpressive(std::string const&)", "main"}, true},
      {{"malloc", "realloc", "grow()", "main"}, false},  // inside another allocation function
      {{"realloc", "grow()", "main"}, true},
      {{"__libc_malloc", "malloc", "main"}, false},
      {{"operator new(unsigned long)", "main"}, false},  // its malloc is the allocation
      {{"free", "main"}, false},
      {{}, false},
  };
  for (call const& each : calls) {
    std::string shown;
    for (std::string_view function : each.context) {
      shown += std::string(function) + "'";
    }
    EXPECT_EQ(is_one_allocation(each.context, functions), each.counts) << shown;
  }
}

}  // namespace
