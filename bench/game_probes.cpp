// Developer probes of the game model: the move texts of a position, and a
// FEN read into a game and written back.
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include "core/move_generator.h"
#include "game/move_text.h"
#include "game/user_board.h"

namespace {

// Reads the FEN into the game; prints the reader's error and returns false.
bool ReadGame(const OrvexBench::Args& args, UserBoard& game) {
  try {
    game.SetFen(OrvexBench::JoinArgs(args));
    return true;
  } catch (const UserBoard::io_error&) {
    std::printf("error: malformed FEN text\n");
  } catch (const UserBoard::invalid_position&) {
    std::printf("error: illegal position\n");
  }
  return false;
}

// `moves FEN`: coordinate, SAN and long algebraic text of every legal move,
// in generator order.
int MovesProbe(const OrvexBench::Args& args) {
  UserBoard game;
  if (!ReadGame(args, game)) return 1;
  const Board& board = game.current.board;
  std::vector<Move> moves;
  GenerateLegalMoves(board, moves);
  std::string coordinate, san, long_text;
  for (const Move move : moves) {
    MoveToCoordinateText(board, move, coordinate);
    MoveToSan(board, move, san);
    MoveToLongAlgebraic(board, move, long_text);
    std::printf("%s %s %s\n", coordinate.c_str(), san.c_str(), long_text.c_str());
  }
  return 0;
}

// `fen FEN`: the game's FEN text after reading the given one.
int FenProbe(const OrvexBench::Args& args) {
  UserBoard game;
  if (!ReadGame(args, game)) return 1;
  std::printf("%s\n", game.ToFen().c_str());
  return 0;
}

const OrvexBench::Registrar moves_probe("moves", MovesProbe);
const OrvexBench::Registrar fen_probe("fen", FenProbe);

}  // namespace
