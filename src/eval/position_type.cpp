/*
 * Sorts a position into one PositionType. A board with no pawns on either side is PAWNLESS at
 * once. Otherwise, a phase measure of 22 or more goes to the opening/middlegame split, which keeps
 * a previous middlegame and otherwise weighs each side's development and pawn count. Lower values
 * go through a switch on the board's material_units that names specific endgames, with Fallback
 * deciding every case the switch leaves open.
 */
#include "eval/position_type.h"

#include "core/board.h"
#include "eval/terms_internal.h"

using eval_terms::MaterialMeasure;
using eval_terms::PhaseMeasure;

namespace {

// Black men are stored as the negated code, so the colour picks the sign to compare against.
bool HasPiece(const Board& board, int colour, int code, int square) {
  return board.squares[square] == (colour == WHITE ? code : -code);
}

// Development of one side for the opening/middlegame split: -1 when the
// position is a middlegame at once (no castling right and both bishops
// gone from home), else 1 developed or 0 not.
int SideDevelopment(const Board& board, int colour) {
  // The knight tests use home+1 and home+6 and the bishop tests home+2 and home+5, all on the
  // side's first rank.
  const int home = colour == WHITE ? 0 : 56;
  const unsigned rights = colour == WHITE ? (CAN_CASTLE_WHITE_SHORT | CAN_CASTLE_WHITE_LONG)
                                          : (CAN_CASTLE_BLACK_SHORT | CAN_CASTLE_BLACK_LONG);
  // A knight still on a home square counts as undeveloped whatever else holds.
  if (HasPiece(board, colour, KNIGHT, home + 1) || HasPiece(board, colour, KNIGHT, home + 6)) return 0;
  const bool bishop_c = HasPiece(board, colour, BISHOP, home + 2);
  const bool bishop_f = HasPiece(board, colour, BISHOP, home + 5);
  // Trace without castling rights: both bishops gone gives -1, both at home 0, exactly one gone 1.
  if (board.State().castling_rights & rights) return !bishop_c && !bishop_f ? 1 : 0;
  if (!bishop_c && !bishop_f) return -1;
  return bishop_c && bishop_f ? 0 : 1;
}

int ClassifyMuchMaterial(const Board& board, int previous) {
  // A middlegame hint is kept, so the split never goes from middlegame back to opening.
  if (previous == POSITION_MIDDLEGAME) return POSITION_MIDDLEGAME;
  const int white = SideDevelopment(board, WHITE);
  if (white < 0) return POSITION_MIDDLEGAME;
  const int black = SideDevelopment(board, BLACK);
  if (black < 0) return POSITION_MIDDLEGAME;
  // If either side is developed, the position is still an opening while either side keeps seven or
  // more pawns.
  if (white == 0 && black == 0) return POSITION_OPENING;
  if (PopCount(board.pieces[WHITE].pawns) >= 7 || PopCount(board.pieces[BLACK].pawns) >= 7)
    return POSITION_OPENING;
  return POSITION_MIDDLEGAME;
}

// Reached only when at least one side has pawns, because ClassifyPositionType returns earlier when
// neither has.
int Fallback(const Board& board) {
  const PieceSet& white = board.pieces[WHITE];
  const PieceSet& black = board.pieces[BLACK];
  if (white.major_units == black.major_units && white.minor_units == black.minor_units)
    return POSITION_EQUAL_MATERIAL;
  const bool white_pawns = white.pawns != 0;
  const bool black_pawns = black.pawns != 0;
  if (white_pawns && black_pawns) return POSITION_OTHER_ENDGAME;
  const int d = MaterialMeasure(white) - MaterialMeasure(black);
  // Example: White has pawns and Black none, with measures 9 and 3, so d = 6 > 4 and the type is
  // PAWNLESS; with d = 4 it is OTHER_ENDGAME.
  if ((white_pawns && d > 4) || (black_pawns && d < -4)) return POSITION_PAWNLESS;
  return POSITION_OTHER_ENDGAME;
}

// Whether a side without pawns holds a piece of the given kind.
bool PawnlessSideHolds(const Board& board, Bitboard PieceSet::*kind) {
  // The pointer to member lets one loop test knights, bishops, rooks or queens.
  for (int c = 0; c < 2; ++c)
    if (board.pieces[c].pawns == 0 && board.pieces[c].*kind != 0) return true;
  return false;
}

int ClassifyLittleMaterial(const Board& board) {
  const PieceSet& white = board.pieces[WHITE];
  const PieceSet& black = board.pieces[BLACK];
  // Each case pairs a material total with the piece mixes it tests; a total whose tests all fail
  // breaks out to Fallback.
  switch (board.material_units) {
    case 0:
      return POSITION_PAWN_ENDGAME;
    case 3:
      if (PawnlessSideHolds(board, &PieceSet::knights)) return POSITION_LONE_KNIGHT;
      if (PawnlessSideHolds(board, &PieceSet::bishops)) return POSITION_LONE_BISHOP;
      break;
    case 5:
      if (PawnlessSideHolds(board, &PieceSet::rooks)) return POSITION_LONE_ROOK;
      break;
    case 6: {
      if (white.knights && black.knights) return POSITION_KNIGHT_KNIGHT;
      if (white.bishops && black.bishops) {
        const Bitboard bishops = white.bishops | black.bishops;
        // If the bishops of both sides together touch both square colours, they count as
        // opposite-coloured; otherwise they are same-coloured.
        return (bishops & LIGHT_SQUARE_SET) && (bishops & DARK_SQUARE_SET) ? POSITION_BISHOPS_OPPOSITE_COLOUR
                                                                           : POSITION_BISHOPS_SAME_COLOUR;
      }
      if ((white.knights && black.bishops) || (white.bishops && black.knights)) return POSITION_KNIGHT_BISHOP;
      break;
    }
    case 8:
      if ((white.major_units == 1 && black.minor_units == 3) ||
          (black.major_units == 1 && white.minor_units == 3))
        return POSITION_ROOK_MINOR;
      break;
    case 9:
      if (PawnlessSideHolds(board, &PieceSet::queens)) return POSITION_LONE_QUEEN;
      break;
    case 10:
    case 20:
      // Both sides need rooks and equal major units; otherwise the case falls to Fallback.
      if (white.rooks && black.rooks && white.major_units == black.major_units) return POSITION_ROOK_ENDGAME;
      break;
    case 14:
      if ((white.queens && black.rooks) || (white.rooks && black.queens)) return POSITION_QUEEN_ROOK;
      break;
    case 18:
      if (white.queens && black.queens) return POSITION_QUEEN_ENDGAME;
      break;
    default:
      break;
  }
  return Fallback(board);
}

}  // namespace

int ClassifyPositionType(const Board& board, int previous) {
  const PieceSet& white = board.pieces[WHITE];
  const PieceSet& black = board.pieces[BLACK];
  // Tested first, so the later paths can assume at least one side has pawns.
  if (white.pawns == 0 && black.pawns == 0) return POSITION_PAWNLESS;
  return PhaseMeasure(board) >= 22 ? ClassifyMuchMaterial(board, previous) : ClassifyLittleMaterial(board);
}
