// Endings the general terms misjudge (rook and pawn against rook; bishop and
// pawns against a bare king) and the scaling of drawish endgame scores.
#include <algorithm>
#include <cstdlib>

#include "core/bitboard_tables.h"
#include "core/board.h"
#include "eval/endgame_internal.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"

using namespace eval_terms;

namespace {

// By king distance to the promotion corner.
constexpr int WEAKER_KING_CORNER[8] = {0, 0, -20, 10, 20, 30, 50, 90};
// Indexed by king distance, 0 to 7, like the weaker-king table.
constexpr int STRONGER_KING_CORNER[8] = {80, 80, 10, 0, -10, -20, -25, -30};
// By the pawn's relative row.
constexpr int BISHOP_PAWN_BONUS[8] = {0, 50, 52, 55, 62, 76, 90, 0};

// Gives the number of eighths of the score kept, by the strong side's pawn count. With no pawns
// only 2/8 remain.
constexpr int PAWN_COUNT_SCALE[9] = {2, 4, 5, 6, 7, 8, 9, 9, 9};
// Indexed by the weak side's pawns on the strong bishop's colour, capped at 8.
constexpr int OPPOSITE_BISHOP_SCALE[9] = {2, 4, 5, 6, 6, 6, 6, 6, 6};

// Rook on `rook` cuts king `king` off from the pawn: two or more files apart,
// the rook's file between them and no other of the five men on it.
bool CutsOff(int rook, int king, int pawn, const int (&men)[5]) {
  // A rook sharing the king's or pawn's file passes the range check but then fails the file loop,
  // since that man stands on its file. So the rook must be strictly between them.
  const int king_file = FileOf(king), pawn_file = FileOf(pawn), rook_file = FileOf(rook);
  if (std::abs(king_file - pawn_file) < 2) return false;
  if (rook_file < std::min(king_file, pawn_file) || rook_file > std::max(king_file, pawn_file)) return false;
  for (int man : men)
    if (man != rook && FileOf(man) == rook_file) return false;
  return true;
}

bool SquareIsLight(int square) { return (LIGHT_SQUARE_SET & SquareBit(square)) != 0; }

}  // namespace

// Scored from the pawn side's view with the pawn moving up the board, and never negative.
// promotion is the pawn's eighth-rank square.
int RookEndgameRule(int strong_rook, int weak_rook, int strong_king, int weak_king, int pawn) {
  const int promotion = 56 + FileOf(pawn);
  const int men[5] = {strong_rook, weak_rook, strong_king, weak_king, pawn};
  const auto& distance = bitboard_tables.king_distance;
  const int pawn_row = RankOf(pawn);

  if (weak_king == promotion) return 10;

  // h is the file gap between the cut-off king and the pawn, and 0 when there is no cut-off.
  const int h = CutsOff(strong_rook, weak_king, pawn, men) ? std::abs(FileOf(weak_king) - FileOf(pawn)) : 0;
  if (h >= 2) {
    // Strong king on the promotion square, pawn on its seventh rank off the rook files, defending
    // rook on an adjacent file. For example, h = 2 with the strong rook on row 3 gives 350 + 8 =
    // 358.
    if (strong_king == promotion && pawn_row == 6 && FileOf(pawn) >= 1 && FileOf(pawn) <= 6 &&
        std::abs(FileOf(weak_rook) - FileOf(pawn)) == 1)
      return 350 - 8 * std::abs(RankOf(strong_rook) - 3) + 4 * h;
    // For example, a cut of 3 files with the pawn on row 5 or 6 gives 274.
    if (h >= 3 && (pawn_row == 5 || pawn_row == 6)) return 250 + 8 * h;
  }

  const Bitboard front_span = bitboard_tables.passed_pawn_mask[WHITE][pawn];
  // The base score falls with the defending rook's distance to the attacking king and gains 4 per
  // pawn row.
  int score = 15 - distance[weak_rook][strong_king] + 4 * pawn_row;
  // This adds 32 × (h + row) - 147 when the defending king is not in front of the pawn. Row 4 with
  // no cut gives -19.
  if ((front_span & SquareBit(weak_king)) == 0) score += 32 * (h + pawn_row) - 147;
  if (front_span & SquareBit(strong_king)) {
    if (h != 0)
      score += 220;
    else if (pawn_row > RankOf(weak_king))
      score += std::max(220, 32 * (pawn_row - RankOf(weak_king)) + 100);
    else
      score += 60;
  } else if (CutsOff(weak_rook, strong_king, pawn, men)) {
    // The attacking king, cut off by the defending rook, costs 16 plus 8 per file from the pawn.
    score -= 16 + 8 * std::abs(FileOf(strong_king) - FileOf(pawn));
  } else if (pawn_row > RankOf(weak_king)) {
    score += 8 * (pawn_row - RankOf(weak_king));
  }
  // A negative total is clamped to 0.
  return score < 0 ? 0 : score;
}

bool ProbeRookEndgameRule(const Board& board, int& score) {
  const PieceSet& white = board.pieces[WHITE];
  const PieceSet& black = board.pieces[BLACK];
  // The position must have exactly ten material units and exactly one pawn. On false, score is
  // left untouched.
  if (board.material_units != 10 || PopCount(white.pawns | black.pawns) != 1) return false;
  // Ten units are two rooks; the rule needs one on each side.
  if (white.rooks == 0 || black.rooks == 0) return false;
  const int white_rook = LowestSquare(white.rooks), black_rook = LowestSquare(black.rooks);
  if (white.pawns != 0) {
    score = RookEndgameRule(white_rook, black_rook, white.king_square, black.king_square,
                            LowestSquare(white.pawns));
  } else {
    // A Black pawn is mirrored into the White-view rule and the result is negated.
    score = -RookEndgameRule(Mirror(black_rook), Mirror(white_rook), Mirror(black.king_square),
                             Mirror(white.king_square), Mirror(LowestSquare(black.pawns)));
  }
  return true;
}

int BishopPawnsVersusKing(const PieceSet& strong, int weak_king, bool strong_is_black) {
  const int colour = strong_is_black ? BLACK : WHITE;
  int score;
  // This is true unless every pawn is on the a-file or every pawn is on the h-file. Pawns on both
  // rook files also take the 835 base.
  if ((strong.pawns & ~FileMask(0)) != 0 && (strong.pawns & ~FileMask(7)) != 0) {
    score = 835;
  } else {
    // All pawns on one rook file: only the bishop of the corner's colour wins
    // against a king that reaches the corner.
    const int file = (strong.pawns & FileMask(0)) ? 0 : 7;
    // The promotion corner is on rank 8 for White and rank 1 for Black.
    const int corner = strong_is_black ? file : 56 + file;
    const bool bishop_fits = SquareIsLight(corner) ? (strong.bishops & LIGHT_SQUARE_SET) != 0
                                                   : (strong.bishops & DARK_SQUARE_SET) != 0;
    const auto& distance = bitboard_tables.king_distance;
    if (bishop_fits) {
      score = 835;
    } else {
      // A defending king on or next to the corner holds the draw, so the whole score is 0.
      if (distance[weak_king][corner] <= 1) return 0;
      // For example, the weak king 4 from the corner and the strong king 2 from it give 315 + 20 +
      // 10 = 345 before the pawn bonuses.
      score = 315 + WEAKER_KING_CORNER[distance[weak_king][corner]] +
              STRONGER_KING_CORNER[distance[strong.king_square][corner]];
    }
  }
  // Each pawn adds its bonus by relative rank.
  for (Bitboard b = strong.pawns; b != 0;)
    score += BISHOP_PAWN_BONUS[RelativeRank(colour, PopLowestSquare(b))];
  return score;
}

bool ProbeBishopPawnsVersusKing(const Board& board, int& score) {
  const PieceSet& white = board.pieces[WHITE];
  const PieceSet& black = board.pieces[BLACK];
  if (white.pawns != 0 && black.pawns != 0) return false;
  const bool black_strong = white.pawns == 0;
  const PieceSet& strong = black_strong ? black : white;
  const PieceSet& weak = black_strong ? white : black;
  // Both sides without pawns never come here (the mop-up handles them).
  if (board.material_units != 3 || strong.bishops == 0 || strong.pawns == 0) return false;
  const int value = BishopPawnsVersusKing(strong, weak.king_square, black_strong);
  score = black_strong ? -value : value;
  return true;
}

// The side ahead is picked by the score's sign, and its absolute value is scaled. For example, s =
// 200 with one strong pawn gives max(100, 150) = 150.
int Evaluator::ScaleDrawishScore(int score, const Board& board, bool opposite_bishops) {
  const int strong_side = score >= 0 ? WHITE : BLACK;
  const int s = std::abs(score);
  const Bitboard strong_pawns = board.pieces[strong_side].pawns;
  const int n = PopCount(strong_pawns);

  int r;
  if (n <= 8) {
    r = std::max(PAWN_COUNT_SCALE[n] * s / 8, s - 50);
  } else {
    const bool both_wings = (strong_pawns & (FileMask(0) | FileMask(1) | FileMask(2))) &&
                            (strong_pawns & (FileMask(5) | FileMask(6) | FileMask(7)));
    r = both_wings ? s + s / 8 : s;
  }
  if (opposite_bishops) {
    // Opposite bishops keep 6/8, scaled again by weak pawns on the strong bishop's colour when six
    // units remain, but never below r - 250. For example, r = 400 and k = 2 give 187.
    int c = 6 * r / 8;
    if (board.material_units == 6) {
      const Bitboard bishops = board.pieces[strong_side].bishops;
      const Bitboard colour = (bishops & LIGHT_SQUARE_SET) ? LIGHT_SQUARE_SET : DARK_SQUARE_SET;
      const int k = std::min(8, PopCount(board.pieces[strong_side ^ 1].pawns & colour));
      c = OPPOSITE_BISHOP_SCALE[k] * c / 8;
    }
    r = std::max(c, r - 250);
  }
  return strong_side == WHITE ? r : -r;
}
