// The help screens: two-column lists of command words and descriptions,
// word-wrapped to the terminal and paged a screenful at a time.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace OrvexHelpScreen {

struct HelpScreenRow {
  HelpScreenRow(const std::string& command_text, const std::string& description_text, int category_code);
  HelpScreenRow(const std::string& command_text, const std::string& description_text,
                const std::string& extra_text, int category_code);

  std::string command;      // the command word as shown
  std::string description;  // newlines in it force line breaks
  std::string extra;        // empty in every row of the program
  // Main table: 0 XBoard protocol, 1 engine, 2 search settings; edit mode:
  // 3 one-character commands, 4 word commands. Nothing prints it.
  int category;
};

// How one printing of a screen behaves. Only the caller knows whether a
// person is there to press enter and where the driver keeps lines that
// arrived together with the help command, so it says both here.
struct PrintOptions {
  bool pause = false;                      // wait after each screenful
  std::function<std::string()> read_line;  // the line ending a pause; empty: ReadInputLine
  int rows = 0;                            // screen size; 0 asks the terminal
  int columns = 0;
};

// Whether a help screen may wait for the user: only when standard input is
// a terminal and the console front end is the one installed. Under XBoard or
// on a pipe a pause would swallow the next command.
bool ShouldPause(bool console_front_end);

class AbstractHelpScreenFormatter {
 public:
  explicit AbstractHelpScreenFormatter(const std::vector<HelpScreenRow>& table);
  virtual ~AbstractHelpScreenFormatter();
  AbstractHelpScreenFormatter(const AbstractHelpScreenFormatter&) = delete;
  AbstractHelpScreenFormatter& operator=(const AbstractHelpScreenFormatter&) = delete;

  // Writes the screen through output_log.
  virtual void Print(const PrintOptions& options) = 0;
  // The screen at the terminal's size; pauses only when standard input is a
  // terminal, reading the pause line with ReadInputLine.
  void Print();

  const std::vector<HelpScreenRow>& Rows() const { return rows; }
  int LongestCommand() const { return longest_command; }
  int LongestDescription() const { return longest_description; }

 protected:
  std::vector<HelpScreenRow> rows;
  int longest_command;      // bytes; 0 without rows
  int longest_description;  // bytes; 0 without rows
};

class SimpleHelpScreenFormatter : public AbstractHelpScreenFormatter {
 public:
  SimpleHelpScreenFormatter(const std::vector<HelpScreenRow>& table, bool pause_after_screenful);
  ~SimpleHelpScreenFormatter() override;

  using AbstractHelpScreenFormatter::Print;
  // Pauses only when both this screen's flag and the options ask for it.
  void Print(const PrintOptions& options) override;

  bool Pauses() const { return pause; }

 private:
  bool pause;
};

// The three screens, each built on its first call and kept until exit.
SimpleHelpScreenFormatter& GetCommandHelpScreen();
SimpleHelpScreenFormatter& GetStartupCommandHelpScreen();
SimpleHelpScreenFormatter& GetEditModeHelpScreen();

// The 61 rows of all commands, sorted; built on the first call.
const std::vector<HelpScreenRow>& BuildCommandRows();
// Sorts by command (bytewise, a prefix first) and drops repeated commands.
void SortUniqueRows(std::vector<HelpScreenRow>& rows);
// Word-wraps a description for a command column of indent characters on a
// screen of the given columns; continuation lines start with a newline and
// indent + 1 blanks. Returns the number of lines (at least 1).
int WrapText(const std::string& description, std::string& out, int indent, int columns);

}  // namespace OrvexHelpScreen
