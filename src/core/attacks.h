// Attack queries on a board, all table lookups on the current occupancy.
#pragma once

#include "core/bitboard_tables.h"
#include "core/board.h"

#if defined(__BMI2__)
#include <immintrin.h>
#endif

// Sliding attacks along one line through a square, up to and including the
// first occupied square in each direction.
inline Bitboard RankAttacks(int s, const Board& b) {
  return bitboard_tables.inner_rank_attacks[s][(b.occupied >> ((s & ~7) + 1)) & 63];
}
inline Bitboard FileAttacks(int s, const Board& b) {
  return bitboard_tables.inner_file_attacks[s][(b.occupied_files >> (8 * (7 - (s & 7)) + 1)) & 63];
}
inline Bitboard A1H8Attacks(int s, const Board& b) {
  return bitboard_tables.inner_a1h8_attacks[s][(b.occupied_a1h8 >> bitboard_tables.a1h8_inner_shift[s]) & 63];
}
inline Bitboard H1A8Attacks(int s, const Board& b) {
  return bitboard_tables.inner_h1a8_attacks[s][(b.occupied_h1a8 >> bitboard_tables.h1a8_inner_shift[s]) & 63];
}
#if defined(__BMI2__)
// With PEXT, one look-up on the plain occupancy serves both lines of a piece.
inline Bitboard StraightAttacks(int s, const Board& b) {
  const BitboardTables::SliderIndex& index = bitboard_tables.rook_index[s];
  return _pdep_u64(bitboard_tables.rook_pext_attacks[index.offset + _pext_u64(b.occupied, index.inner_mask)],
                   index.reach);
}
inline Bitboard DiagonalAttacks(int s, const Board& b) {
  const BitboardTables::SliderIndex& index = bitboard_tables.bishop_index[s];
  return _pdep_u64(
      bitboard_tables.bishop_pext_attacks[index.offset + _pext_u64(b.occupied, index.inner_mask)],
      index.reach);
}
#else
inline Bitboard StraightAttacks(int s, const Board& b) { return RankAttacks(s, b) | FileAttacks(s, b); }
inline Bitboard DiagonalAttacks(int s, const Board& b) { return A1H8Attacks(s, b) | H1A8Attacks(s, b); }
#endif
inline Bitboard LineAttacks(int s, const Board& b) { return StraightAttacks(s, b) | DiagonalAttacks(s, b); }

// Squares a man of this kind and colour attacks from `square` on the board's
// occupancy (a pawn's captures); none for no kind. Forced inline: callers
// with a known kind keep only that kind's look-up.
[[gnu::always_inline]] inline Bitboard AttacksFrom(int type, int square, int colour, const Board& board) {
  switch (type) {
    case PAWN:
      return bitboard_tables.pawn_attacks[colour][square];
    case KNIGHT:
      return bitboard_tables.knight_attacks[square];
    case BISHOP:
      return DiagonalAttacks(square, board);
    case ROOK:
      return StraightAttacks(square, board);
    case QUEEN:
      return LineAttacks(square, board);
    case KING:
      return bitboard_tables.king_attacks[square];
    default:
      return 0;
  }
}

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

// Pieces of both colours that attack the square. Inline: the exchange
// evaluation starts with it, and the generator runs it for every check.
inline Bitboard AttackersOf(int square, const Board& board) {
  const PieceSet& w = board.pieces[WHITE];
  const PieceSet& b = board.pieces[BLACK];
  const BitboardTables& t = bitboard_tables;
  Bitboard attackers = (w.pawns & t.pawn_attacks[BLACK][square]) | (b.pawns & t.pawn_attacks[WHITE][square]);
  attackers |= (w.knights | b.knights) & t.knight_attacks[square];
  attackers |= (w.bishops | b.bishops | w.queens | b.queens) & DiagonalAttacks(square, board);
  attackers |= (w.rooks | b.rooks | w.queens | b.queens) & StraightAttacks(square, board);
  attackers |= (SquareBit(w.king_square) | SquareBit(b.king_square)) & t.king_attacks[square];
  return attackers;
}
// Bishops, rooks and queens of one colour attack the square. Their lines are
// looked up only when one stands on a line through the square: this runs for
// every king step and castling square.
inline bool IsAttackedBySliders(int square, const Board& board, const PieceSet& attacker) {
  const BitboardTables& t = bitboard_tables;
  const Bitboard diagonal = (attacker.bishops | attacker.queens) & t.diagonal_lines[square];
  if (diagonal && (diagonal & DiagonalAttacks(square, board))) return true;
  const Bitboard straight = (attacker.rooks | attacker.queens) & t.rook_lines[square];
  return straight && (straight & StraightAttacks(square, board));
}

// Knights, king and sliders of one colour attack the square (pawns not tested).
inline bool IsAttackedByPieces(int square, const Board& board, const PieceSet& attacker) {
  const BitboardTables& t = bitboard_tables;
  if (attacker.knights & t.knight_attacks[square]) return true;
  if (SquareBit(attacker.king_square) & t.king_attacks[square]) return true;
  return IsAttackedBySliders(square, board, attacker);
}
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
// The men of `blockers` that stand alone between the king on `king` and a
// slider of `sliders_of` on one line with it: pinned when they are the king's
// men, uncovering check when they are the slider's. One test per slider in
// line rather than a look-up per man near the king.
inline Bitboard LoneBlockers(int king, const Board& board, Bitboard blockers, const PieceSet& sliders_of) {
  const BitboardTables& t = bitboard_tables;
  Bitboard snipers = ((sliders_of.rooks | sliders_of.queens) & t.rook_lines[king]) |
                     ((sliders_of.bishops | sliders_of.queens) & t.diagonal_lines[king]);
  Bitboard result = 0;
  while (snipers) {
    const Bitboard between = t.between[king][PopLowestSquare(snipers)] & board.occupied;
    const bool alone = between != 0 && (between & (between - 1)) == 0;
    if (alone) result |= between & blockers;
  }
  return result;
}
bool IsQueenAttackedByLesserPiece(const Board& board);
// Pawn-ending king regions: first White's, then Black's.
void FillKingRegions(const Board& board, Bitboard white_pawns, Bitboard black_pawns, Bitboard& white_region,
                     Bitboard& black_region);
int KingDistanceToSet(int square, Bitboard set);
// The set grown by one king step, without wrapping across the edges.
Bitboard KingStep(Bitboard set);
