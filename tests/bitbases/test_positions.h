// Small position builder for the bitbase and endgame tests: a FEN piece
// placement and the side to move, no castling rights.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "core/board.h"

namespace OrvexTest {

inline int PieceCode(char c) {
  const char* letters = "pnbrqk";
  for (int i = 0; i < 6; ++i)
    if (std::tolower(static_cast<unsigned char>(c)) == letters[i])
      return std::isupper(static_cast<unsigned char>(c)) ? i + 1 : -(i + 1);
  return 0;
}

// `placement` is the first FEN field (rank 8 first); en_passant is a square
// number or 0.
inline Board MakeBoard(const std::string& placement, int side, int en_passant = 0) {
  int8_t squares[64] = {};
  int rank = 7, file = 0;
  for (char c : placement) {
    if (c == '/') {
      --rank;
      file = 0;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      file += c - '0';
    } else {
      squares[rank * 8 + file] = static_cast<int8_t>(PieceCode(c));
      ++file;
    }
  }
  Board board;
  EXPECT_TRUE(board.SetPosition(squares, side, en_passant, 0)) << placement;
  return board;
}

// Square number of a name such as "e4".
inline int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

}  // namespace OrvexTest
