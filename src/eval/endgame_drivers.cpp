// The endgame bodies of the bound test. Unlike the opening and middlegame
// drivers they keep one score, not two halves, and they know when a side
// can no longer win. Each first builds a cheap estimate and leaves lazily
// when it lies far from the bound.
#include <algorithm>
#include <cstdlib>

#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "core/board.h"
#include "eval/endgame_internal.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"

using namespace eval_terms;

namespace {

constexpr int ENDGAME_LAZY_MARGIN = 701;
constexpr int PAWN_ENDGAME_LAZY_MARGIN = 3001;
constexpr int ENDGAME_BISHOP_PAIR = 55;

// Winning-chances codes.
constexpr int BOTH_MAY_WIN = 0;
constexpr int BLACK_CANNOT_WIN = 1;
constexpr int WHITE_CANNOT_WIN = 2;

// By the relative row of a side's most advanced passed pawn.
constexpr int QUEEN_ENDGAME_PASSED_RANK[8] = {-127, -50, -52, -30, 10, 75, 160, 0};
constexpr int QUEEN_ENDGAME_NO_PASSED = -45;
// Rank 8 first as written; symmetric, so Black's mirrored read is the same.
constexpr int8_t QUEEN_ENDGAME_SQUARES[64] = {
    -14, -9, -8, -8, -8, -8, -9, -14,  //
    -9,  -6, -3, -1, -1, -3, -6, -9,   //
    -8,  -3, 6,  10, 10, 6,  -3, -8,   //
    -8,  -1, 10, 14, 14, 10, -1, -8,   //
    -8,  -1, 10, 14, 14, 10, -1, -8,   //
    -8,  -3, 6,  10, 10, 6,  -3, -8,   //
    -9,  -6, -3, -1, -1, -3, -6, -9,   //
    -14, -9, -8, -8, -8, -8, -9, -14,
};

int WhiteView(const Board& board, int mover_score) {
  return board.side_to_move == WHITE ? mover_score : -mover_score;
}
int MoverView(const Board& board, int white_score) { return WhiteView(board, white_score); }

int WinningChances(const Board& board) {
  if (!HasMatingMaterial(board.pieces[WHITE])) return WHITE_CANNOT_WIN;
  if (!HasMatingMaterial(board.pieces[BLACK])) return BLACK_CANNOT_WIN;
  return BOTH_MAY_WIN;
}

int WinningChancesByPawns(const Board& board) {
  if (board.pieces[WHITE].pawns == 0) return WHITE_CANNOT_WIN;
  if (board.pieces[BLACK].pawns == 0) return BLACK_CANNOT_WIN;
  return BOTH_MAY_WIN;
}

// A side that cannot win scores at most the draw score.
int CapByChances(int white_score, int chances, int draw_score) {
  if (chances == WHITE_CANNOT_WIN) return std::min(white_score, draw_score);
  if (chances == BLACK_CANNOT_WIN) return std::max(white_score, draw_score);
  return white_score;
}

// The lazy exit: true when the estimate settles the bound test by itself.
bool LazyExit(int estimate_mover, int bound, int margin, bool& lazy, int& result) {
  if (std::abs(bound - estimate_mover) < margin) return false;
  lazy = true;
  result = estimate_mover < bound ? bound - 1 : bound;
  return true;
}

int QueenEndgamePassedTerm(int colour, Bitboard passed) {
  if (passed == 0) return QUEEN_ENDGAME_NO_PASSED;
  const int pawn = MostAdvanced(colour, passed);
  return QUEEN_ENDGAME_PASSED_RANK[RelativeRank(colour, pawn)];
}

// Queen attacks of every queen of a set.
Bitboard QueenAttacks(const PieceSet& set, const Board& board) {
  Bitboard attacks = 0;
  for (Bitboard b = set.queens; b != 0;) attacks |= LineAttacks(PopLowestSquare(b), board);
  return attacks;
}

// Squares attacked by the pawns of `colour`.
Bitboard PawnAttacksOf(int colour, const Board& board) {
  Bitboard attacks = 0;
  for (Bitboard b = board.pieces[colour].pawns; b != 0;)
    attacks |= bitboard_tables.pawn_attacks[colour][PopLowestSquare(b)];
  return attacks;
}

// A lone rook pawn the rooks look at from both sides is hard to keep.
int RookPawnExposure(const Evaluator& e, const Board& board) {
  int score = 0;
  for (int s = WHITE; s <= BLACK; ++s) {
    const PieceSet& own = board.pieces[s];
    const PieceSet& other = board.pieces[s ^ 1];
    const Bitboard candidates =
        own.pawns & ~e.pawns[s].protected_pawns & ~bitboard_tables.king_attacks[own.king_square];
    for (Bitboard b = candidates; b != 0;) {
      const Bitboard lines = StraightAttacks(PopLowestSquare(b), board);
      if ((lines & own.rooks) && (lines & other.rooks)) score += s == WHITE ? -30 : 30;
    }
  }
  return score;
}

}  // namespace

int ScaleQueenEndingWithSafeCheck(int total, bool queen_guards_king, int shelter_pawns) {
  const int v = total * (queen_guards_king ? 5 : 3) / 8;
  return shelter_pawns > 0 ? v * (shelter_pawns + 6) / 8 : v * 4 / 8;
}

int Evaluator::EvaluateEndgame(const Board& board, int bound, bool& lazy) {
  const int material = board.State().material;
  const int white_material = WhiteView(board, material);
  const int draw_score = settings->draw_score;

  // 1. King, bishop and pawns against a bare king is settled by its rule;
  // the pawn analysis does not run, so nothing of it is kept.
  int rule;
  if (ProbeBishopPawnsVersusKing(board, rule)) return MoverView(board, rule);

  // 2-3. The cheap terms that make up the estimate.
  MarkBishopPairs(board);
  int follow_up = 0;
  int s = EvaluateEndgamePassedPawns(board);
  s += PositionalHalf(MaterialImbalance(board));
  s += EvaluateUnstoppablePawns(board, follow_up);
  if (side[WHITE].bishop_pair) s += ENDGAME_BISHOP_PAIR;
  if (side[BLACK].bishop_pair) s -= ENDGAME_BISHOP_PAIR;

  // 4-6. Estimate and lazy exit.
  const int chances = WinningChances(board);
  const int estimate = CapByChances(white_material + s, chances, draw_score);
  int result;
  if (LazyExit(MoverView(board, estimate), bound, ENDGAME_LAZY_MARGIN, lazy, result)) return result;

  // 7. Pawn analysis.
  PrepareTerms(board);

  // 8-13. Pawn structure and the piece terms, in the order their attack
  // sets are needed.
  int t = s + EvaluateEndgamePawns(board);
  t += EvaluateEndgameKnights(board);
  bool opposite_bishops = false;
  t += EvaluateBothBishops(board, opposite_bishops);
  if (board.pieces[WHITE].rooks) t += EvaluateEndgameRooks(WHITE, board);
  if (board.pieces[BLACK].rooks) t -= EvaluateEndgameRooks(BLACK, board);
  SnapshotAttacksBeforeQueens();
  if (board.pieces[WHITE].queens) t += EvaluateEndgameQueens(WHITE, board);
  if (board.pieces[BLACK].queens) t -= EvaluateEndgameQueens(BLACK, board);
  t += EvaluateEndgameKings(board);

  // 14. A pawn race against a side without pieces.
  if (follow_up == 1) t += EvaluateControlledRace(WHITE, board);
  if (follow_up == 2) t += EvaluateControlledRace(BLACK, board);

  // 15-17. Drawish scaling near material equality, then the caps.
  int v = white_material + t;
  if (std::abs(material) <= 499) v = ScaleDrawishScore(v, board, opposite_bishops);
  v = CapByChances(v, chances, draw_score);
  return MoverView(board, v);
}

int Evaluator::EvaluateRookEndgame(const Board& board, int bound, bool& lazy) {
  // Rook and pawn against rook is settled by its rule (nothing of the pawn
  // analysis runs, so nothing of it is kept).
  int rule;
  if (ProbeRookEndgameRule(board, rule)) return MoverView(board, rule);

  const int r = EvaluateEndgame(board, bound, lazy);
  if (lazy) return r;
  return r + MoverView(board, RookPawnExposure(*this, board));
}

int Evaluator::EvaluateQueenEndgame(const Board& board, int bound, bool& lazy) {
  const int r = EvaluateEndgame(board, bound, lazy);
  if (lazy) return r;
  const int material = board.State().material;
  const int u = r - material / 2 + 24;

  const PieceSet& white = board.pieces[WHITE];
  const PieceSet& black = board.pieces[BLACK];
  int q = 0;
  if (white.queens) q += QUEEN_ENDGAME_SQUARES[LowestSquare(white.queens) ^ 56] / 2;
  if (black.queens) q -= QUEEN_ENDGAME_SQUARES[LowestSquare(black.queens)] / 2;
  q += QueenEndgamePassedTerm(WHITE, pawns[WHITE].passed);
  q -= QueenEndgamePassedTerm(BLACK, pawns[BLACK].passed);
  const int total = u + MoverView(board, q);
  if (total >= 0) return total;

  // The side to move stands worse; a safe queen check keeps it alive.
  const int x = board.side_to_move == WHITE ? WHITE : BLACK;
  const int y = x ^ 1;
  const PieceSet& worse = board.pieces[x];
  const PieceSet& better = board.pieces[y];
  const Bitboard better_queen_attacks = QueenAttacks(better, board);
  const Bitboard guarded =
      PawnAttacksOf(y, board) | better_queen_attacks | bitboard_tables.king_attacks[better.king_square];
  const Bitboard checks = QueenAttacks(worse, board) & LineAttacks(better.king_square, board) & ~guarded;
  if (checks == 0) return total;

  const Bitboard king_ring = bitboard_tables.king_attacks[better.king_square] | SquareBit(better.king_square);
  const int shelter =
      PopCount(better.pawns & bitboard_tables.king_attacks[better.king_square] & INNER_SQUARES);
  return ScaleQueenEndingWithSafeCheck(total, (better_queen_attacks & king_ring) != 0, shelter);
}

int Evaluator::EvaluateDoubleStepsAndWidePassers(const Board& board) const {
  int t = 0;
  const Bitboard white_path = pawns[WHITE].free_path;
  const Bitboard black_path = pawns[BLACK].free_path;
  for (Bitboard b = board.pieces[WHITE].pawns & RankMask(1); b != 0;) {
    const int p = PopLowestSquare(b);
    if ((white_path & SquareBit(p + 8)) && (white_path & SquareBit(p + 16))) t += 16;
  }
  for (Bitboard b = board.pieces[BLACK].pawns & RankMask(6); b != 0;) {
    const int p = PopLowestSquare(b);
    if ((black_path & SquareBit(p - 8)) && (black_path & SquareBit(p - 16))) t -= 16;
  }
  const Bitboard queenside_rook_files = FileMask(0) | FileMask(1);
  const Bitboard kingside_rook_files = FileMask(6) | FileMask(7);
  const auto on_both_wings = [&](Bitboard passed) {
    return (passed & queenside_rook_files) != 0 && (passed & kingside_rook_files) != 0;
  };
  if (on_both_wings(pawns[WHITE].passed)) t += 60;
  if (on_both_wings(pawns[BLACK].passed)) t -= 60;
  return t;
}

int Evaluator::EvaluatePawnEndgame(const Board& board, int bound, bool& lazy) {
  const int material = board.State().material;
  const int white_material = WhiteView(board, material);

  // 1-4. Estimate from the passed pawns and the races; lazy exit. The races
  // read the leading passed pawns recorded by the first term, so the two
  // calls are sequenced.
  int s = 3 * EvaluateEndgamePassedPawns(board);
  s += EvaluatePawnRaces(board);
  const int chances = WinningChancesByPawns(board);
  const int estimate = CapByChances(white_material + s, chances, settings->draw_score);
  int result;
  if (LazyExit(MoverView(board, estimate), bound, PAWN_ENDGAME_LAZY_MARGIN, lazy, result)) return result;

  // 5. Pawn analysis.
  PrepareTerms(board);

  // 6-8. Structure, pawns still able to use the double step, and passed
  // pawns on both wings.
  int t = s + 3 * EvaluateEndgamePawns(board);
  t += EvaluateDoubleStepsAndWidePassers(board);

  // 9. King regions around the leading passed pawns.
  Bitboard white_region = 0, black_region = 0;
  FillKingRegions(board, pawns[WHITE].leading_passed, pawns[BLACK].leading_passed, white_region,
                  black_region);
  t += ThreeTimesCountDifference(white_region, black_region);

  // 10. The final score is not capped; only the estimate was.
  return MoverView(board, 3 * white_material + t);
}
