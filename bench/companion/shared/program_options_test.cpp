/*
 * Checks which options are accepted, what is left in the arguments afterwards and how the errors
 * read. Most tests go through a table: they build the argument strings, view them through
 * pointers_to as a program's argv, call the function and then look at both its result and the
 * vector. An empty `count` in a table means that an option_error is expected.
 */
#include "shared/program_options.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One command line: `file` is the value to be returned, nothing when the option is absent.
struct option_case {
  std::vector<std::string> arguments;
  std::optional<std::string> file;
  std::vector<std::string> left;  // what the library gets
};

// With --prices given twice, the last value is returned but both are removed.
option_case const option_cases[] = {
    {{"program"}, std::nullopt, {"program"}},
    {{"program", "--prices=a.txt", "--benchmark_filter=tape"},
     "a.txt",
     {"program", "--benchmark_filter=tape"}},
    {{"program", "--benchmark_filter=x", "--prices=a b.txt"}, "a b.txt", {"program", "--benchmark_filter=x"}},
    {{"program", "--prices=a.txt", "--prices=b.txt"}, "b.txt", {"program"}},
    // Not ours: the library reports it as unrecognised.
    {{"program", "--pricesx=a.txt"}, std::nullopt, {"program", "--pricesx=a.txt"}},
};

// The pointers lead into the caller's strings, which must stay alive and unchanged while they are
// used. The reference is not const because only then does data() give a char*.
std::vector<char*> pointers_to(std::vector<std::string>& arguments) {
  std::vector<char*> pointers;
  for (std::string& argument : arguments) {
    pointers.push_back(argument.data());
  }
  return pointers;
}

TEST(PricesOptionTest, TakesTheFileOutOfTheArguments) {
  // Copied from the const table, since pointers_to needs strings it may point into as char*.
  for (option_case test : option_cases) {
    std::vector<char*> arguments = pointers_to(test.arguments);
    EXPECT_EQ(take_prices_option(arguments), test.file) << test.arguments.back();
    // Read after the call above, which is what changes the vector.
    EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.end()), test.left)
        << test.arguments.back();
  }
}

struct sample_case {
  char const* argument;
  std::optional<std::size_t> count;  // nothing: an error
};

// The refused ones fail for different reasons: zero, no digits, something after the digits, a
// sign, no value at all, and a number too large for 64 bits.
sample_case const sample_cases[] = {
    {"--sample=1", 1},
    {"--sample=5000000", 5000000},
    {"--sample=0", std::nullopt},
    {"--sample=abc", std::nullopt},
    {"--sample=12x", std::nullopt},
    {"--sample=-3", std::nullopt},
    {"--sample=", std::nullopt},
    {"--sample", std::nullopt},
    {"--sample=99999999999999999999999", std::nullopt},
};

TEST(PricesOptionTest, TakesASampleCountAboveZero) {
  for (sample_case const& test : sample_cases) {
    std::vector<std::string> texts{"program", test.argument};
    std::vector<char*> arguments = pointers_to(texts);
    if (test.count) {
      EXPECT_EQ(take_sample_option(arguments), test.count) << test.argument;
      // Only the program's name may be left.
      EXPECT_EQ(arguments.size(), 1u) << test.argument;
    } else {
      try {
        take_sample_option(arguments);
        // Reached only when nothing was thrown; without it a missing error would pass unnoticed.
        ADD_FAILURE() << "no error for " << test.argument;
      } catch (option_error const& error) {
        // A missing value and a bad number have different messages, so only the part they share is
        // looked for.
        EXPECT_NE(std::string(error.what()).find("--sample needs a count of lines above 0"),
                  std::string::npos)
            << error.what();
      }
    }
  }
}

// An output file whose folder does not exist is refused before the work, not after it.
TEST(PricesOptionTest, AnOutputFolderMustExist) {
  // A name without a folder is accepted without looking at the disk.
  EXPECT_NO_THROW(check_output_folder("--tally_out", "tally.json"));
  EXPECT_NO_THROW(check_output_folder("--tally_out", testing::TempDir() + "tally.json"));
  std::string const missing = testing::TempDir() + "no_such_folder/tally.json";
  try {
    // The check only looks and creates nothing, so the missing folder stays missing.
    check_output_folder("--tally_out", missing);
    ADD_FAILURE() << "no error for " << missing;
  } catch (option_error const& error) {
    EXPECT_NE(std::string(error.what()).find("--tally_out"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("does not exist"), std::string::npos) << error.what();
  }
}

TEST(PricesOptionTest, WithoutAFileIsAnError) {
  // Both spellings are refused: the bare option, and the one with nothing after the equals sign.
  for (char const* flag : {"--prices", "--prices="}) {
    std::vector<std::string> texts{"program", flag};
    std::vector<char*> arguments = pointers_to(texts);
    EXPECT_THROW(take_prices_option(arguments), option_error) << flag;
  }
}

// The count of --latency_parses: a whole number from 1 to the limit, else a message that says
// which of the two it broke.
TEST(LatencyParsesOptionTest, TakesACountFromOneToTheLimit) {
  struct parses_case {
    char const* argument;
    std::optional<std::size_t> count;  // nothing: an error
    char const* message;
  };
  // The cases stand on both sides of each bound. 100000001 is a good number that breaks only the
  // limit, +5 fails because a sign is not read, and an empty value is refused before any number is
  // read, hence its different message.
  parses_case const cases[] = {
      {"--latency_parses=1", 1, ""},
      {"--latency_parses=100000000", 100000000, ""},
      {"--latency_parses=100000001", std::nullopt, "--latency_parses takes at most 100000000, not 100000001"},
      {"--latency_parses=0", std::nullopt, "--latency_parses needs a whole number above 0, not \"0\""},
      {"--latency_parses=+5", std::nullopt, "--latency_parses needs a whole number above 0, not \"+5\""},
      {"--latency_parses=", std::nullopt, "--latency_parses needs a number: --latency_parses=N"},
  };
  for (parses_case const& test : cases) {
    std::vector<std::string> texts{"program", test.argument};
    std::vector<char*> arguments = pointers_to(texts);
    if (test.count) {
      EXPECT_EQ(take_latency_parses(arguments), test.count) << test.argument;
      EXPECT_EQ(arguments.size(), 1u) << test.argument;
    } else {
      try {
        take_latency_parses(arguments);
        ADD_FAILURE() << "no error for " << test.argument;
      } catch (option_error const& error) {
        // The whole message is compared, so rewording one in take_latency_parses means changing
        // the table too.
        EXPECT_EQ(std::string(error.what()), test.message);
      }
    }
  }
}

}  // namespace
