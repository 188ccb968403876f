#include "game/pgn.h"

#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <vector>

#include "core/board.h"
#include "game/fen.h"
#include "game/move_text.h"
#include "game/stream_guard.h"
#include "util/header_constants.h"

namespace {

// Tag that tells other readers the FEN tag holds the start position.
const std::string PGN_TAG_SETUP = "SetUp";

constexpr std::size_t MAX_LINE_LENGTH_IN_MOVE_TEXT = 70;
constexpr std::size_t RESERVED_READ_MOVES = 300;
constexpr std::streamsize SKIP_ALL = std::numeric_limits<std::streamsize>::max();

void WriteTag(std::ostream& out, const std::string& name, const std::string& value) {
  out << '[' << name << " \"" << value << "\"]\n";
}

bool IsResultWord(const std::string& word) {
  return word == RESULT_WHITE_WINS || word == RESULT_BLACK_WINS || word == RESULT_DRAW ||
         word == RESULT_UNKNOWN;
}

// Variations and annotation glyphs are not part of the format we read; they
// are refused outright rather than left to the move parser's tolerance.
bool IsVariationOrGlyph(const std::string& word) {
  return word[0] == '$' || word.find_first_of("()") != std::string::npos;
}

// One word of at most MAX_PGN_WORD_LENGTH characters; a longer run of
// non-blank characters is handed out in pieces.
std::string ReadWord(std::istream& in) {
  std::string word;
  in.width(static_cast<std::streamsize>(MAX_PGN_WORD_LENGTH));
  in >> word;
  return word;
}

// Reads up to the line feed, which is consumed but not stored; a line end
// of carriage return and line feed loses its carriage return too.
std::string ReadLineBounded(std::istream& in) {
  std::string line;
  char c = 0;
  while (in.get(c) && c != '\n') {
    if (line.size() >= MAX_PGN_LINE_LENGTH) throw UserBoard::io_error();
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The position a read game starts from: the FEN tag's, or the standard one.
void ReadStartPosition(const GameInfo& info, GamePosition& start, int& ply_offset) {
  if (!info.fen.empty()) {
    ParseFen(info.fen, start, ply_offset);
    return;
  }
  const UserBoard standard;
  start = standard.initial;
  ply_offset = 0;
}

// A game replayed move by move as the reader checks it.
struct ReplayedGame {
  GamePosition position;
  std::vector<uint64_t> keys;
  std::vector<Move> moves;
};

void PlayReadMove(ReplayedGame& replay, const std::string& word) {
  if (IsVariationOrGlyph(word)) throw UserBoard::invalid_move();
  if (replay.position.result != RESULT_RUNNING) throw UserBoard::invalid_move();
  int error = 0;
  const Move move = FindMoveByText(word, replay.position.board, error);
  if (move == INVALID) throw UserBoard::invalid_move();
  Board& board = replay.position.board;
  board.MakeMove(move);
  board.RebaseHistory();
  replay.keys.push_back(board.Key());
  UpdateGameStatus(replay.position, replay.keys);
  replay.moves.push_back(move);
}

}  // namespace

// ---- Writing

std::string StartPositionFen(const UserBoard& game) {
  std::string text;
  WriteFenFields(game.initial.board, text, static_cast<int64_t>(game.ply_offset) / 2 + 1);
  return text;
}

void WritePgnMoves(const UserBoard& game, std::ostream& out) {
  Board board = game.initial.board;
  std::size_t line_length = 0;
  std::string san;
  for (std::size_t i = 0; i < game.moves.size(); ++i) {
    const Move move = game.moves[i];
    // Wide count: a FEN may start the game near the largest move number.
    const int64_t ply = static_cast<int64_t>(game.ply_offset) + static_cast<int64_t>(i);
    std::string token;
    if (board.side_to_move == WHITE || i == 0) {
      token = std::to_string(ply / 2 + 1) + '.';
      if (board.side_to_move != WHITE) token += " ...";
      token += ' ';
    }
    MoveToSan(board, move, san);
    token += san;
    token += ' ';
    if (line_length + token.size() > MAX_LINE_LENGTH_IN_MOVE_TEXT) {
      out << '\n';
      line_length = token.size();
    } else {
      line_length += token.size();
    }
    out << token;
    board.MakeMove(move);
    board.RebaseHistory();
  }
}

void WritePgn(const UserBoard& game, std::ostream& out, const GameInfo& info) {
  const std::string start_fen = StartPositionFen(game);
  const bool standard_start = start_fen == StartPositionFen(UserBoard());
  try {
    StreamExceptionGuard guard(out);
    WriteTag(out, PGN_TAG_EVENT, info.event);
    WriteTag(out, PGN_TAG_SITE, info.site);
    WriteTag(out, PGN_TAG_DATE, info.date);
    WriteTag(out, PGN_TAG_ROUND, info.round);
    WriteTag(out, PGN_TAG_WHITE, info.white);
    WriteTag(out, PGN_TAG_BLACK, info.black);
    WriteTag(out, PGN_TAG_RESULT, ResultText(game.current.result));
    WriteTag(out, PGN_TAG_TIME_CONTROL, info.time_control);
    if (!standard_start) {
      WriteTag(out, PGN_TAG_SETUP, "1");
      WriteTag(out, PGN_TAG_FEN, start_fen);
    }
    out << '\n';
    WritePgnMoves(game, out);
    out << '\n' << ResultText(game.current.result) << '\n';
  } catch (const std::ios::failure&) {
    throw UserBoard::io_error();
  }
}

// ---- Reading

std::string StripMoveNumber(const std::string& word) {
  std::size_t digits = 0;
  while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
  if (digits == 0) return word;
  std::size_t dots = 0;
  while (digits + dots < word.size() && word[digits + dots] == '.') ++dots;
  if (dots < 1 || dots > 3 || digits + dots == word.size()) return word;
  return word.substr(digits + dots);
}

void ReadPgnTagLine(std::istream& in, std::string& name, std::string& value) {
  name = ReadWord(in);
  in.get();
  const std::string rest = ReadLineBounded(in);
  const std::size_t size = rest.size();
  if (size < 3 || rest[0] != '"' || rest[size - 2] != '"' || rest[size - 1] != ']')
    throw UserBoard::io_error();
  value = rest.substr(1, size - 3);
}

void ReadPgnTags(std::istream& in, GameInfo& info) {
  info.Reset();
  std::string* const fields[] = {&info.event, &info.site,  &info.date,         &info.round,
                                 &info.white, &info.black, &info.time_control, &info.fen};
  const std::string* const names[] = {&PGN_TAG_EVENT, &PGN_TAG_SITE,  &PGN_TAG_DATE,         &PGN_TAG_ROUND,
                                      &PGN_TAG_WHITE, &PGN_TAG_BLACK, &PGN_TAG_TIME_CONTROL, &PGN_TAG_FEN};
  for (;;) {
    char c = 0;
    in.get(c);
    if (c != '[') {
      in.unget();
      return;
    }
    std::string name;
    std::string value;
    ReadPgnTagLine(in, name, value);
    for (std::size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
      if (name == *names[i]) *fields[i] = value;
  }
}

void ReadPgnMoves(UserBoard& game, std::istream& in, const GameInfo& info) {
  ReplayedGame replay;
  int ply_offset = 0;
  ReadStartPosition(info, replay.position, ply_offset);
  const GamePosition start = replay.position;
  replay.keys.reserve(RESERVED_READ_MOVES);
  replay.moves.reserve(RESERVED_READ_MOVES);

  for (;;) {
    const std::string word = StripMoveNumber(ReadWord(in));
    if (IsResultWord(word)) break;
    if (word.back() == '.') continue;
    if (word[0] == ';') {
      in.ignore(SKIP_ALL, '\n');
    } else if (word[0] == '{') {
      // Comments may run to any length; only the closing brace ends them.
      if (word.find('}') == std::string::npos) in.ignore(SKIP_ALL, '}');
    } else {
      PlayReadMove(replay, word);
    }
    // A comment left open at the end of the stream fails the next read.
  }
  // Positions the stream after the game's line; the end of the stream here
  // is no error (and an ignore on a stream at its end would fail it).
  if (!in.eof()) in.ignore(SKIP_ALL, '\n');

  game.initial = start;
  game.current = start;
  game.ply_offset = ply_offset;
  game.moves.clear();
  game.keys.clear();
  game.next_moves.assign(replay.moves.rbegin(), replay.moves.rend());
}

void ReadPgn(UserBoard& game, std::istream& in, GameInfo& info) {
  // The tags go to a copy and the game is set only after its result word,
  // so a failure leaves both as they were.
  GameInfo read_info;
  try {
    StreamExceptionGuard guard(in);
    ReadPgnTags(in, read_info);
    ReadPgnMoves(game, in, read_info);
  } catch (const std::ios::failure&) {
    throw UserBoard::io_error();
  }
  info = read_info;
}

// ---- The game's own entry points

void UserBoard::WritePgn(std::ostream& out, const GameInfo& info) const { ::WritePgn(*this, out, info); }

void UserBoard::WritePgnMoves(std::ostream& out) const { ::WritePgnMoves(*this, out); }

void UserBoard::ReadPgn(std::istream& in, GameInfo& info) { ::ReadPgn(*this, in, info); }

void UserBoard::ReadPgnMoves(std::istream& in, const GameInfo& info) { ::ReadPgnMoves(*this, in, info); }
