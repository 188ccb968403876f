#include "game/fen.h"

#include <istream>
#include <ostream>
#include <vector>

#include "game/edit_board.h"
#include "game/stream_guard.h"
#include "util/checked_assert.h"
#include "util/conversions.h"
#include "util/header_constants.h"
#include "util/tokenizer.h"
#include "util/whitespace.h"

namespace {

constexpr char WHITE_PIECE_LETTERS[] = "?PNBRQK";
constexpr char BLACK_PIECE_LETTERS[] = "?pnbrqk";

// Largest fullmove number whose ply offset still fits a signed 32-bit int.
constexpr int MAX_FULLMOVE_NUMBER = 1073741824;

char FenPieceLetter(int code) {
  if (code >= 1 && code <= 6) return WHITE_PIECE_LETTERS[code];
  if (code <= -1 && code >= -6) return BLACK_PIECE_LETTERS[-code];
  return '?';
}

// Piece code of a FEN letter, 0 for anything else.
int PieceCodeOfLetter(char c) {
  // Index 0 holds '?' and the terminator is no letter: both are skipped.
  for (int code = 1; code <= 6; ++code) {
    if (c == WHITE_PIECE_LETTERS[code]) return code;
    if (c == BLACK_PIECE_LETTERS[code]) return -code;
  }
  return 0;
}

int ParseFenNumber(const std::string& field) {
  try {
    return TextToInt(field);
  } catch (const string_conversion_error&) {
    throw UserBoard::io_error();
  }
}

}  // namespace

// ---- Writing

void AppendFenChar(int& empty_count, char c, std::string& text) {
  if (empty_count > 0) {
    text += IntToText(empty_count);
    empty_count = 0;
  }
  text += c;
}

void WriteFenFields(const Board& board, std::string& text, int64_t fullmove) {
  int empty = 0;
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8; ++file) {
      const int code = board.squares[rank * 8 + file];
      if (code == 0)
        ++empty;
      else
        AppendFenChar(empty, FenPieceLetter(code), text);
    }
    AppendFenChar(empty, rank > 0 ? '/' : ' ', text);
  }
  const PlyState& state = board.history[board.ply];
  text += board.side_to_move == WHITE ? "w " : "b ";
  const int rights = state.castling_rights;
  if (rights == 0) text += '-';
  if (rights & CAN_CASTLE_WHITE_SHORT) text += 'K';
  if (rights & CAN_CASTLE_WHITE_LONG) text += 'Q';
  if (rights & CAN_CASTLE_BLACK_SHORT) text += 'k';
  if (rights & CAN_CASTLE_BLACK_LONG) text += 'q';
  text += ' ';
  if (state.en_passant_square == 0)
    text += '-';
  else
    text += SquareToText(state.en_passant_square);
  text += ' ';
  text += IntToText(state.fifty_move_counter);
  text += ' ';
  text += std::to_string(fullmove);
}

std::string UserBoard::ToFen() const {
  std::string text;
  text.reserve(80);
  WriteFenFields(current.board, text, FullmoveNumber());
  return text;
}

void UserBoard::WriteFen(std::ostream& out) const {
  const std::string text = ToFen();
  try {
    StreamExceptionGuard guard(out);
    out << text << '\n';
  } catch (const std::ios::failure&) {
    throw io_error();
  }
}

// ---- Reading

void ParseFenPlacement(const std::string& field, int8_t squares[64]) {
  for (int i = 0; i < 64; ++i) squares[i] = 0;
  // Wide counters: a long run of digits or slashes must not wrap around.
  int64_t square = 56;
  int64_t rank = 7;
  for (const char c : field) {
    if (c >= '0' && c <= '9') {
      square += DigitValue(c);
    } else if (c == '/') {
      rank -= 1;
      square -= 16;
    } else if (const int code = PieceCodeOfLetter(c); code != 0) {
      // The index is checked before the write: a piece beyond the board or
      // beyond the end of its rank is a syntax error.
      if (square < 0 || square > 63 || square / 8 != rank) throw UserBoard::io_error();
      squares[square] = static_cast<int8_t>(code);
      ++square;
    } else {
      throw UserBoard::io_error();
    }
  }
}

int ParseFenSide(const std::string& field) {
  if (field == "w") return WHITE;
  if (field == "b") return BLACK;
  throw UserBoard::io_error();
}

int ParseFenCastling(const std::string& field) {
  if (field == "-") return 0;
  if (field.empty()) throw UserBoard::io_error();
  int rights = 0;
  for (const char c : field) {
    // Each letter is allowed only while no later letter (in KQkq order) and
    // not itself has been seen.
    int bit = 0;
    switch (c) {
      case 'K':
        bit = CAN_CASTLE_WHITE_SHORT;
        break;
      case 'Q':
        bit = CAN_CASTLE_WHITE_LONG;
        break;
      case 'k':
        bit = CAN_CASTLE_BLACK_SHORT;
        break;
      case 'q':
        bit = CAN_CASTLE_BLACK_LONG;
        break;
      default:
        throw UserBoard::io_error();
    }
    if (rights >= bit) throw UserBoard::io_error();
    rights |= bit;
  }
  return rights;
}

int ParseFenEnPassant(const std::string& field) {
  if (field == "-") return 0;
  if (field.size() != 2 || !IsFileChar(field[0]) || !IsRankChar(field[1])) throw UserBoard::io_error();
  return SquareFromChars(field[0], field[1]);
}

int ParseFenHalfmoveClock(const std::string& field) {
  const int clock = ParseFenNumber(field);
  if (clock < 0 || clock > 100) throw UserBoard::io_error();
  return clock;
}

int ParseFenFullmoveNumber(const std::string& field) {
  const int number = ParseFenNumber(field);
  // Beyond this the ply offset would not fit its 32-bit field.
  if (number < 0 || number > MAX_FULLMOVE_NUMBER) throw UserBoard::io_error();
  return number;
}

void ParseFen(const std::string& fen, GamePosition& position, int& ply_offset) {
  std::vector<std::string> fields;
  try {
    fields = OrvexUtils::Tokenize(fen, WHITESPACE, "\"'", "\"'", "");
  } catch (const OrvexUtils::tokenize_exception&) {
    throw UserBoard::io_error();
  }
  if (fields.size() != 6) throw UserBoard::io_error();

  // Every syntax test comes before the board sees the position.
  int8_t squares[64];
  ParseFenPlacement(fields[0], squares);
  const int side = ParseFenSide(fields[1]);
  const int rights = ParseFenCastling(fields[2]);
  const int en_passant = ParseFenEnPassant(fields[3]);
  const int halfmove_clock = ParseFenHalfmoveClock(fields[4]);
  int fullmove = ParseFenFullmoveNumber(fields[5]);

  if (!position.board.SetPosition(squares, side, en_passant, rights)) throw UserBoard::invalid_position();

  // A fullmove number of 0 is read as 1, so the count never runs below move 1.
  if (fullmove == 0) fullmove = 1;
  ply_offset = 2 * (fullmove - 1) + side;
  position.board.SetFiftyMoveCounter(halfmove_clock);
  position.result = RESULT_RUNNING;
  position.reason = REASON_UNSPECIFIED;
  UpdateGameStatus(position, {});
}

void UserBoard::SetFen(const std::string& fen) {
  GamePosition parsed;
  int offset = 0;
  ParseFen(fen, parsed, offset);
  // Only a fully parsed position replaces the game.
  initial = parsed;
  StartFromInitial(offset);
}

void UserBoard::ReadFen(std::istream& in) {
  std::string text;
  try {
    StreamExceptionGuard guard(in);
    for (int i = 0; i < 6; ++i) {
      std::string word;
      in >> word;
      if (i > 0) text += ' ';
      text += word;
    }
  } catch (const std::ios::failure&) {
    throw io_error();
  }
  SetFen(text);
}

// The board's FEN text goes through the game's own writer, so the board text
// and the game agree on the format.
std::string BoardToFen(const Board& board) {
  try {
    EditBoard editor(board.side_to_move);
    editor.SetFromBoard(board);
    UserBoard game;
    game.SetPositionFromEditBoard(editor);
    return game.ToFen();
  } catch (const UserBoard::user_exception&) {
    CheckedAssertFailed("false", "board", 1618, "no error description available");
  }
}
