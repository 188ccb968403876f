// Helpers of the core tests: a small FEN reader and a perft walk.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "core/board.h"
#include "core/move_generator.h"

namespace core_test {

// Reads placement, side, castling, en passant and half-move clock; false for
// text the board refuses.
inline bool SetFen(Board& board, const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side = "w", castling = "-", ep = "-";
  int halfmove = 0;
  in >> placement >> side >> castling >> ep;
  if (!(in >> halfmove)) halfmove = 0;
  int8_t squares[64] = {};
  int rank = 7, file = 0;
  for (char c : placement) {
    if (c == '/') {
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else {
      const std::string letters = "pnbrqk";
      const auto pos = letters.find(char(c | 0x20));
      if (pos == std::string::npos || rank < 0 || file > 7) return false;
      const int type = int(pos) + 1;
      squares[rank * 8 + file] = int8_t(c >= 'a' ? -type : type);
      ++file;
    }
  }
  unsigned rights = 0;
  for (char c : castling) {
    if (c == 'K') rights |= CAN_CASTLE_WHITE_SHORT;
    if (c == 'Q') rights |= CAN_CASTLE_WHITE_LONG;
    if (c == 'k') rights |= CAN_CASTLE_BLACK_SHORT;
    if (c == 'q') rights |= CAN_CASTLE_BLACK_LONG;
  }
  const int ep_square = ep == "-" ? 0 : (ep[0] - 'a') + 8 * (ep[1] - '1');
  if (!board.SetPosition(squares, side == "b" ? BLACK : WHITE, ep_square, rights)) return false;
  if (halfmove) board.SetFiftyMoveCounter(halfmove);
  return true;
}

inline uint64_t Perft(Board& board, int depth) {
  Move moves[MAX_MOVES];
  Move* end = GenerateMoves(moves, board, GEN_ALL);
  if (depth <= 1) return uint64_t(end - moves);
  uint64_t nodes = 0;
  for (Move* m = moves; m != end; ++m) {
    board.MakeMove(*m);
    nodes += Perft(board, depth - 1);
    board.UnmakeMove(*m);
  }
  return nodes;
}

inline std::string SquareText(int s) { return std::string{char('a' + (s & 7)), char('1' + (s >> 3))}; }

inline std::string MoveText(Move m) {
  std::string text = SquareText(MoveFrom(m)) + SquareText(MoveTo(m));
  if (MovePromotion(m)) text += "  nbrq"[MovePromotion(m)];
  return text;
}

}  // namespace core_test
