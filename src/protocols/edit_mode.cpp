/*
 * Sorts edit-mode input lines into codes. ReadEditModeInput shows the front end's prompt, reads a
 * line and hands it to ClassifyEditModeLine. That function tokenizes the line, matches a single
 * word against the table of edit commands, and otherwise tries the word as a placement: a piece
 * letter, a file and a rank. The negative codes make the reader loop again, printing an error for
 * an unknown word or a line that cannot be split. Whenever no placement was read, square and piece
 * hold -1 and 100.
 */
#include "protocols/edit_mode.h"

#include <cctype>
#include <string>
#include <string_view>

#include "engine/basic_protocol.h"
#include "engine/command.h"
#include "util/conversions.h"
#include "util/header_constants.h"
#include "util/tokenizer.h"

using namespace OrvexInterfaces;

namespace {

constexpr int SKIP_LINE = -1;
constexpr int UNKNOWN_WORD = -2;
constexpr int UNSPLITTABLE_LINE = -3;
// The position of a letter gives the piece type: 'N' is at index 1, so piece type 2. 'X' at index
// 6 is not a piece and clears the square.
constexpr std::string_view PLACEMENT_LETTERS = "PNBRQKX";  // piece type = index + 1; X empties

// Holds a reference to a command string, so each entry must not outlive the constant it names.
struct EditWord {
  const std::string& word;
  int code;
};

// Accepts exactly three characters: a letter from PLACEMENT_LETTERS in either case, a file and a
// rank. Example: "qd4" becomes 'Q' at index 4, giving piece 5 on d4 and EDIT_PLACE. "xe2" gives
// piece 0 and EDIT_EMPTY_SQUARE. square and piece are written only when the word is accepted.
int ClassifyPlacement(const std::string& word, int& square, int& piece) {
  if (word.size() != 3) return UNKNOWN_WORD;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
  const std::size_t index = PLACEMENT_LETTERS.find(letter);
  if (index == std::string_view::npos || !IsFileChar(word[1]) || !IsRankChar(word[2])) return UNKNOWN_WORD;
  const bool empties = letter == 'X';
  square = SquareFromChars(word[1], word[2]);
  piece = empties ? 0 : int(index) + 1;
  return empties ? EDIT_EMPTY_SQUARE : EDIT_PLACE;
}

}  // namespace

int ClassifyEditModeLine(const std::string& line, int& square, int& piece) {
  OrvexInterfaces::TokenizedLine words;
  try {
    words = OrvexInterfaces::TokenizeLine(line);
  } catch (const OrvexUtils::tokenize_exception&) {
    return UNSPLITTABLE_LINE;
  }
  // Empty lines and lines of two or more words are skipped without a message.
  if (words.tokens.size() != 1) return SKIP_LINE;
  const std::string& word = words.tokens[0];
  const EditWord language[] = {
      {EDIT_CMD_CLEAR, EDIT_CLEAR}, {EDIT_CMD_COLOR, EDIT_COLOUR},  {EDIT_CMD_SIDE, EDIT_SIDE},
      {EDIT_CMD_DONE, EDIT_DONE},   {EDIT_CMD_CANCEL, EDIT_CANCEL}, {EDIT_CMD_RESTORE, EDIT_RESTORE},
      {CMD_HELP, EDIT_HELP},        {CMD_VERIFY, EDIT_VERIFY},      {CMD_DISPLAY, EDIT_DISPLAY},
      {CMD_QUIT, EDIT_QUIT},
  };
  // Command words are compared exactly and before any placement, so a three-character command word
  // is never read as a placement.
  for (const EditWord& entry : language)
    if (word == entry.word) return entry.code;
  return ClassifyPlacement(word, square, piece);
}

int ReadEditModeInput(OrvexInterfaces::BasicProtocol& front_end, EditBoard& board,
                      const OrvexInterfaces::InputLineReader& read_line, int& square, int& piece) {
  for (;;) {
    // The sentinels are set again on every pass, so the caller never sees values left from an
    // earlier line.
    square = -1;
    piece = 100;
    front_end.ShowEditModePrompt(board);
    // Lines queued with "edit" come first.
    const std::string line = read_line();
    const int code = ClassifyEditModeLine(line, square, piece);
    // Codes of zero and above are commands or placements and end the loop.
    if (code >= 0) return code;
    square = -1;
    piece = 100;
    // Only these two codes produce a message, and each message quotes the whole line; a skipped
    // line is silent.
    if (code == UNSPLITTABLE_LINE)
      front_end.WriteLine(ErrorCommand(ERROR_KIND_ERROR, ERR_TOKENIZE, line).What());
    if (code == UNKNOWN_WORD)
      front_end.WriteLine(ErrorCommand(ERROR_KIND_ERROR, ERR_UNKNOWN_COMMAND, line).What());
  }
}
