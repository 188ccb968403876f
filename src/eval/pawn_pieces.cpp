// Pawn terms that depend on where the kings and pieces stand, so the pawn
// hash cannot keep them: a wing majority against the enemy king, centre
// pawns shut in by pieces, the isolated queen's pawn by material and
// support, and each leading passed pawn with its rooks and blockader.

#include "core/attacks.h"
#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"
#include "eval/weights.h"

using namespace eval_terms;

namespace {

// Eighths of the blockade weight by the type of the man in front of a
// passed pawn: a pawn blocks for free, a king is a perfect blockader.
constexpr int PASSED_BLOCKER_FACTOR[7] = {0, 0, 8, 7, 6, 4, 10};

ScorePair IsolatedQueenPawnMaterial(int material_units) {
  if (material_units >= 59) return evaluation_weights.iqp_full_material;
  if (material_units >= 49) return evaluation_weights.iqp_much_material;
  if (material_units >= 39) return 0;
  if (material_units >= 29) return evaluation_weights.iqp_little_material;
  return evaluation_weights.iqp_endgame_material;
}

}  // namespace

ScorePair Evaluator::ScorePawnsWithPieces(const Board& board) {
  ScoreAccumulator sum;
  sum.Add(ScoreMajorityAgainstKing(board));
  sum.Add(ScoreBlockedCentrePawns(board));
  sum.Add(ScoreIsolatedQueenPawn(board));
  for (int colour = 0; colour < 2; ++colour)
    for (Bitboard leaders = pawns[colour].leading_passed; leaders != 0;) {
      const int square = PopLowestSquare(leaders);
      sum.AddFor(colour, ScorePassedPawnSupport(colour, board, FileOf(square), square));
    }
  return sum.Packed();
}

// A majority on the half of the board away from the enemy king makes a
// passed pawn the king cannot stop.
ScorePair Evaluator::ScoreMajorityAgainstKing(const Board& board) {
  ScoreAccumulator sum;
  for (int i = 0; i < 2; ++i) {
    const WingMajority& m = wing_majority[i];
    if (m.side != MAJORITY_WHITE && m.side != MAJORITY_BLACK) continue;
    const int c = m.side == MAJORITY_WHITE ? 0 : 1;
    const int enemy_king_half = FileOf(board.pieces[OtherSide(c)].king_square) <= 3 ? 0 : 1;
    const int sign = c == 0 ? 1 : -1;
    if (enemy_king_half != i) {
      sum.AddFor(c, evaluation_weights.majority_away_from_king);
      wings[c].wing[i].attack += 2;
      phase_scaled_score += 12 * sign;
    } else if (m.majority_files == 4 && m.minority_pawns == 3) {
      sum.AddFor(c, evaluation_weights.majority_four_three);
      wings[c].wing[i].attack += 5;
      phase_scaled_score += 20 * sign;
    }
  }
  return sum.Packed();
}

ScorePair Evaluator::ScoreBlockedCentrePawns(const Board& board) {
  ScoreAccumulator sum;
  const Bitboard white_d4_black_d5 = SquareBit(D4) | SquareBit(D5);
  const bool closed_centre = ((board.pieces[0].pawns & SquareBit(D4)) |
                              (board.pieces[1].pawns & SquareBit(D5))) == white_d4_black_d5;
  for (int c = 0; c < 2; ++c) {
    const PieceSet& own = board.pieces[c];
    AttackDefence& centre = wings[c].wing[WING_CENTRE];
    const auto at = [&](int white_square) { return Relative(c, white_square); };

    for (const int pawn_square : {D2, E2}) {
      if (Has(own.pawns, at(pawn_square)) && Has(board.occupied, at(pawn_square + 8))) {
        sum.AddFor(OtherSide(c), evaluation_weights.centre_pawn_blocked_by_piece);
        centre.attack -= 6;
        centre.defence -= 4;
      }
    }
    const Bitboard own_pieces = own.all & ~own.pawns;
    if (Has(own.pawns, at(C2)) && Has(own_pieces, at(C3))) {
      if (closed_centre) {
        sum.AddFor(OtherSide(c), evaluation_weights.c_pawn_blocked_in_closed_centre);
        centre.attack -= 4;
      } else {
        sum.AddFor(OtherSide(c), evaluation_weights.c_pawn_blocked_by_piece);
        centre.attack -= 2;
      }
    }
  }
  return sum.Packed();
}

// The isolated queen's pawn: strong with much material and pieces behind it,
// a weakness as the material comes off.
ScorePair Evaluator::ScoreIsolatedQueenPawn(const Board& board) {
  const int squares[2] = {D4, D5};
  bool has_iqp[2];
  for (int c = 0; c < 2; ++c)
    has_iqp[c] = Has(pawns[c].isolated_pawns, squares[c]) && !Has(pawns[c].doubled_pawns, squares[c]);

  if (has_iqp[0] && has_iqp[1]) {
    wings[0].wing[WING_CENTRE].defence -= 6;
    wings[1].wing[WING_CENTRE].defence -= 6;
    return 0;
  }
  for (int c = 0; c < 2; ++c) {
    if (!has_iqp[c]) continue;
    const PieceSet& own = board.pieces[c];
    AttackDefence& centre = wings[c].wing[WING_CENTRE];
    ScoreAccumulator sum;
    sum.AddFor(c, IsolatedQueenPawnMaterial(board.material_units));
    const Bitboard pawn_colour =
        (SquareBit(squares[c]) & DARK_SQUARE_SET) ? DARK_SQUARE_SET : LIGHT_SQUARE_SET;
    if (own.bishops & pawn_colour) {
      if (DiagonalAttacks(squares[c], board) & own.bishops) {
        sum.AddFor(c, evaluation_weights.iqp_bishop_defends);
        centre.defence += 2;
      } else {
        sum.AddFor(c, evaluation_weights.iqp_bishop_elsewhere);
        centre.defence += 1;
      }
    }
    const Bitboard behind = RelativeSet(c, SquareBit(3) | SquareBit(D2) | SquareBit(D3));
    if (own.rooks & behind) {
      sum.AddFor(c, evaluation_weights.iqp_rook_behind);
      centre.defence += 2;
    }
    return sum.Packed();
  }
  return 0;
}

// A leading passed pawn with the rooks on its file and the man in front of
// it; the side's own view.
ScorePair Evaluator::ScorePassedPawnSupport(int side_index, const Board& board, int file, int square) {
  const int c = side_index;
  const int enemy = OtherSide(c);
  const int wing = KING_WING_OF_FILE[file];
  const Bitboard file_mask = FileMask(file);
  const Bitboard behind =
      c == 0 ? file_mask & (SquareBit(square) - 1) : file_mask & ~(SquareBit(square) * 2 - 1);
  ScoreAccumulator sum;

  if (board.pieces[c].rooks & behind) sum.Add(evaluation_weights.rook_behind_passed);
  const Bitboard enemy_rooks = board.pieces[enemy].rooks & file_mask;
  if (enemy_rooks)
    sum.Subtract((enemy_rooks & behind) ? evaluation_weights.enemy_rook_behind_passed
                                        : evaluation_weights.enemy_rook_before_passed);

  const int front = square + Ahead(c);
  const int rank = RelativeRank(c, square);
  if (board.pieces[enemy].all & SquareBit(front)) {
    const int blocker = board.squares[front] < 0 ? -board.squares[front] : board.squares[front];
    const int factor = PASSED_BLOCKER_FACTOR[blocker];
    const ScorePair blockade = evaluation_weights.passed_blocked_by_rank[rank];
    sum.Add(-(PositionalHalf(blockade) * factor / 8), -(AttackingHalf(blockade) * factor / 8));
    wings[enemy].wing[wing].defence += 2;
  } else if ((board.occupied & SquareBit(front)) == 0 && rank >= 4) {
    sum.Add(evaluation_weights.passed_path_free);
    wings[c].wing[wing].attack += 1;
  }
  return sum.Packed();
}
