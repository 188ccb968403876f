/*
 * Answers pin, x-ray and threat questions with the header's line-attack look-ups, and adds king
 * geometry for pawn endings. FillKingRegions grows both kings' regions one KingStep at a time
 * until neither changes, and KingDistanceToSet counts such steps.
 */
#include "core/attacks.h"

// A direction outside the eight codes gives 0. The line attack runs both ways, and the ray keeps
// one of them, so the result is the first occupied square that way when it is a slider of that
// line's kind.
Bitboard XrayAttackers(int square, int direction, const Board& board) {
  if (direction < DIR_WEST || direction > DIR_SOUTH_EAST) return 0;
  const Bitboard ray = bitboard_tables.rays[direction - 1][square];
  const Bitboard sliders = SlidersForDirection(direction, board.pieces[WHITE]) |
                           SlidersForDirection(direction, board.pieces[BLACK]);
  // Most rays hold no slider of the kind: then there is nothing to look up.
  if (!(ray & sliders)) return 0;
  return ray & AttacksAlongDirection(square, direction, board) & sliders;
}

namespace {

// The whole line through two squares a direction code joins (1-8).
Bitboard LineThrough(int a, int b, int direction) {
  // Two squares on one rank share only that rank among their rook lines, so the intersection is
  // the line joining them; diagonals work the same way.
  const BitboardTables& t = bitboard_tables;
  return direction <= DIR_SOUTH ? t.rook_lines[a] & t.rook_lines[b]
                                : t.diagonal_lines[a] & t.diagonal_lines[b];
}

}  // namespace

// Kings, pawns and knights cannot pin, so their squares leave the mask first. A candidate off
// every line through the square is skipped, and one is marked when its attack along the joining
// line reaches a pinner.
Bitboard PinnedPieces(const Board& board, Bitboard candidates, const PieceSet& pinner_side, int square,
                      Bitboard pinner_mask) {
  const Bitboard pinner_squares =
      pinner_mask & ~(SquareBit(pinner_side.king_square) | pinner_side.pawns | pinner_side.knights);
  if (!(pinner_side.all & pinner_squares)) return 0;
  Bitboard pinned = 0;
  while (candidates) {
    const int c = PopLowestSquare(candidates);
    const int d = bitboard_tables.direction[square][c];
    if (d == DIR_NONE) continue;
    // Without a pinner anywhere on the line there is nothing to look up.
    const Bitboard pinners = SlidersForDirection(d, pinner_side) & pinner_squares;
    if (!(LineThrough(square, c, d) & pinners)) continue;
    if (AttacksAlongDirection(c, d, board) & pinners) pinned |= SquareBit(c);
  }
  return pinned;
}

// Only a candidate that is the first man on some line from the square can be pinned to it, so the
// others are cut before the per-candidate work.
Bitboard PinnedPiecesOnLines(int square, const Board& board, Bitboard candidates, const PieceSet& pinner_side,
                             Bitboard pinner_mask) {
  if (pinner_mask == 0) return 0;
  candidates &= LineAttacks(square, board);
  if (!candidates) return 0;
  return PinnedPieces(board, candidates, pinner_side, square, pinner_mask);
}

// AttackersOf returns both colours; masking with the enemy's pawns, knights, bishops and rooks
// leaves only the lesser attackers.
bool IsQueenAttackedByLesserPiece(const Board& board) {
  const PieceSet& own = board.pieces[board.side_to_move];
  const PieceSet& enemy = board.pieces[board.side_to_move ^ 1];
  const Bitboard lesser = enemy.pawns | enemy.knights | enemy.bishops | enemy.rooks;
  Bitboard queens = own.queens;
  while (queens)
    if (AttackersOf(PopLowestSquare(queens), board) & lesser) return true;
  return false;
}

// A one-file shift wraps across the rank edge, which the file masks remove; rank shifts past the
// board fall off the 64 bits.
Bitboard KingStep(Bitboard set) {
  const Bitboard west = (set >> 1) & FILES_A_TO_G;
  const Bitboard east = (set << 1) & FILES_B_TO_H;
  const Bitboard row = set | west | east;
  return row | (row << 8) | (row >> 8);
}

// The side to move claims each newly reached square first, and its reach then becomes forbidden to
// the other side, and the other way round. The mover may not enter an opponent pawn's square that
// the opponent's king also reaches. The regions only grow, so the loop ends.
void FillKingRegions(const Board& board, Bitboard white_pawns, Bitboard black_pawns, Bitboard& white_region,
                     Bitboard& black_region) {
  const BitboardTables& t = bitboard_tables;
  const PieceSet& w = board.pieces[WHITE];
  const PieceSet& b = board.pieces[BLACK];
  const Bitboard white_pawn_attacks = ((w.pawns << 7) & FILES_A_TO_G) | ((w.pawns << 9) & FILES_B_TO_H);
  const Bitboard black_pawn_attacks = ((b.pawns >> 9) & FILES_A_TO_G) | ((b.pawns >> 7) & FILES_B_TO_H);

  Bitboard region[2] = {SquareBit(w.king_square), SquareBit(b.king_square)};
  Bitboard reach[2] = {t.king_attacks[w.king_square], t.king_attacks[b.king_square]};
  Bitboard forbidden[2] = {black_pawn_attacks | reach[BLACK] | w.pawns,
                           white_pawn_attacks | reach[WHITE] | b.pawns};
  const Bitboard own_pawns[2] = {w.pawns, b.pawns};

  // A king must stay inside the square of every passer it has to catch.
  while (white_pawns) forbidden[BLACK] |= ~t.pawn_square[WHITE][WHITE][PopLowestSquare(white_pawns)];
  while (black_pawns) forbidden[WHITE] |= ~t.pawn_square[BLACK][BLACK][PopLowestSquare(black_pawns)];

  const int m = board.side_to_move, n = m ^ 1;
  for (;;) {
    const Bitboard before_w = region[WHITE], before_b = region[BLACK];
    reach[WHITE] |= KingStep(region[WHITE]);
    reach[BLACK] |= KingStep(region[BLACK]);
    region[m] |= reach[m] & ~forbidden[m] & ~(reach[n] & own_pawns[n]);
    forbidden[n] |= reach[m];
    region[n] |= reach[n] & ~forbidden[n];
    forbidden[m] |= reach[n];
    if (region[WHITE] == before_w && region[BLACK] == before_b) break;
  }
  white_region = region[WHITE];
  black_region = region[BLACK];
}

// The set must not be empty, because the loop ends only when the grown area meets it. Example:
// king on a1, set {c3}: the king's attacks miss c3, one KingStep reaches it, so the answer is 2.
int KingDistanceToSet(int square, Bitboard set) {
  int n = 1;
  Bitboard x = bitboard_tables.king_attacks[square];
  while (!(x & set)) {
    x = KingStep(x);
    ++n;
  }
  return n;
}
