// Attack queries on a board, all table lookups on the current occupancy.
#pragma once

#include "core/bitboard_tables.h"
#include "core/board.h"

// Sliding attacks along one line through a square, up to and including the
// first occupied square in each direction.
inline Bitboard RankAttacks(int s, const Board& b) {
  return bitboard_tables.rank_attacks[s][(b.occupied >> ((s & ~7))) & 0xff];
}
inline Bitboard FileAttacks(int s, const Board& b) {
  return bitboard_tables.file_attacks[s][(b.occupied_files >> (8 * (7 - (s & 7)))) & 0xff];
}
inline Bitboard A1H8Attacks(int s, const Board& b) {
  return bitboard_tables
      .a1h8_attacks[s][(b.occupied_a1h8 >> bitboard_tables.a1h8_shift[s]) & bitboard_tables.a1h8_mask[s]];
}
inline Bitboard H1A8Attacks(int s, const Board& b) {
  return bitboard_tables
      .h1a8_attacks[s][(b.occupied_h1a8 >> bitboard_tables.h1a8_shift[s]) & bitboard_tables.h1a8_mask[s]];
}
inline Bitboard StraightAttacks(int s, const Board& b) { return RankAttacks(s, b) | FileAttacks(s, b); }
inline Bitboard DiagonalAttacks(int s, const Board& b) { return A1H8Attacks(s, b) | H1A8Attacks(s, b); }
inline Bitboard LineAttacks(int s, const Board& b) { return StraightAttacks(s, b) | DiagonalAttacks(s, b); }

// Attacks of a square along the line of a direction code (1-8); 0 for 0.
inline Bitboard AttacksAlongDirection(int s, int direction, const Board& b) {
  switch (direction) {
    case DIR_WEST:
    case DIR_EAST:
      return RankAttacks(s, b);
    case DIR_NORTH:
    case DIR_SOUTH:
      return FileAttacks(s, b);
    case DIR_NORTH_WEST:
    case DIR_SOUTH_EAST:
      return H1A8Attacks(s, b);
    case DIR_NORTH_EAST:
    case DIR_SOUTH_WEST:
      return A1H8Attacks(s, b);
    default:
      return 0;
  }
}

// The pieces of a set that slide along the line of a direction code.
inline Bitboard SlidersForDirection(int direction, const PieceSet& p) {
  if (direction >= DIR_WEST && direction <= DIR_SOUTH) return p.rooks | p.queens;
  if (direction >= DIR_NORTH_WEST && direction <= DIR_SOUTH_EAST) return p.bishops | p.queens;
  return 0;
}

// Pieces of both colours that attack the square.
Bitboard AttackersOf(int square, const Board& board);
// Knights, king and sliders of one colour attack the square (pawns not tested).
bool IsAttackedByPieces(int square, const Board& board, const PieceSet& attacker);
// Any man of the colour `by`, pawns included, attacks the square. A pawn of
// the square's other colour would attack exactly the squares it is hit from.
inline bool IsSquareAttackedBy(int square, const Board& board, int by) {
  return (bitboard_tables.pawn_attacks[by ^ 1][square] & board.pieces[by].pawns) ||
         IsAttackedByPieces(square, board, board.pieces[by]);
}
// The slider of either colour standing first from the square in a direction.
Bitboard XrayAttackers(int square, int direction, const Board& board);
Bitboard PinnedPieces(const Board& board, Bitboard candidates, const PieceSet& pinner_side, int square,
                      Bitboard pinner_mask);
Bitboard PinnedPiecesOnLines(int square, const Board& board, Bitboard candidates, const PieceSet& pinner_side,
                             Bitboard pinner_mask);
bool IsQueenAttackedByLesserPiece(const Board& board);
// Pawn-ending king regions: first White's, then Black's.
void FillKingRegions(const Board& board, Bitboard white_pawns, Bitboard black_pawns, Bitboard& white_region,
                     Bitboard& black_region);
int KingDistanceToSet(int square, Bitboard set);
// The set grown by one king step, without wrapping across the edges.
Bitboard KingStep(Bitboard set);
