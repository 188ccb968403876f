// The command line as a sequence of start-up options: each option names a
// command and carries its parameters, and runs as that command's line
// before the driver's loop starts.
#pragma once

#include <string>
#include <vector>

// One option cut out of the argument list.
struct StartupOption {
  std::string word;                     // without dashes
  std::vector<std::string> parameters;  // each one whole, as given
  bool had_dash = true;                 // false: used with a warning
};

// The options whose command runs only in force mode ("force" runs first).
const std::vector<std::string>& ForceFirstStartupCommands();
bool IsStartupCommand(const std::string& word);
bool IsForceFirstStartupCommand(const std::string& word);

// Thrown for an argument that cannot start an option (dashes only).
class could_not_parse_exception {
 public:
  explicit could_not_parse_exception(std::string text) : argument(std::move(text)) {}
  std::string argument;
};

// Cuts the option that begins at arguments[next] and advances next past
// its parameters. Throws could_not_parse_exception for "-" and "--".
StartupOption CutStartupOption(const std::vector<std::string>& arguments, std::size_t& next);

// The command line of an option: the word and each parameter after a blank.
std::string StartupCommandLine(const StartupOption& option);

// The warning for a first argument without a dash.
std::string MissingDashWarning(const std::string& argument);
// The failure report's text.
std::string StartupFailureText(const std::string& stopped_at);
