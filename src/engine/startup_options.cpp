/*
 * Cuts the argument list into start-up options and turns each into a command line.
 * CutStartupOption strips up to two leading dashes and gathers the arguments that follow, up to
 * the next one that starts with a dash; empty arguments count as parameters. It then splits a
 * word=value word, so that the value becomes the first parameter. Sorted word lists answer which
 * words are start-up commands and which run only in force mode.
 */
#include "engine/startup_options.h"

#include <algorithm>

#include "util/header_constants.h"

namespace {

constexpr std::size_t MAX_DASHES = 2;

bool IsInSortedList(const std::vector<std::string>& list, const std::string& word) {
  // The list must be sorted in std::string's order, or the search may miss a word that is in it.
  return std::binary_search(list.begin(), list.end(), word);
}

// Splits word=value at its first "=" that is neither the first nor the
// last character; the value goes ahead of the other parameters.
void SplitNameAndValue(StartupOption& option) {
  std::string& word = option.word;
  if (word.size() < 3) return;
  const std::size_t equals = word.find('=', 1);
  if (equals == std::string::npos || equals == word.size() - 1) return;
  // Example: for "hash=64" the "=" is at 4, so the word becomes "hash" and "64" goes ahead of any
  // other parameter; "=x" and "x=" stay whole.
  option.parameters.insert(option.parameters.begin(), word.substr(equals + 1));
  word.erase(equals);
}

}  // namespace

const std::vector<std::string>& ForceFirstStartupCommands() {
  static const std::vector<std::string> words = [] {
    const std::string list[] = {CMD_CONTEMPT,    CMD_GENERATE, CMD_HASH,     CMD_MODIFY_SETTINGS,
                                CMD_PERSONALITY, CMD_READ_FEN, CMD_READ_PGN, CMD_READ_SETTINGS,
                                CMD_SETBOARD,    CMD_TB,       CMD_VERIFY};
    return MakeSortedWordList(list, sizeof(list) / sizeof(list[0]));
  }();
  return words;
}

bool IsStartupCommand(const std::string& word) { return IsInSortedList(STARTUP_COMMANDS, word); }

bool IsForceFirstStartupCommand(const std::string& word) {
  return IsInSortedList(ForceFirstStartupCommands(), word);
}

StartupOption CutStartupOption(const std::vector<std::string>& arguments, std::size_t& next) {
  StartupOption option;
  const std::string& argument = arguments[next++];
  std::size_t dashes = 0;
  while (dashes < MAX_DASHES && dashes < argument.size() && argument[dashes] == '-') ++dashes;
  if (dashes == 0) {
    option.had_dash = false;
    option.word = argument;
  } else if (dashes == argument.size()) {
    throw could_not_parse_exception(argument);
  } else {
    option.word = argument.substr(dashes);
  }
  while (next < arguments.size() && (arguments[next].empty() || arguments[next][0] != '-'))
    option.parameters.push_back(arguments[next++]);
  SplitNameAndValue(option);
  return option;
}

std::string StartupCommandLine(const StartupOption& option) {
  std::string line = option.word;
  for (const std::string& parameter : option.parameters) line += " " + parameter;
  return line;
}

std::string MissingDashWarning(const std::string& argument) {
  return "Warning: Expecting '-' before option \"" + argument + "\"! Continuing...\n";
}

std::string StartupFailureText(const std::string& stopped_at) {
  return ERR_STARTUP_COMMANDS + " (" + ERR_STOPPED_AT + " \"" + stopped_at + "\")";
}
