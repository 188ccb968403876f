/*
 * Checks the help screens: the rows each screen holds, how rows are sorted and de-duplicated, how
 * descriptions wrap under the description column, and how `SimpleHelpScreenFormatter::Print` lays
 * out, pauses and logs a screen. `ConsoleCapture` swaps the buffers of `std::cout` and `std::cin`
 * for string streams while it lives, so each print's text can be compared and pauses can be fed
 * input. `Options` builds the `PrintOptions` for one print; a `LineSource`, when given, replaces
 * standard input as the source of the line each pause waits for. The three screen getters hand
 * back the same formatter object on every call, so tests that read those screens share them.
 */
#include "protocols/help_screens.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "util/output_log.h"

using OrvexHelpScreen::HelpScreenRow;
using OrvexHelpScreen::PrintOptions;
using OrvexHelpScreen::SimpleHelpScreenFormatter;

namespace {

// `category` is compared as a bare number with the row's category; the tables below use only the
// values they hold.
struct ExpectedRow {
  const char* command;
  int category;
  const char* description;
};

// Every row as the screens must show it, in screen order.
const ExpectedRow COMMAND_ROWS[] = {
    {"\".\"", 0, "Sends a request for the current search status"},
    {"?", 0, "Forces the engine to move immediately"},
    {"accepted", 0, "unsupported (will be ignored for compatibility reasons)"},
    {"analyze", 0, "Enters analyze mode"},
    {"black", 0, "Sets Black on move. Sets the engine to play White. Stop clocks."},
    {"computer", 0, "unsupported (will be ignored for compatibility reasons)"},
    {"console", 1, "Enters console mode"},
    {"contempt", 1,
     "Sets the contempt value. A positive value will encourage the engine to draw, where a negative value "
     "will force the engine to avoid draws."},
    {"display", 1, "Displays the current board"},
    {"display_settings", 2, "Displays the current values of one or more search settings"},
    {"draw", 0, "Accept a draw offer, or propose a draw if no offer has been received"},
    {"easy", 0, "Turns off pondering"},
    {"edit", 0, "Enters edit mode"},
    {"eval", 1, "Evaluates the current position"},
    {"exit", 0, "Leaves analyze mode"},
    {"force", 0, "Enters force mode"},
    {"fritz", 1, "Activates Fritz mode (not really supported)"},
    {"generate", 1,
     "Generates orvex bitbases by using the results from the tablebases. Therefore, tablebases must be "
     "loaded, otherwise the command will fail. The generated bitbases will be stored in the executable's "
     "directory (*.obb). They will be automatically loaded during startup.\nIf given no parameters, a list "
     "of all types of bitbases, which are supported by the generator, will be displayed. To generate all "
     "supported bitbases, use \"generate all\"."},
    {"go", 0, "Engine plays side on move and begins thinking immediately"},
    {"hard", 0, "Turns on pondering"},
    {"hash", 1,
     "If given no parameters, it will display the status of all hashtables (used memory, fill percentage). "
     "Otherwise it modifies the size of the specified table (trans, pawn, eval).\nExample: \"hash trans "
     "256M\""},
    {"help", 1, "Displays this help screen"},
    {"hint", 0, "Makes the engine propose a move"},
    {"id", 1, "Overwrites the engine's id (for testing only)"},
    {"level", 0, "Sets time controls"},
    {"modify_settings", 2, "Modifies one or more search settings"},
    {"name", 0, "Set the name of the engine's opponent"},
    {"new", 0, "Starts a new game"},
    {"next", 1,
     "Makes the next move in the previous move buffer (if there is one). Additionally, \"next all\" will "
     "make all moves  at once, and \"next <number>\" will make up to <number> moves."},
    {"nopost", 0, "Turns off thinking/pondering output"},
    {"otim", 0, "Sets the remaining time of the side which has not to move next"},
    {"personality", 1,
     "Controls the engine's personality:\nA positive (integer) value will make the engine play more "
     "reckless, where a negative value will result in a more positional and material playing style. "
     "Reasonable values are between -20 and 20. 0 is the default value, which is the best compromise, "
     "because the engine will adjust according to the situation.\nThere are some predefined personalities "
     "that you can use: \"Zeb\" likes to sacrifice material and will attack the enemy king at all costs. "
     "\"Silvarande\", in contrast, prefers to keep things simple. He will try to achieve small positional "
     "advantages without much risk and generally keeps a solid pawn structure without weaknesses. \"Random\" "
     "will choose a random personality between -20 and 20."},
    {"ping", 0, "The engine will respond by sending \"pong\""},
    {"playother", 0, "Makes the engine switch sides"},
    {"post", 0, "Turns on thinking/pondering output"},
    {"probe", 1, "Probes bitbases and tablebases for the given (FEN-)position"},
    {"protover", 0, "Enters XBoard mode using the given protocol (e.g., \"protover 2\")."},
    {"quit", 0, "Leaves the program"},
    {"random", 0, "unsupported (will be ignored for compatibility reasons)"},
    {"rating", 0, "Sets the rating of the engine's opponent"},
    {"read_fen", 1, "Reads a FEN-position and sets it as the current position"},
    {"read_pgn", 1, "Reads a PGN-position into the previous moves buffer"},
    {"read_settings", 2, "Reads search settings from a file"},
    {"rejected", 0, "unsupported (will be ignored for compatibility reasons)"},
    {"remove", 0, "Undos the last two moves"},
    {"result", 0, "Sets the result of the current game"},
    {"sd", 0, "Sets a bound for the maximum depth of the engine"},
    {"setboard", 0, "Sets up a new (FEN-)position"},
    {"st", 0, "Sets a bound for the maximum thinking time of the engine (in seconds)"},
    {"tb", 1,
     "If given no parameters, it will display the status of all available tablebases and bitbases. Otherwise "
     "\"tb <type> <size> <path>\" initializes (or resizes) a tablebase or bitbase of the given <type> "
     "(nalimov), where <size> controls how much memory is being allocated (0 turns off caching, but will "
     "prevent then engine from accessing tablebases that are not loaded into memory) and <path> specifies "
     "the location on the disk.\nExample: \"tb nalimov 8M path/to/nalimov_tb\""},
    {"tc", 1, "Sets time controls (this command is not included in the xboard protocol)"},
    {"time", 0, "Sets the remaining time of the side which has to move next"},
    {"undo", 0,
     "Undos the last move and save it into the previous moves buffer.\nExtensions: \"undo all\" will undo "
     "all moves at once, furthermore \"undo <number>\" will undo up to <number> moves."},
    {"usermove", 0, "Can be used to send a move to the engine (e.g. \"usermove Nf3\")"},
    {"verify", 1,
     "Verifies loaded bitbases by comparing their results with the results from the tablebases. Therefore, "
     "it is required that tablebases are available, otherwise the command will fail.\nTo verify all "
     "bitbases, use \"verify all\", but it is also possible to verify only specific bitbases:\n\"verify "
     "<type1> <type2> ...\"\nIf given no parameters, \"verify\" will list of all available verification "
     "jobs."},
    {"version", 1, "Displays informations about the current program version"},
    {"white", 0, "Sets White on move. Sets the engine to play Black. Stop clocks."},
    {"write_fen", 1, "Saves the current position as FEN"},
    {"write_pgn", 1, "Saves the current game as PGN"},
    {"write_settings", 2, "Writes search settings to a file"},
    {"xboard", 0, "Enters XBoard mode (protocol 1)"},
};

// The order is bytewise, so the quoted dot and `#` come before the lowercase commands; `display`
// and `restore` make the longest command, 7 characters.
const ExpectedRow EDIT_MODE_ROWS[] = {
    {"\".\"", 3, "Leaves edit mode and confirms the changes that were made"},
    {"#", 3, "Clears the board"},
    {"c", 3, "Changes current piece color"},
    {"cancel", 4, "Leaves edit mode and discards the changes that were made"},
    {"display", 4, "Displays the current board"},
    {"help", 4, "Displays this help screen"},
    {"quit", 4, "Leaves the program"},
    {"restore", 4, "Undos all changes and restores the original position"},
    {"s", 3, "Changes side to move"},
    {"verify", 4, "Checks if the current position is legal"},
};

// Redirects std::cout (and feeds std::cin) while it lives.
class ConsoleCapture {
 public:
  // The saved pointers are initialised from `output_` and `input_`, so those two members must stay
  // declared before `saved_out_` and `saved_in_` or the redirection would point at unconstructed
  // streams.
  explicit ConsoleCapture(const std::string& input = std::string())
      : input_(input),
        saved_out_(std::cout.rdbuf(output_.rdbuf())),
        saved_in_(std::cin.rdbuf(input_.rdbuf())) {}
  // Both buffers are put back before the string streams die; `clear()` drops the end-of-file or
  // fail flags a pause may leave on `std::cin` after reading past the fed input, so later reads
  // are not stuck.
  ~ConsoleCapture() {
    std::cout.rdbuf(saved_out_);
    std::cin.rdbuf(saved_in_);
    std::cin.clear();
  }
  std::string Text() const { return output_.str(); }
  // Reads whatever the code under test left unread in the fed input, which shows how many lines
  // the pauses consumed.
  std::string RemainingInput() {
    return std::string(std::istreambuf_iterator<char>(input_), std::istreambuf_iterator<char>());
  }

 private:
  std::ostringstream output_;
  std::istringstream input_;
  std::streambuf* saved_out_;
  std::streambuf* saved_in_;
};

// Hands out empty lines to the pauses and counts them.
struct LineSource {
  // Counts the pauses that asked for a line; each call answers with an empty line, like a bare
  // enter.
  int calls = 0;
  std::string operator()() {
    ++calls;
    return "";
  }
};

// `read_line` is set only when a source is given; otherwise it keeps its default, which the pause
// test below shows reads standard input. The lambda holds the raw pointer, so the `LineSource`
// must outlive every print made with these options.
PrintOptions Options(int rows, int columns, bool pause = false, LineSource* source = nullptr) {
  PrintOptions options;
  options.rows = rows;
  options.columns = columns;
  options.pause = pause;
  if (source != nullptr) options.read_line = [source] { return (*source)(); };
  return options;
}

// The capture lives only for the one `Print` call, so the returned text holds just this screen.
std::string PrintScreen(SimpleHelpScreenFormatter& screen, const PrintOptions& options) {
  ConsoleCapture console;
  screen.Print(options);
  return console.Text();
}

// `getline` yields no empty element after a final newline, so "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The size check is an `ASSERT`, so a length mismatch ends the helper before the loop could index
// past either array. Every expected row has an empty `extra`.
void ExpectRows(const std::vector<HelpScreenRow>& rows, const ExpectedRow* expected, std::size_t count) {
  ASSERT_EQ(rows.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(rows[i].command, expected[i].command) << i;
    EXPECT_EQ(rows[i].category, expected[i].category) << i;
    EXPECT_EQ(rows[i].description, expected[i].description) << i;
    EXPECT_EQ(rows[i].extra, "") << i;
  }
}

}  // namespace

// ---- Rows

TEST(HelpRowsTest, CommandScreenHoldsEveryRowInOrder) {
  // `BuildCommandRows` is checked as well as the shared screen, and the address check shows the
  // getter returns one object rather than a new one per call.
  ExpectRows(OrvexHelpScreen::BuildCommandRows(), COMMAND_ROWS, std::size(COMMAND_ROWS));
  SimpleHelpScreenFormatter& screen = OrvexHelpScreen::GetCommandHelpScreen();
  EXPECT_EQ(&screen, &OrvexHelpScreen::GetCommandHelpScreen());
  ExpectRows(screen.Rows(), COMMAND_ROWS, std::size(COMMAND_ROWS));
  // 16 is the length of `display_settings`, the longest command in the table.
  EXPECT_EQ(screen.LongestCommand(), 16);
  EXPECT_TRUE(screen.Pauses());
}

TEST(HelpRowsTest, EditModeScreenHoldsEveryRowInOrder) {
  SimpleHelpScreenFormatter& screen = OrvexHelpScreen::GetEditModeHelpScreen();
  EXPECT_EQ(&screen, &OrvexHelpScreen::GetEditModeHelpScreen());
  ExpectRows(screen.Rows(), EDIT_MODE_ROWS, std::size(EDIT_MODE_ROWS));
  EXPECT_EQ(screen.LongestCommand(), 7);
  EXPECT_TRUE(screen.Pauses());
}

TEST(HelpRowsTest, StartupScreenHoldsTheStartupCommands) {
  // These are 1-based positions in `COMMAND_ROWS`, hence the `row - 1`; position 8 is `contempt`,
  // the first startup row.
  const int startup_rows[] = {8,  12, 14, 18, 21, 22, 24, 25, 26, 32, 36, 37,
                              38, 41, 42, 43, 47, 48, 49, 50, 51, 55, 56, 61};
  std::vector<ExpectedRow> expected;
  for (const int row : startup_rows) expected.push_back(COMMAND_ROWS[row - 1]);
  SimpleHelpScreenFormatter& screen = OrvexHelpScreen::GetStartupCommandHelpScreen();
  EXPECT_EQ(&screen, &OrvexHelpScreen::GetStartupCommandHelpScreen());
  ExpectRows(screen.Rows(), expected.data(), expected.size());
  // 15 comes from `modify_settings`, the longest command among the startup rows.
  EXPECT_EQ(screen.LongestCommand(), 15);
  EXPECT_TRUE(screen.Pauses());
}

// The cases cover an empty list, plain reordering, repeats collapsing to one, bytewise order where
// `"`, `#`, `?`, `Z` and `_` all sort before lowercase letters (so `a_b` precedes `ab`), and a
// prefix sorting before its longer forms.
TEST(HelpRowsTest, SortUniqueRowsOrdersBytewiseAndDropsRepeats) {
  struct Case {
    std::vector<std::string> commands;
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {{}, {}},
      {{"b", "a", "c"}, {"a", "b", "c"}},
      {{"go", "g", "go", "g", "go"}, {"g", "go"}},
      // Bytes above 127 sort after every ASCII character.
      {{"\xc3\xa9t\xc3\xa9", "zz", "Z", "\".\"", "#", "?", "a_b", "ab"},
       {"\".\"", "#", "?", "Z", "a_b", "ab", "zz", "\xc3\xa9t\xc3\xa9"}},
      {{"help", "help_me", "hel", "help"}, {"hel", "help", "help_me"}},
  };
  for (const Case& c : cases) {
    std::vector<HelpScreenRow> rows;
    // The extra capacity reserved here is what makes the later capacity check meaningful: after
    // sorting, capacity must equal size, so unused room has to be released.
    rows.reserve(32);
    // Each description is tagged with its command, so a sort that moved commands without their
    // descriptions would fail the check inside the loop.
    for (const std::string& command : c.commands) rows.emplace_back(command, "d " + command, 1);
    OrvexHelpScreen::SortUniqueRows(rows);
    std::vector<std::string> commands;
    for (const HelpScreenRow& row : rows) {
      commands.push_back(row.command);
      EXPECT_EQ(row.description, "d " + row.command);
    }
    EXPECT_EQ(commands, c.sorted);
    EXPECT_EQ(rows.capacity(), rows.size());
  }
}

// A row built from three values has an empty `extra`; a four-value row carries the extra text as
// its third value.
TEST(HelpRowsTest, LengthsOfAFormatter) {
  // With no rows, both longest lengths are 0 rather than undefined.
  const SimpleHelpScreenFormatter empty({}, true);
  EXPECT_EQ(empty.LongestCommand(), 0);
  EXPECT_EQ(empty.LongestDescription(), 0);
  const SimpleHelpScreenFormatter two({{"abc", "12345", 0}, {"a", "123", "extra text", 1}}, false);
  EXPECT_EQ(two.LongestCommand(), 3);
  EXPECT_EQ(two.LongestDescription(), 5);
  EXPECT_EQ(two.Rows()[1].extra, "extra text");
  EXPECT_FALSE(two.Pauses());
}

// ---- Wrapping

TEST(HelpWrapTest, WrapsAtWordsUnderTheDescriptionColumn) {
  // `lines` is the count `WrapText` returns; each break it inserts adds one line.
  struct Case {
    std::string text;
    int indent;
    int columns;
    std::string wrapped;
    int lines;
  };
  // The continuation indent is one more than `indent`, which leaves room for the separator column;
  // the last case shows the same with indent 3 and 4 blanks.
  const std::string br = "\n" + Blanks(11);  // a break under a 10-wide column
  // Runs of blanks collapse to one and leading or trailing blanks vanish, but a tab is kept as an
  // ordinary character. Each newline in the text forces a break, an empty line in the text gives
  // an empty wrapped line, and a final newline leaves a trailing break. In the "aaaa bbbbb" case,
  // 10 + 4 + 5 = 19 is not below 19, so `bbbbb` starts a new line. A word that cannot fit beside
  // the column at all starts after a break, even as the first word.
  const Case cases[] = {
      {"", 10, 80, "", 1},
      {"   ", 10, 80, "", 1},
      {"Engine plays side on move and begins thinking immediately", 16, 80,
       "Engine plays side on move and begins thinking immediately", 1},
      {"two  blanks   and more", 10, 80, "two blanks and more", 1},
      {"  leading and trailing  ", 10, 80, "leading and trailing", 1},
      {"a\ttab counts", 10, 80, "a\ttab counts", 1},
      {"one\ntwo", 10, 80, "one" + br + "two", 2},
      {"one\n two\n\nthree", 10, 80, "one" + br + "two" + br + br + "three", 4},
      {"end\n", 10, 80, "end" + br, 2},
      // 10 + 4 + 4 < 19 keeps bbbb; 10 + 9 + 4 does not keep cccc.
      {"aaaa bbbb cccc", 10, 20, "aaaa bbbb" + br + "cccc", 2},
      {"aaaa bbbbb", 10, 20, "aaaa" + br + "bbbbb", 2},
      // A word too long for any line still gets one of its own.
      {"x " + std::string(30, 'y') + " z", 10, 20, "x" + br + std::string(30, 'y') + br + "z", 3},
      {std::string(30, 'y'), 10, 20, br + std::string(30, 'y'), 2},
      // No room beside the command column: every word after a break.
      {"a b c", 10, 11, br + "a" + br + "b" + br + "c", 4},
      {"a b", 10, 5, br + "a" + br + "b", 3},
      {"a b", 10, 0, br + "a" + br + "b", 3},
      {"wide", 16, 80, "wide", 1},
      {"p q\nr", 3, 6, "p" + ("\n" + Blanks(4)) + "q" + ("\n" + Blanks(4)) + "r", 3},
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    // `out` starts as "stale" so the check proves `WrapText` replaces the string rather than
    // appending to it.
    EXPECT_EQ(OrvexHelpScreen::WrapText(c.text, out, c.indent, c.columns), c.lines) << c.text;
    EXPECT_EQ(out, c.wrapped) << c.text;
  }
}

// ---- Printing

TEST(HelpPrintTest, EditModeScreenAtEightyColumns) {
  // Although the longest command here has 7 characters, the column is 10 wide: every command is
  // padded with dots so its description starts at column 11, and the header uses blanks instead of
  // dots.
  const std::string expected =
      "command    description\n"
      "\".\"........Leaves edit mode and confirms the changes that were made\n"
      "#..........Clears the board\n"
      "c..........Changes current piece color\n"
      "cancel.....Leaves edit mode and discards the changes that were made\n"
      "display....Displays the current board\n"
      "help.......Displays this help screen\n"
      "quit.......Leaves the program\n"
      "restore....Undos all changes and restores the original position\n"
      "s..........Changes side to move\n"
      "verify.....Checks if the current position is legal\n";
  EXPECT_EQ(PrintScreen(OrvexHelpScreen::GetEditModeHelpScreen(), Options(25, 80)), expected);
}

TEST(HelpPrintTest, CommandScreenRows) {
  // At 80 columns with no pause, the whole command screen comes out in one piece.
  const std::vector<std::string> lines =
      Lines(PrintScreen(OrvexHelpScreen::GetCommandHelpScreen(), Options(25, 80)));
  // 17 is the longest command, 16 characters, plus the separator column.
  const std::string indent = Blanks(17);
  ASSERT_GT(lines.size(), 61u);
  EXPECT_EQ(lines[0], "command" + Blanks(9) + " description");
  EXPECT_EQ(lines[1], "\".\"" + std::string(13, '.') + ".Sends a request for the current search status");
  EXPECT_EQ(lines[2], "?" + std::string(15, '.') + ".Forces the engine to move immediately");
  // `find` returns the first line starting with the prefix, or `lines.size()` when there is none,
  // which the following `ASSERT_LT` checks turn into a failure instead of an out-of-range index.
  auto find = [&](const std::string& start) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0) return i;
    return lines.size();
  };
  const std::size_t go = find("go.");
  ASSERT_LT(go + 1, lines.size());
  // 17 columns of command and dots plus a 57-character description stay within 80, so `go` takes
  // one line and `hard` follows directly.
  EXPECT_EQ(lines[go],
            "go" + std::string(14, '.') + ".Engine plays side on move and begins thinking immediately");
  EXPECT_EQ(lines[go + 1].substr(0, 5), "hard.");
  // The line break in the text comes first, even though the rest would fit.
  const std::size_t hash = find("hash.");
  ASSERT_LT(hash + 4, lines.size());
  EXPECT_EQ(lines[hash], "hash.............If given no parameters, it will display the status of all");
  EXPECT_EQ(lines[hash + 1], indent + "hashtables (used memory, fill percentage). Otherwise it");
  EXPECT_EQ(lines[hash + 2], indent + "modifies the size of the specified table (trans, pawn, eval).");
  EXPECT_EQ(lines[hash + 3], indent + "Example: \"hash trans 256M\"");
  EXPECT_EQ(lines[hash + 4].substr(0, 5), "help.");
  // The double blank of the next text is shown as one.
  const std::size_t next = find("next.");
  ASSERT_LT(next + 2, lines.size());
  EXPECT_EQ(lines[next], "next.............Makes the next move in the previous move buffer (if there is");
  // This line fills all 80 columns: the limit leaves no room for the blank.
  EXPECT_EQ(lines[next + 1], indent + "one). Additionally, \"next all\" will make all moves at once, and");
  EXPECT_EQ(lines[next + 2], indent + "\"next <number>\" will make up to <number> moves.");
  // No wrapped line may run past the 80-column limit.
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(lines.back(), "xboard...........Enters XBoard mode (protocol 1)");
}

// The longest startup command has 15 characters, so descriptions start after 16 columns here, one
// fewer than on the full command screen.
TEST(HelpPrintTest, StartupScreenHeaderAndRows) {
  const std::vector<std::string> lines =
      Lines(PrintScreen(OrvexHelpScreen::GetStartupCommandHelpScreen(), Options(25, 80)));
  ASSERT_GT(lines.size(), 24u);
  EXPECT_EQ(lines[0], "command" + Blanks(8) + " description");
  EXPECT_EQ(lines[1], "contempt........Sets the contempt value. A positive value will encourage the");
  EXPECT_EQ(lines[2], Blanks(16) + "engine to draw, where a negative value will force the engine to");
  EXPECT_EQ(lines[3], Blanks(16) + "avoid draws.");
  EXPECT_EQ(lines.back(), "xboard..........Enters XBoard mode (protocol 1)");
}

// With no room beside the command column every row's first line holds only
// the command and its separator.
TEST(HelpPrintTest, NarrowTerminal) {
  // With 11 columns, the command, its dots and the separator fill the line, so every description
  // word moves to its own indented line.
  const std::vector<std::string> lines =
      Lines(PrintScreen(OrvexHelpScreen::GetEditModeHelpScreen(), Options(25, 11)));
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[0], "command    description");
  EXPECT_EQ(lines[1], "\".\"........");
  EXPECT_EQ(lines[2], Blanks(11) + "Leaves");
  EXPECT_EQ(lines[3], Blanks(11) + "edit");
  // Any line not starting with a blank begins a row; each must be exactly 11 wide and end with a
  // dot, and the edit-mode screen has 10 rows.
  int row_starts = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i][0] != ' ') {
      ++row_starts;
      EXPECT_EQ(lines[i].size(), 11u) << lines[i];
      EXPECT_EQ(lines[i].back(), '.') << lines[i];
    }
  }
  EXPECT_EQ(row_starts, 10);
}

TEST(HelpPrintTest, PausesAfterEachScreenful) {
  // The second row's description holds two newlines, so that row takes three screen lines.
  SimpleHelpScreenFormatter screen({{"a", "x", 4}, {"b", "x\ny\nz", 4}, {"c", "x", 4}, {"d", "x", 4}}, true);
  const std::string br = "\n" + Blanks(11);
  LineSource source;
  // Four rows of screen give a limit of three lines; the header is not counted.
  const std::string text = PrintScreen(screen, Options(4, 80, true, &source));
  // The pause prompt has no newline of its own, so the next row follows it directly in the
  // captured text. Pauses come before `b`, since 1 + 3 reaches the limit of 3, and before `c`,
  // since 3 + 1 does; `d` then fits after `c`.
  EXPECT_EQ(text,
            "command    description\n"
            "a..........x\n"
            "press enter to continue...b..........x" +
                br + "y" + br + "z\n" +
                "press enter to continue...c..........x\n"
                "d..........x\n");
  EXPECT_EQ(source.calls, 2);
}

TEST(HelpPrintTest, PauseOnlyWhenAskedAndAllowed) {
  struct Case {
    bool screen_pauses;
    bool caller_pauses;
    int rows;
    int expected_pauses;
  };
  // All cases fit one rule: a pause comes before a row when the lines since the last pause plus
  // that row's lines reach the limit. With 6 rows the limit is 5, so the pauses fall before the
  // fifth and ninth rows. With a limit of 1 or 0, even the first row is preceded by a pause.
  // Either flag being false means no pause at all.
  const Case cases[] = {
      {true, true, 2, 10},                                           // a line limit of 1: before every row
      {true, true, 1, 10}, {true, true, 25, 0}, {true, true, 6, 2},  // ten one-line rows, a limit of 5
      {true, false, 2, 0}, {false, true, 2, 0}, {false, false, 2, 0},
  };
  const std::vector<HelpScreenRow>& rows = OrvexHelpScreen::GetEditModeHelpScreen().Rows();
  for (const Case& c : cases) {
    SimpleHelpScreenFormatter screen(rows, c.screen_pauses);
    LineSource source;
    // Standard input holds a line that must stay for the command loop.
    ConsoleCapture console("next command\n");
    screen.Print(Options(c.rows, 80, c.caller_pauses, &source));
    EXPECT_EQ(source.calls, c.expected_pauses) << c.rows;
    const std::string text = console.Text();
    // Each prompt printed must match one line requested from the source.
    int prompts = 0;
    for (std::size_t at = text.find("press enter"); at != std::string::npos;
         at = text.find("press enter", at + 1))
      ++prompts;
    EXPECT_EQ(prompts, c.expected_pauses) << c.rows;
    EXPECT_EQ(console.RemainingInput(), "next command\n") << c.rows;
  }
}

// Without a line source of its own a pause reads standard input, one line
// per pause; at the end of input it goes on at once.
TEST(HelpPrintTest, PauseReadsStandardInputByDefault) {
  // A copy of the edit-mode rows with pausing on; `Options` gets no source, so `read_line` keeps
  // its default.
  SimpleHelpScreenFormatter screen(OrvexHelpScreen::GetEditModeHelpScreen().Rows(), true);
  const PrintOptions options = Options(6, 80, true);
  {
    // With a limit of 5, the ten rows give two pauses, which take the two empty lines and leave
    // "left over" unread.
    ConsoleCapture console("\n\nleft over\n");
    screen.Print(options);
    EXPECT_EQ(console.RemainingInput(), "left over\n");
  }
  {
    // With nothing to read, the pauses do not stop printing, and the last row still appears.
    ConsoleCapture console("");
    screen.Print(options);
    EXPECT_NE(console.Text().find("verify.....Checks"), std::string::npos);
  }
}

TEST(HelpPrintTest, EmptyScreenShowsTheHeaderOnly) {
  // Even with a line limit of 0 and pausing on, a screen with no rows prints only the header and
  // asks for no line.
  SimpleHelpScreenFormatter screen({}, true);
  LineSource source;
  EXPECT_EQ(PrintScreen(screen, Options(1, 80, true, &source)), "command    description\n");
  EXPECT_EQ(source.calls, 0);
}

// The dots and blanks that fill the columns reach the console only; the log
// gets the bare words.
TEST(HelpPrintTest, LogGetsUnpaddedText) {
  // `mkdtemp` replaces the X characters in place, which is why it gets `dir.data()`; the call is
  // POSIX and returns null on failure.
  std::string dir = (std::filesystem::temp_directory_path() / "orvex_help_XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/help.log";
  // The log file is open only while the screen prints, so it holds just this output.
  ASSERT_TRUE(output_log.OpenFile(path));
  const std::string console = PrintScreen(OrvexHelpScreen::GetEditModeHelpScreen(), Options(25, 80));
  output_log.CloseFile();
  std::ifstream in(path);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // In the log, the header has one blank, and each command is followed by a single dot instead of
  // padding.
  EXPECT_NE(log.find("command description\n\".\".Leaves edit mode and confirms the changes that were made\n"
                     "#.Clears the board\n"),
            std::string::npos);
  EXPECT_NE(log.find("verify.Checks if the current position is legal\n"), std::string::npos);
  EXPECT_NE(console.find("verify.....Checks"), std::string::npos);
  // Removes the temporary directory together with the log file.
  std::filesystem::remove_all(dir);
}

// Printing leaves the console stream's format as it was, also with the
// console switched off.
TEST(HelpPrintTest, ConsoleFormatIsRestored) {
  ConsoleCapture console;
  // `SetConsoleEnabled` returns the previous setting, which is restored right after the print so
  // later tests see the console as before.
  const bool was_on = output_log.SetConsoleEnabled(false);
  OrvexHelpScreen::GetEditModeHelpScreen().Print(Options(25, 80));
  output_log.SetConsoleEnabled(was_on);
  // If the print left a width or fill setting on `std::cout`, this plain output would be padded,
  // or the fill would not be a blank.
  std::cout << 7 << "|" << std::string("ab") << "|";
  std::cout.flush();
  EXPECT_EQ(console.Text(), "7|ab|");
  EXPECT_EQ(std::cout.fill(), ' ');
}

// With a front end other than the console, no pause is requested.
TEST(HelpPrintTest, NoPauseOffTheConsoleFrontEnd) { EXPECT_FALSE(OrvexHelpScreen::ShouldPause(false)); }
