#include "callgrind_profile.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

std::map<std::string, call_totals> totals_of(std::string const& profile) {
  std::istringstream in(profile);
  return read_call_totals(in);
}

// As callgrind writes it with name compression: ids defined by fn= and by cfn= lines.
TEST(CallgrindProfile, SumsEveryCallSiteOfACalleeUnderItsName) {
  auto const totals = totals_of(
      "version: 1\n"
      "positions: line\n"
      "events: Ir\n"
      "fn=(1) run\n"
      "16 3\n"
      "cfn=(2) parse(char const*)\n"
      "calls=1 0\n"
      "16 900\n"
      "cfn=(2)\n"
      "calls=99 0\n"
      "16 36000\n"
      "fn=(2)\n"
      "0 300\n"
      "cob=(3) /lib/libc.so.6\n"
      "cfn=(4) malloc\n"
      "calls=2 0\n"
      "+2 120\n"
      "fn=(1)\n"
      "cfn=(4)\n"
      "calls=1 0\n"
      "* 60\n");
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_EQ(totals.at("parse(char const*)").calls, 100);
  EXPECT_EQ(totals.at("parse(char const*)").instructions, 36900);
  EXPECT_EQ(totals.at("malloc").calls, 3);
  EXPECT_EQ(totals.at("malloc").instructions, 180);
}

TEST(CallgrindProfile, ReadsInstructionsAfterEveryPositionColumnAndBeforeOtherEvents) {
  auto const totals = totals_of(
      "positions: instr line\n"
      "events: Dr Ir\n"
      "fn=main\n"
      "cfn=parse\n"
      "calls=4 0x10 2\n"
      "0x20 5 7 400\n"
      "cfn=idle\n"
      "calls=1 0x30 3\n"
      "0x24 6 9\n");
  EXPECT_EQ(totals.at("parse").calls, 4);
  EXPECT_EQ(totals.at("parse").instructions, 400);
  // A trailing event that is zero may be left out.
  EXPECT_EQ(totals.at("idle").instructions, 0);
}

TEST(CallgrindProfile, RefusesProfilesItCannotReadRight) {
  struct broken_profile {
    char const* why;
    char const* text;
  };
  broken_profile const cases[] = {
      {"no instruction event", "events: Dr Dw\nfn=a\ncfn=b\ncalls=1 0\n0 1 1\n"},
      {"a call line at the end", "events: Ir\nfn=a\ncfn=b\ncalls=1 0\n"},
      {"a name id never defined", "events: Ir\nfn=a\ncfn=(7)\ncalls=1 0\n0 5\n"},
      {"no events line", "fn=a\ncfn=b\ncalls=1 0\n0 5\n"},
  };
  for (auto const& broken : cases) {
    EXPECT_THROW(totals_of(broken.text), std::runtime_error) << broken.why;
  }
}

}  // namespace
