#include "engine/startup_options.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "engine/basic_protocol.h"
#include "engine/command.h"
#include "engine/engine.h"
#include "engine/engine_driver.h"
#include "util/header_constants.h"
#include "util/output_log.h"

using OrvexInterfaces::BasicProtocol;
using OrvexInterfaces::Command;

namespace {

constexpr std::size_t MAX_DASHES = 2;

bool IsInSortedList(const std::vector<std::string>& list, const std::string& word) {
  return std::binary_search(list.begin(), list.end(), word);
}

// Splits word=value at its first "=" that is neither the first nor the
// last character; the value goes ahead of the other parameters.
void SplitNameAndValue(StartupOption& option) {
  std::string& word = option.word;
  if (word.size() < 3) return;
  const std::size_t equals = word.find('=', 1);
  if (equals == std::string::npos || equals == word.size() - 1) return;
  option.parameters.insert(option.parameters.begin(), word.substr(equals + 1));
  word.erase(equals);
}

// Parses and runs one command line on the engine; the command is deleted
// whatever happens. Throws what the parser or the command throws.
void RunCommand(Engine& engine, const OrvexInterfaces::TokenizedLine& line) {
  std::unique_ptr<Command> command(engine.protocol->ParseCommand(line));
  command->Execute(engine);
}

[[noreturn]] void EndProcess(int status) {
  output_log.Flush();
  std::exit(status);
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

void EngineDriver::ExecuteStartupCommands(const std::vector<std::string>& arguments) {
  std::string stopped_at;
  try {
    std::size_t next = 0;
    while (next < arguments.size()) {
      const std::string& argument = arguments[next];
      const StartupOption option = CutStartupOption(arguments, next);
      if (!option.had_dash) std::cerr << MissingDashWarning(argument) << std::flush;
      if (!IsStartupCommand(option.word)) {
        stopped_at = option.word;
        break;
      }
      if (IsForceFirstStartupCommand(option.word)) {
        std::unique_ptr<Command> force(engine->protocol->ParseLine(CMD_FORCE));
        force->Execute(*engine);
      }
      const std::string line = StartupCommandLine(option);
      LogOnly("Executing startup command: " + line);
      if (option.word == CMD_HELP) {
        engine->protocol->PrintStartupHelpScreen();
        EndProcess(0);
      }
      // The parameters reach the parser as the words they are.
      OrvexInterfaces::TokenizedLine tokenized{line, {option.word}};
      tokenized.tokens.insert(tokenized.tokens.end(), option.parameters.begin(), option.parameters.end());
      try {
        RunCommand(*engine, tokenized);
      } catch (const IgnorableErrorCommand& warning) {
        LogOnly("Execution of the command failed, but it is safe to proceed and ignore this error:\n" +
                warning.What());
        engine->protocol->TellUser("Warning: Startup command failed!\n" + warning.What());
      }
      if (option.word == CMD_VERSION) EndProcess(0);
    }
  } catch (const could_not_parse_exception& failure) {
    stopped_at = failure.argument;
  } catch (const ErrorCommand& failure) {
    stopped_at = failure.What();
  } catch (const quit_command_received_exception&) {
    EndProcess(0);
  }
  if (stopped_at.empty()) return;
  engine->protocol->TellUser(StartupFailureText(stopped_at));
  EndProcess(1);
}
