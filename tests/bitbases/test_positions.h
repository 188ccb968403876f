// Small position builder for the bitbase and endgame tests: a FEN piece
// placement and the side to move, no castling rights, read through the
// game's FEN reader.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/board.h"
#include "core/core_test_util.h"

namespace OrvexTest {

// Square number of a name such as "e4".
inline int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// `placement` is the first FEN field (rank 8 first); en_passant is a square
// number or 0.
inline Board MakeBoard(const std::string& placement, int side, int en_passant = 0) {
  const std::string fen = placement + (side == WHITE ? " w - " : " b - ") +
                          (en_passant != 0 ? core_test::SquareText(en_passant) : std::string("-"));
  Board board;
  EXPECT_TRUE(core_test::SetFen(board, fen)) << fen;
  return board;
}

}  // namespace OrvexTest
