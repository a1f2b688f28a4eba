#include "instruction_budget.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

TEST(InstructionBudget, ReadsBackWhatItWrites) {
  instruction_budget written;
  written.toolchain = "GNU 12.2.0 | Boost 1.81.0 | Release | -O3 -DNDEBUG";
  written.processor = "amd64-cx16-lzcnt-rdtscp-sse3-ssse3-avx-avx2-bmi-f16c-rdrand-rdseed";
  written.entries["parse_spirit_quick"] = {362, 362, 381};
  written.entries["parse_xpressive"] = {5515, 5775, 5791};
  std::stringstream file;
  write_instruction_budget(file, written);

  instruction_budget const read = read_instruction_budget(file);
  EXPECT_EQ(read.toolchain, written.toolchain);
  EXPECT_EQ(read.processor, written.processor);
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries.at("parse_xpressive").with_other_routines, 5775);
  EXPECT_EQ(read.entries.at("parse_xpressive").budget, 5791);
  EXPECT_EQ(read.entries.at("parse_spirit_quick").measured, 362);
}

TEST(InstructionBudget, RefusesAnEntryWithoutItsThreeCounts) {
  for (char const* line : {"parse_xpressive 5515 5791\n", "parse_xpressive 5515 5775 5791 1\n",
                           "parse_xpressive many 5775 5791\n"}) {
    std::istringstream file(std::string("toolchain: GNU 12.2.0\n") + line);
    EXPECT_THROW(read_instruction_budget(file), std::runtime_error) << line;
  }
}

}  // namespace
