/*
 * Builds the row tables for three help screens and prints each as a two-column list. Each table
 * starts as literal rows. On first use it is sorted, cleared of repeated commands and kept in a
 * function-local static. The startup table is the part of the full table whose commands appear in
 * STARTUP_COMMANDS. A formatter measures its rows once when it is built. Print then pads each
 * command with dots to a shared column width, wraps the description to the screen width with
 * WrapText, and counts lines to decide when to wait for a line before the next screenful.
 */
#include "protocols/help_screens.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "util/header_constants.h"
#include "util/output_log.h"
#include "util/terminal.h"

namespace OrvexHelpScreen {
namespace {

const std::string MSG_PRESS_ENTER = "press enter to continue...";
const std::string HEADER_COMMAND = "command";
const std::string HEADER_DESCRIPTION = " description";
// The search-status and edit-mode done rows show their dot in quotes.
const std::string QUOTED_DOT = "\"" + CMD_SEARCH_STATUS + "\"";

// The command column is never narrower than this, so the header word "command" still fits when
// every command is short.
constexpr int MIN_COMMAND_COLUMN = 10;
// Used when neither the options nor the terminal give a positive size.
constexpr int FALLBACK_ROWS = 25;
constexpr int FALLBACK_COLUMNS = 80;

// ---- Texts of the rows; rows that say the same share one text.

const std::string HELP_SEARCH_STATUS = "Sends a request for the current search status";
const std::string HELP_MOVE_NOW = "Forces the engine to move immediately";
// One text shared by the rows of several commands that are accepted and ignored.
const std::string HELP_ACCEPTED = "unsupported (will be ignored for compatibility reasons)";
const std::string HELP_ANALYZE = "Enters analyze mode";
const std::string HELP_BLACK = "Sets Black on move. Sets the engine to play White. Stop clocks.";
// This copies HELP_ACCEPTED during static initialization. That works because HELP_ACCEPTED is
// defined earlier in the same file and so is built first.
const std::string HELP_COMPUTER = HELP_ACCEPTED;
const std::string HELP_CONSOLE = "Enters console mode";
const std::string HELP_CONTEMPT =
    "Sets the contempt value. A positive value will encourage the engine to draw, where a negative value "
    "will force the engine to avoid draws.";
const std::string HELP_DISPLAY = "Displays the current board";
const std::string HELP_DISPLAY_SETTINGS = "Displays the current values of one or more search settings";
const std::string HELP_DRAW = "Accept a draw offer, or propose a draw if no offer has been received";
const std::string HELP_EASY = "Turns off pondering";
const std::string HELP_EDIT = "Enters edit mode";
const std::string HELP_EVAL = "Evaluates the current position";
const std::string HELP_EXIT = "Leaves analyze mode";
const std::string HELP_FORCE = "Enters force mode";
const std::string HELP_FRITZ = "Activates Fritz mode (not really supported)";
const std::string HELP_GENERATE =
    "Generates orvex bitbases by using the results from the tablebases. Therefore, tablebases must be "
    "loaded, otherwise the command will fail. The generated bitbases will be stored in the executable's "
    "directory (*.obb). They will be automatically loaded during startup.\nIf given no parameters, a list of "
    "all types of bitbases, which are supported by the generator, will be displayed. To generate all "
    "supported bitbases, use \"generate all\".";
const std::string HELP_GO = "Engine plays side on move and begins thinking immediately";
const std::string HELP_HARD = "Turns on pondering";
const std::string HELP_HASH =
    "If given no parameters, it will display the status of all hashtables (used memory, fill percentage). "
    "Otherwise it modifies the size of the specified table (trans, pawn, eval).\nExample: \"hash trans "
    "256M\"";
const std::string HELP_HELP = "Displays this help screen";
const std::string HELP_HINT = "Makes the engine propose a move";
const std::string HELP_ID = "Overwrites the engine's id (for testing only)";
const std::string HELP_LEVEL = "Sets time controls";
const std::string HELP_MODIFY_SETTINGS = "Modifies one or more search settings";
const std::string HELP_NAME = "Set the name of the engine's opponent";
const std::string HELP_NEW = "Starts a new game";
const std::string HELP_NEXT =
    "Makes the next move in the previous move buffer (if there is one). Additionally, \"next all\" will make "
    "all moves  at once, and \"next <number>\" will make up to <number> moves.";
const std::string HELP_NOPOST = "Turns off thinking/pondering output";
const std::string HELP_OTIM = "Sets the remaining time of the side which has not to move next";
const std::string HELP_PERSONALITY =
    "Controls the engine's personality:\nA positive (integer) value will make the engine play more reckless, "
    "where a negative value will result in a more positional and material playing style. Reasonable values "
    "are between -20 and 20. 0 is the default value, which is the best compromise, because the engine will "
    "adjust according to the situation.\nThere are some predefined personalities that you can use: \"Zeb\" "
    "likes to sacrifice material and will attack the enemy king at all costs. \"Silvarande\", in contrast, "
    "prefers to keep things simple. He will try to achieve small positional advantages without much risk and "
    "generally keeps a solid pawn structure without weaknesses. \"Random\" will choose a random personality "
    "between -20 and 20.";
const std::string HELP_PING = "The engine will respond by sending \"pong\"";
const std::string HELP_PLAYOTHER = "Makes the engine switch sides";
const std::string HELP_POST = "Turns on thinking/pondering output";
const std::string HELP_PROBE = "Probes bitbases and tablebases for the given (FEN-)position";
const std::string HELP_PROTOVER = "Enters XBoard mode using the given protocol (e.g., \"protover 2\").";
const std::string HELP_QUIT = "Leaves the program";
const std::string HELP_RANDOM = HELP_ACCEPTED;
const std::string HELP_RATING = "Sets the rating of the engine's opponent";
const std::string HELP_READ_FEN = "Reads a FEN-position and sets it as the current position";
const std::string HELP_READ_PGN = "Reads a PGN-position into the previous moves buffer";
const std::string HELP_READ_SETTINGS = "Reads search settings from a file";
const std::string HELP_REJECTED = HELP_ACCEPTED;
const std::string HELP_REMOVE = "Undos the last two moves";
const std::string HELP_RESULT = "Sets the result of the current game";
const std::string HELP_SD = "Sets a bound for the maximum depth of the engine";
const std::string HELP_SETBOARD = "Sets up a new (FEN-)position";
const std::string HELP_ST = "Sets a bound for the maximum thinking time of the engine (in seconds)";
const std::string HELP_TB =
    "If given no parameters, it will display the status of all available tablebases and bitbases. Otherwise "
    "\"tb <type> <size> <path>\" initializes (or resizes) a tablebase or bitbase of the given <type> "
    "(nalimov), where <size> controls how much memory is being allocated (0 turns off caching, but will "
    "prevent then engine from accessing tablebases that are not loaded into memory) and <path> specifies the "
    "location on the disk.\nExample: \"tb nalimov 8M path/to/nalimov_tb\"";
const std::string HELP_TC = "Sets time controls (this command is not included in the xboard protocol)";
const std::string HELP_TIME = "Sets the remaining time of the side which has to move next";
const std::string HELP_UNDO =
    "Undos the last move and save it into the previous moves buffer.\nExtensions: \"undo all\" will undo all "
    "moves at once, furthermore \"undo <number>\" will undo up to <number> moves.";
const std::string HELP_USERMOVE = "Can be used to send a move to the engine (e.g. \"usermove Nf3\")";
const std::string HELP_VERIFY =
    "Verifies loaded bitbases by comparing their results with the results from the tablebases. Therefore, it "
    "is required that tablebases are available, otherwise the command will fail.\nTo verify all bitbases, "
    "use \"verify all\", but it is also possible to verify only specific bitbases:\n\"verify <type1> <type2> "
    "...\"\nIf given no parameters, \"verify\" will list of all available verification jobs.";
const std::string HELP_VERSION = "Displays informations about the current program version";
const std::string HELP_WHITE = "Sets White on move. Sets the engine to play Black. Stop clocks.";
const std::string HELP_WRITE_FEN = "Saves the current position as FEN";
const std::string HELP_WRITE_PGN = "Saves the current game as PGN";
const std::string HELP_WRITE_SETTINGS = "Writes search settings to a file";
const std::string HELP_XBOARD = "Enters XBoard mode (protocol 1)";
const std::string HELP_EDIT_DONE = "Leaves edit mode and confirms the changes that were made";
const std::string HELP_EDIT_CLEAR = "Clears the board";
const std::string HELP_EDIT_COLOR = "Changes current piece color";
const std::string HELP_EDIT_CANCEL = "Leaves edit mode and discards the changes that were made";
const std::string HELP_EDIT_DISPLAY = HELP_DISPLAY;
const std::string HELP_EDIT_HELP = HELP_HELP;
const std::string HELP_EDIT_QUIT = HELP_QUIT;
const std::string HELP_EDIT_RESTORE = "Undos all changes and restores the original position";
const std::string HELP_EDIT_SIDE = "Changes side to move";
const std::string HELP_EDIT_VERIFY = "Checks if the current position is legal";

// ---- Tables

std::vector<HelpScreenRow> MakeCommandRows() {
  // The order here does not matter, because BuildCommandRows sorts the table and drops repeated
  // commands. The third field is the category.
  return {
      {QUOTED_DOT, HELP_SEARCH_STATUS, 0},
      {CMD_MOVE_NOW, HELP_MOVE_NOW, 0},
      {CMD_ACCEPTED, HELP_ACCEPTED, 0},
      {CMD_ANALYZE, HELP_ANALYZE, 0},
      {CMD_BLACK, HELP_BLACK, 0},
      {CMD_COMPUTER, HELP_COMPUTER, 0},
      {CMD_CONSOLE, HELP_CONSOLE, 1},
      {CMD_CONTEMPT, HELP_CONTEMPT, 1},
      {CMD_DISPLAY, HELP_DISPLAY, 1},
      {CMD_DISPLAY_SETTINGS, HELP_DISPLAY_SETTINGS, 2},
      {CMD_DRAW, HELP_DRAW, 0},
      {CMD_EASY, HELP_EASY, 0},
      {CMD_EDIT, HELP_EDIT, 0},
      {CMD_EVAL, HELP_EVAL, 1},
      {CMD_EXIT, HELP_EXIT, 0},
      {CMD_FORCE, HELP_FORCE, 0},
      {CMD_FRITZ, HELP_FRITZ, 1},
      {CMD_GENERATE, HELP_GENERATE, 1},
      {CMD_GO, HELP_GO, 0},
      {CMD_HARD, HELP_HARD, 0},
      {CMD_HASH, HELP_HASH, 1},
      {CMD_HELP, HELP_HELP, 1},
      {CMD_HINT, HELP_HINT, 0},
      {CMD_ID, HELP_ID, 1},
      {CMD_LEVEL, HELP_LEVEL, 0},
      {CMD_MODIFY_SETTINGS, HELP_MODIFY_SETTINGS, 2},
      {CMD_NAME, HELP_NAME, 0},
      {CMD_NEW, HELP_NEW, 0},
      {CMD_NEXT, HELP_NEXT, 1},
      {CMD_NOPOST, HELP_NOPOST, 0},
      {CMD_OTIM, HELP_OTIM, 0},
      {CMD_PERSONALITY, HELP_PERSONALITY, 1},
      {CMD_PING, HELP_PING, 0},
      {CMD_PLAYOTHER, HELP_PLAYOTHER, 0},
      {CMD_POST, HELP_POST, 0},
      {CMD_PROBE, HELP_PROBE, 1},
      {CMD_PROTOVER, HELP_PROTOVER, 0},
      {CMD_QUIT, HELP_QUIT, 0},
      {CMD_RANDOM, HELP_RANDOM, 0},
      {CMD_RATING, HELP_RATING, 0},
      {CMD_READ_FEN, HELP_READ_FEN, 1},
      {CMD_READ_PGN, HELP_READ_PGN, 1},
      {CMD_READ_SETTINGS, HELP_READ_SETTINGS, 2},
      {CMD_REJECTED, HELP_REJECTED, 0},
      {CMD_REMOVE, HELP_REMOVE, 0},
      {CMD_RESULT, HELP_RESULT, 0},
      {CMD_SD, HELP_SD, 0},
      {CMD_SETBOARD, HELP_SETBOARD, 0},
      {CMD_ST, HELP_ST, 0},
      {CMD_TB, HELP_TB, 1},
      {CMD_TC, HELP_TC, 1},
      {CMD_TIME, HELP_TIME, 0},
      {CMD_UNDO, HELP_UNDO, 0},
      {CMD_USERMOVE, HELP_USERMOVE, 0},
      {CMD_VERIFY, HELP_VERIFY, 1},
      {CMD_VERSION, HELP_VERSION, 1},
      {CMD_WHITE, HELP_WHITE, 0},
      {CMD_WRITE_FEN, HELP_WRITE_FEN, 1},
      {CMD_WRITE_PGN, HELP_WRITE_PGN, 1},
      {CMD_WRITE_SETTINGS, HELP_WRITE_SETTINGS, 2},
      {CMD_XBOARD, HELP_XBOARD, 0},
  };
}

std::vector<HelpScreenRow> MakeEditModeRows() {
  // Listed in any order; EditModeRows sorts the list and drops duplicates before use.
  return {
      {QUOTED_DOT, HELP_EDIT_DONE, 3},      {EDIT_CMD_CLEAR, HELP_EDIT_CLEAR, 3},
      {EDIT_CMD_COLOR, HELP_EDIT_COLOR, 3}, {EDIT_CMD_CANCEL, HELP_EDIT_CANCEL, 4},
      {CMD_DISPLAY, HELP_EDIT_DISPLAY, 4},  {CMD_HELP, HELP_EDIT_HELP, 4},
      {CMD_QUIT, HELP_EDIT_QUIT, 4},        {EDIT_CMD_RESTORE, HELP_EDIT_RESTORE, 4},
      {EDIT_CMD_SIDE, HELP_EDIT_SIDE, 3},   {CMD_VERIFY, HELP_EDIT_VERIFY, 4},
  };
}

// On the first call, keeps each row of the sorted full table whose command is in STARTUP_COMMANDS,
// so the result stays sorted. binary_search needs STARTUP_COMMANDS sorted in the same order as
// std::string's operator<. If no row matches, the vector stays empty and the filter runs again on
// every call.
const std::vector<HelpScreenRow>& StartupRows() {
  static std::vector<HelpScreenRow> rows;
  if (rows.empty()) {
    for (const HelpScreenRow& row : BuildCommandRows())
      if (std::binary_search(STARTUP_COMMANDS.begin(), STARTUP_COMMANDS.end(), row.command))
        rows.push_back(row);
  }
  return rows;
}

const std::vector<HelpScreenRow>& EditModeRows() {
  // Built on the first call by the lambda, so the sort runs once.
  static const std::vector<HelpScreenRow> rows = [] {
    std::vector<HelpScreenRow> table = MakeEditModeRows();
    SortUniqueRows(table);
    return table;
  }();
  return rows;
}

// Counts bytes, not displayed characters, so a multi-byte UTF-8 character widens the column by
// more than one.
int ByteLength(const std::string& text) { return static_cast<int>(text.size()); }

// Writes text left-aligned in a field of the given width; the filling
// reaches standard output only, the log gets the bare text.
void WritePadded(const std::string& text, int width, char fill) {
  // Saves the stream's flags and fill character so the padding does not carry over into later
  // output on std::cout.
  const std::ios::fmtflags flags = std::cout.flags();
  const char old_fill = std::cout.fill(fill);
  std::cout.setf(std::ios::left, std::ios::adjustfield);
  std::cout.width(width);
  output_log << text;
  // With the console switched off the width would linger on the stream.
  std::cout.width(0);
  std::cout.fill(old_fill);
  std::cout.flags(flags);
}

// The prompt is flushed first so it appears before the read waits for input. The line that is read
// is thrown away.
void WaitForEnter(const PrintOptions& options) {
  output_log << MSG_PRESS_ENTER;
  output_log.Flush();
  if (options.read_line)
    options.read_line();
  else
    ReadInputLine();
}

// Continuation lines start one column past the command column. That lines them up with the
// description's first line, which starts after the single dot Print writes following the padded
// command.
void AppendLineBreak(std::string& out, int indent) {
  out += '\n';
  out.append(static_cast<std::size_t>(indent) + 1, ' ');
}

}  // namespace

// ---- Rows

HelpScreenRow::HelpScreenRow(const std::string& command_text, const std::string& description_text,
                             int category_code)
    : command(command_text), description(description_text), category(category_code) {}

HelpScreenRow::HelpScreenRow(const std::string& command_text, const std::string& description_text,
                             const std::string& extra_text, int category_code)
    : command(command_text), description(description_text), extra(extra_text), category(category_code) {}

// Sorting brings equal commands next to each other, which std::unique needs before it can drop
// them. It keeps the first row of each run. std::sort is not stable, so it is not fixed which of
// two rows with the same command survives.
void SortUniqueRows(std::vector<HelpScreenRow>& rows) {
  // std::string compares its characters as unsigned bytes.
  std::sort(rows.begin(), rows.end(),
            [](const HelpScreenRow& a, const HelpScreenRow& b) { return a.command < b.command; });
  rows.erase(
      std::unique(rows.begin(), rows.end(),
                  [](const HelpScreenRow& a, const HelpScreenRow& b) { return a.command == b.command; }),
      rows.end());
  // Releases the spare capacity that erase leaves behind; the request is not binding.
  rows.shrink_to_fit();
}

// The full table is sorted once, on the first call, and then kept until exit.
const std::vector<HelpScreenRow>& BuildCommandRows() {
  static const std::vector<HelpScreenRow> rows = [] {
    std::vector<HelpScreenRow> table = MakeCommandRows();
    SortUniqueRows(table);
    return table;
  }();
  return rows;
}

// ---- Wrapping

int WrapText(const std::string& description, std::string& out, int indent, int columns) {
  // Works word by word. Runs of blanks are dropped and each word is joined to the line with one
  // blank, so the spacing of the source text is not kept.
  out.clear();
  // Starts at one, so an empty description still counts as one line.
  int lines = 1;
  int line_length = 0;
  std::size_t pos = 0;
  const std::size_t size = description.size();
  while (pos < size) {
    if (description[pos] == ' ') {
      ++pos;
      continue;
    }
    // An explicit newline always starts a continuation line, even if the current line is empty.
    if (description[pos] == '\n') {
      AppendLineBreak(out, indent);
      ++lines;
      line_length = 0;
      ++pos;
      continue;
    }
    std::size_t end = description.find_first_of(" \n", pos);
    if (end == std::string::npos) end = size;
    const int word_length = static_cast<int>(end - pos);
    // A word fits when the command column, the line so far and the word together stay below
    // columns - 1; the joining blank is not counted. Example: indent 20, columns 80, a line of 50
    // and a 9-character word give 79 < 79, which fails, so the word wraps; an 8-character word
    // gives 78 and stays. A word longer than the space is never split. It gets a line of its own
    // and can still run past the edge.
    if (indent + line_length + word_length < columns - 1) {
      if (line_length != 0) {
        out += ' ';
        ++line_length;
      }
    } else {
      AppendLineBreak(out, indent);
      ++lines;
      line_length = 0;
    }
    // Copies the word itself, from pos up to the next blank or newline.
    out.append(description, pos, end - pos);
    line_length += word_length;
    pos = end;
  }
  return lines;
}

// ---- Formatters

bool ShouldPause(bool console_front_end) { return console_front_end && isatty(0) == 1; }

// Copies the table, then records the longest command and the longest description in bytes.
AbstractHelpScreenFormatter::AbstractHelpScreenFormatter(const std::vector<HelpScreenRow>& table)
    : rows(table), longest_command(0), longest_description(0) {
  for (const HelpScreenRow& row : rows) {
    longest_command = std::max(longest_command, ByteLength(row.command));
    longest_description = std::max(longest_description, ByteLength(row.description));
  }
}

AbstractHelpScreenFormatter::~AbstractHelpScreenFormatter() = default;

// Calls the derived Print with default options except pause; rows and columns stay 0, so the
// terminal's size is used.
void AbstractHelpScreenFormatter::Print() {
  PrintOptions options;
  options.pause = isatty(0) == 1;
  Print(options);
}

SimpleHelpScreenFormatter::SimpleHelpScreenFormatter(const std::vector<HelpScreenRow>& table,
                                                     bool pause_after_screenful)
    : AbstractHelpScreenFormatter(table), pause(pause_after_screenful) {}

SimpleHelpScreenFormatter::~SimpleHelpScreenFormatter() = default;

// The header, then one row after another; after each screenful (the header
// not counted) the screen waits for a line when pausing is on.
void SimpleHelpScreenFormatter::Print(const PrintOptions& options) {
  // A positive size in the options takes precedence over the terminal's. A terminal that reports
  // no size falls back to 25 rows by 80 columns.
  int screen_rows = options.rows > 0 ? options.rows : TerminalRows();
  int screen_columns = options.columns > 0 ? options.columns : TerminalColumns();
  if (screen_rows <= 0) screen_rows = FALLBACK_ROWS;
  if (screen_columns <= 0) screen_columns = FALLBACK_COLUMNS;
  // Every row shares this width: the longest command or 10, whichever is larger.
  const int width = std::max(longest_command, MIN_COMMAND_COLUMN);
  const bool pausing = pause && options.pause;

  // The header is padded with blanks; the rows below are padded with dots.
  WritePadded(HEADER_COMMAND, width, ' ');
  output_log << HEADER_DESCRIPTION << '\n';
  // With an empty table, only the header is printed.
  if (rows.empty()) {
    output_log.Flush();
    return;
  }
  // With 25 rows the limit is 24. The count leaves out the header line.
  const int line_limit = screen_rows - 1;
  int line_count = 0;
  std::string wrapped;
  for (const HelpScreenRow& row : rows) {
    const int lines = WrapText(row.description, wrapped, width, screen_columns);
    line_count += lines;
    // The count includes the row about to be printed, so the wait comes before that row, and the
    // row then starts the next screen's count. Example: with a limit of 24 and 22 lines shown, a
    // 3-line row makes 25, so the screen waits and the count restarts at 3. Without pausing the
    // count only grows and is not used.
    if (line_count >= line_limit && pausing) {
      WaitForEnter(options);
      line_count = lines;
    }
    WritePadded(row.command, width, '.');
    // The extra dot keeps the command apart from its description even for the longest command,
    // whose padding adds no dots.
    output_log << '.' << wrapped << '\n';
  }
  output_log.Flush();
}

// ---- The three screens

SimpleHelpScreenFormatter& GetCommandHelpScreen() {
  // Built on the first call with its own pause flag set; whether it waits still depends on each
  // call's options.
  static SimpleHelpScreenFormatter screen(BuildCommandRows(), true);
  return screen;
}

SimpleHelpScreenFormatter& GetStartupCommandHelpScreen() {
  // StartupRows fills its table on its first call, which happens here; the formatter keeps a copy
  // of it.
  static SimpleHelpScreenFormatter screen(StartupRows(), true);
  return screen;
}

SimpleHelpScreenFormatter& GetEditModeHelpScreen() {
  // Built on the first call from the sorted edit-mode table, with its pause flag set.
  static SimpleHelpScreenFormatter screen(EditModeRows(), true);
  return screen;
}

}  // namespace OrvexHelpScreen
