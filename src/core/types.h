// The encodings every layer shares: colours, piece types and codes, castling
// rights and the move word.
#pragma once

#include <cstdint>

using Square = int;
using Move = uint32_t;
// 1 pawn ... 6 king; a square's piece code is the type, negated for Black.
using PieceType = int;

constexpr int WHITE = 0;
constexpr int BLACK = 1;

constexpr int PAWN = 1;
constexpr int KNIGHT = 2;
constexpr int BISHOP = 3;
constexpr int ROOK = 4;
constexpr int QUEEN = 5;
constexpr int KING = 6;

constexpr unsigned CAN_CASTLE_WHITE_SHORT = 1;
constexpr unsigned CAN_CASTLE_WHITE_LONG = 2;
constexpr unsigned CAN_CASTLE_BLACK_SHORT = 4;
constexpr unsigned CAN_CASTLE_BLACK_LONG = 8;

constexpr Move INVALID = 0;
constexpr int MAX_MOVES = 256;

constexpr char PIECE_LETTERS[] = " PNBRQK";

// Move word: from 0-5, to 6-11, piece 12-14, captured 15-17, promotion 18-20,
// check kind 21-22 (1 direct, 2 discovered, 3 both).
constexpr int MOVE_CHECK_SHIFT = 21;
constexpr Move MOVE_DIRECT_CHECK = Move{1} << MOVE_CHECK_SHIFT;
constexpr Move MOVE_DISCOVERED_CHECK = Move{2} << MOVE_CHECK_SHIFT;
constexpr Move MOVE_CHECK_MASK = Move{3} << MOVE_CHECK_SHIFT;
constexpr Move MOVE_BITS_MASK = (Move{1} << 23) - 1;

constexpr Move MakeMoveWord(int from, int to, int piece, int captured = 0, int promotion = 0, int check = 0) {
  return Move(from) | (Move(to) << 6) | (Move(piece) << 12) | (Move(captured) << 15) |
         (Move(promotion) << 18) | (Move(check) << MOVE_CHECK_SHIFT);
}
constexpr int MoveFrom(Move m) { return int(m & 63); }
constexpr int MoveTo(Move m) { return int((m >> 6) & 63); }
constexpr int MovePiece(Move m) { return int((m >> 12) & 7); }
constexpr int MoveCaptured(Move m) { return int((m >> 15) & 7); }
constexpr int MovePromotion(Move m) { return int((m >> 18) & 7); }
constexpr int MoveCheckKind(Move m) { return int((m >> MOVE_CHECK_SHIFT) & 3); }
