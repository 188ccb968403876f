// Cutting the command line into start-up options: dashes, word=value,
// parameters up to the next dash, and the option word lists.
#include "engine/startup_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// One row of the cutting table: the arguments, then the expected word, parameters, dash flag and
// index of the next option.
struct CutCase {
  Words arguments;
  std::string word;
  Words parameters;
  bool had_dash;
  std::size_t next;  // where the following option starts
};

TEST(StartupOptions, CutsOneOptionWithItsParameters) {
  // Rows trace the rules. In {"--contempt", "-20"} the "-20" starts with a dash, so it begins the
  // next option: no parameters, next 1. Written "--contempt=-20", the text after '=' becomes a
  // parameter. Only the first '=' past the word's first character splits: "--a=b=c" gives "a" and
  // "b=c", "--=x" stays the word "=x", and a trailing '=' stays in the word. At most two dashes
  // are stripped ("---hash" keeps "-hash"), and case is kept.
  const CutCase cases[] = {
      {{"-hash", "trans", "64M"}, "hash", {"trans", "64M"}, true, 3},
      {{"--hash", "trans", "64M"}, "hash", {"trans", "64M"}, true, 3},
      {{"--hash=trans", "64M"}, "hash", {"trans", "64M"}, true, 2},
      {{"hash", "trans", "64M"}, "hash", {"trans", "64M"}, false, 3},
      {{"--contempt", "-20"}, "contempt", {}, true, 1},
      {{"--contempt=-20"}, "contempt", {"-20"}, true, 1},
      {{"--=x"}, "=x", {}, true, 1},
      {{"--x="}, "x=", {}, true, 1},
      {{"--a=b=c", "d"}, "a", {"b=c", "d"}, true, 2},
      {{"--=a=b"}, "=a", {"b"}, true, 1},
      {{"---hash"}, "-hash", {}, true, 1},
      {{"--Hash"}, "Hash", {}, true, 1},
      {{"--help", "5", "--quit"}, "help", {"5"}, true, 2},
      // A parameter is one word whatever it holds.
      {{"--setboard", "8/8/8/8/8/8/8/K1k5 w - - 0 1", "x \"y\""},
       "setboard",
       {"8/8/8/8/8/8/8/K1k5 w - - 0 1", "x \"y\""},
       true,
       3},
  };
  for (const CutCase& c : cases) {
    // next is passed in and out: it starts at 0 and comes back as the index where the following
    // option begins.
    std::size_t next = 0;
    const StartupOption option = CutStartupOption(c.arguments, next);
    // Streaming the first argument names the failing row, since all rows share one loop.
    EXPECT_EQ(option.word, c.word) << c.arguments[0];
    EXPECT_EQ(option.parameters, c.parameters) << c.arguments[0];
    EXPECT_EQ(option.had_dash, c.had_dash) << c.arguments[0];
    EXPECT_EQ(next, c.next) << c.arguments[0];
  }
}

TEST(StartupOptions, DashesAloneCannotStartAnOption) {
  // A bare "-" or "--" leaves no word, so cutting must throw could_not_parse_exception rather than
  // return an empty option.
  for (const std::string argument : {"-", "--"}) {
    const Words arguments{argument, "x"};
    std::size_t next = 0;
    try {
      CutStartupOption(arguments, next);
      // Reached only when no exception was thrown.
      ADD_FAILURE() << argument;
    } catch (const could_not_parse_exception& failure) {
      EXPECT_EQ(failure.argument, argument);
    }
  }
}

TEST(StartupOptions, CommandLineAndReports) {
  // The word and parameters are joined with single spaces, with nothing trailing when there are no
  // parameters.
  EXPECT_EQ(StartupCommandLine({"hash", {"trans", "64M"}, true}), "hash trans 64M");
  EXPECT_EQ(StartupCommandLine({"quit", {}, true}), "quit");
  EXPECT_EQ(MissingDashWarning("hash"), "Warning: Expecting '-' before option \"hash\"! Continuing...\n");
  EXPECT_EQ(StartupFailureText("-hash"), "Error while parsing startup commands (stopped at \"-hash\")");
}

TEST(StartupOptions, WordListsAreExactAndComplete) {
  const Words options = {"contempt",
                         "easy",
                         "eval",
                         "generate",
                         "hash",
                         "help",
                         "id",
                         "level",
                         "modify_settings",
                         "personality",
                         "probe",
                         "protover",
                         "quit",
                         "read_fen",
                         "read_pgn",
                         "read_settings",
                         "sd",
                         "setboard",
                         "st",
                         "tb",
                         "tc",
                         "verify",
                         "version",
                         "xboard"};
  for (const std::string& word : options) EXPECT_TRUE(IsStartupCommand(word)) << word;
  // Matching is exact: a different case, a trailing space, a dash, the empty word, and commands
  // not on the list such as force and go are all refused.
  for (const std::string word : {"Hash", "hash ", "-hash", "force", "go", "", "x"})
    EXPECT_FALSE(IsStartupCommand(word)) << word;
  const Words force_first = {"contempt",    "generate", "hash",     "modify_settings",
                             "personality", "read_fen", "read_pgn", "read_settings",
                             "setboard",    "tb",       "verify"};
  // The list is compared as a vector, so its order must match too.
  EXPECT_EQ(ForceFirstStartupCommands(), force_first);
  // These are start-up commands, but not force-first ones.
  for (const std::string word : {"level", "sd", "xboard", "quit", "easy"})
    EXPECT_FALSE(IsForceFirstStartupCommand(word)) << word;
}

}  // namespace
