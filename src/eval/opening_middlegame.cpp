#include <cstdlib>

#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/position_type.h"
#include "eval/terms_internal.h"

using eval_terms::FileMask;

namespace {

constexpr int OPENING_LAZY_MARGIN = 286;
constexpr int MIDDLEGAME_LAZY_MARGIN = 276;

// Eighths by file a..h: passed pawns on the b and g files are hardest to stop.
constexpr int PASSED_PAWN_FILE_FACTOR[8] = {7, 8, 7, 5, 5, 7, 8, 7};

// Material phase: 0.0 with 35 or more points on the larger side (queen
// counted 10, plus 3 while a queen is on the board), rising to 1.0 as the
// material comes off towards 22.
double MaterialPhase(const Board& board) {
  int measure = eval_terms::PhaseMeasure(board);
  if (measure > 35) return 0.0;
  // Only these two bodies read the curve, and their positions measure 22 or
  // more; a caller passing another board's type still stays in the table.
  if (measure < 22) measure = 22;
  return phase_curve.entry[measure - 22];
}

// Which side of the bound one half puts the estimate on: -1 below, +1 at
// or above, 0 too close to tell.
int LazyVerdict(int estimate, int bound, int margin) {
  if (std::abs(bound - estimate) < margin) return 0;
  return estimate < bound ? -1 : 1;
}

struct MiddlegameForm {
  int position_type;
  bool middlegame;
  int margin;
  const int8_t* pawn_table_positional;
  const int8_t* pawn_table_attacking;
};

// The most advanced passed pawn of each file, the only one that counts.
Bitboard LeadingPassedPawns(int colour, Bitboard passed) {
  Bitboard leaders = 0;
  while (passed != 0) {
    const int square = eval_terms::MostAdvanced(colour, passed);
    leaders |= SquareBit(square);
    passed &= ~FileMask(FileOf(square));
  }
  return leaders;
}

// The leading passed pawns' score, White's less Black's.
ScorePair LeadingPassedPawnScore(const Bitboard (&leaders)[2]) {
  ScoreAccumulator score;
  for (int colour = WHITE; colour <= BLACK; ++colour) {
    for (Bitboard b = leaders[colour]; b != 0;) {
      const int square = PopLowestSquare(b);
      const int file = FileOf(square);
      const ScorePair w = evaluation_weights.PASSED_PAWN_RANK[eval_terms::RelativeRank(colour, square)];
      score.AddFor(colour, PositionalHalf(w) * PASSED_PAWN_FILE_FACTOR[file] / 8,
                   AttackingHalf(w) * PASSED_PAWN_FILE_FACTOR[file] / 8);
    }
  }
  return score.Packed();
}

}  // namespace

void Evaluator::MarkLeadingPassedPawns(const Bitboard (&leaders)[2]) {
  for (int colour = WHITE; colour <= BLACK; ++colour) {
    pawns[colour].leading_passed |= leaders[colour];
    for (Bitboard b = leaders[colour]; b != 0;) {
      const int square = PopLowestSquare(b);
      pawns[colour].leading_passed_rank[FileOf(square)] = static_cast<uint16_t>(RankOf(square));
    }
  }
}

ScorePair Evaluator::EvaluatePassedPawns() {
  const Bitboard leaders[2] = {LeadingPassedPawns(WHITE, pawns[WHITE].passed),
                               LeadingPassedPawns(BLACK, pawns[BLACK].passed)};
  MarkLeadingPassedPawns(leaders);
  return LeadingPassedPawnScore(leaders);
}

// On a pawn-hash hit the structure score and the pawns' wing pressure were
// restored, so the square tables are not read.
ScorePair Evaluator::EvaluatePawnStructure(const Board& board, const int8_t* positional_table,
                                           const int8_t* attacking_table) {
  if (!restored_from_pawn_hash) ScorePawnStructure(board, positional_table, attacking_table);
  // The pawns' wing pressure goes in before the piece terms run.
  ScoreAccumulator score(AddPawnWingPressure());
  score.Add(ScorePawnsWithPieces(board));
  return score.Packed();
}

namespace {

// The shared body of the opening and middlegame evaluations. Both halves
// are accumulated side by side and blended at the end; the material balance
// is added after the blend.
int EvaluateWithPairs(Evaluator& ev, const Board& board, int bound, bool& lazy, const MiddlegameForm& form) {
  const int m = board.State().material;
  const int m_white = board.side_to_move == WHITE ? m : -m;
  const bool white_to_move = board.side_to_move == WHITE;
  const PieceSet& white = board.pieces[WHITE];
  const PieceSet& black = board.pieces[BLACK];

  // 1-2. The cheap part: passed pawns, imbalance and bishop pairs. All of
  // it is read off the board, so a lazy answer costs no pawn state.
  const Bitboard leading_passed[2] = {
      LeadingPassedPawns(WHITE, eval_terms::PassedPawnSet(WHITE, white.pawns, black.pawns)),
      LeadingPassedPawns(BLACK, eval_terms::PassedPawnSet(BLACK, black.pawns, white.pawns))};
  const bool bishop_pair[2] = {HasBishopPair(white.bishops), HasBishopPair(black.bishops)};
  ScoreAccumulator score;
  score.Add(LeadingPassedPawnScore(leading_passed));
  score.Add(MaterialImbalance(board));
  if (bishop_pair[WHITE]) score.Add(evaluation_weights.bishop_pair_bonus);
  if (bishop_pair[BLACK]) score.Subtract(evaluation_weights.bishop_pair_bonus);

  // 3. Lazy exit when both halves put the estimate far on the same side.
  const int positional_estimate =
      white_to_move ? m_white + score.Positional() : -(m_white + score.Positional());
  const int attacking_estimate = white_to_move ? m_white + score.Attacking() : -(m_white + score.Attacking());
  const int positional_verdict = LazyVerdict(positional_estimate, bound, form.margin);
  if (positional_verdict != 0 && positional_verdict == LazyVerdict(attacking_estimate, bound, form.margin)) {
    lazy = true;
    ev.restored_from_pawn_hash = false;  // the pawn hash was not asked
    return positional_verdict < 0 ? bound - 1 : bound;
  }

  // 4-7. Fresh state, the pawn state from the pawn hash or the pawn lists,
  // the marks the cheap part left out, the phase, then pawn lists, files,
  // king zones and the pawn classes.
  ev.Clear();
  ev.PreparePawns(board, form.position_type);
  for (int c = WHITE; c <= BLACK; ++c) ev.side[c].bishop_pair = bishop_pair[c];
  ev.MarkLeadingPassedPawns(leading_passed);
  ev.phase = MaterialPhase(board);
  ev.PrepareTerms(board);

  // 8-9. Pawn structure.
  KnightAttackList knights;
  knights.Reset();
  score.Add(ev.EvaluatePawnStructure(board, form.pawn_table_positional, form.pawn_table_attacking));

  // 10. Minor pieces and rooks, each only for a side that has them.
  if (white.knights)
    score.Add(form.middlegame ? ev.EvaluateKnightsMiddlegame(WHITE, board, knights)
                              : ev.EvaluateKnightsOpening(WHITE, board, knights));
  if (black.knights)
    score.Subtract(form.middlegame ? ev.EvaluateKnightsMiddlegame(BLACK, board, knights)
                                   : ev.EvaluateKnightsOpening(BLACK, board, knights));
  if (white.bishops) score.Add(ev.EvaluateBishops(WHITE, board));
  if (black.bishops) score.Subtract(ev.EvaluateBishops(BLACK, board));
  if (white.rooks) score.Add(ev.EvaluateRooks(WHITE, board));
  if (black.rooks) score.Subtract(ev.EvaluateRooks(BLACK, board));

  // 11-12. Queens; the knight mobility later needs the attacks without them.
  ev.SnapshotAttacksBeforeQueens();
  if (white.queens)
    score.Add(form.middlegame ? ev.EvaluateQueensMiddlegame(WHITE, board)
                              : ev.EvaluateQueensOpening(WHITE, board));
  if (black.queens)
    score.Subtract(form.middlegame ? ev.EvaluateQueensMiddlegame(BLACK, board)
                                   : ev.EvaluateQueensOpening(BLACK, board));

  // 13. Whole-board terms.
  score.Add(form.middlegame ? ev.EvaluateDevelopment(board) : ev.EvaluateOpeningDevelopment(board));
  score.Add(ev.EvaluateControl(board));
  if (form.middlegame) score.Add(ev.PhaseScaledImbalance(board));
  score.Add(ev.EvaluateKingSafety(board));
  score.Add(ev.EvaluateKnightMobility(board, knights));
  score.Add(ev.EvaluatePawnLeadUnderPressure(board));

  // 14. Blend, turn to the side to move, add the material.
  int result = ev.BlendScore(score.Packed(), form.middlegame ? 1 : 0, board);
  if (!white_to_move) result = -result;
  return result + m;
}

}  // namespace

int Evaluator::EvaluateOpening(const Board& board, int bound, bool& lazy) {
  const MiddlegameForm form{POSITION_OPENING, false, OPENING_LAZY_MARGIN, PAWN_SQUARE_OPENING_FIRST,
                            PAWN_SQUARE_OPENING_SECOND};
  return EvaluateWithPairs(*this, board, bound, lazy, form);
}

int Evaluator::EvaluateMiddlegame(const Board& board, int bound, bool& lazy) {
  const MiddlegameForm form{POSITION_MIDDLEGAME, true, MIDDLEGAME_LAZY_MARGIN, PAWN_SQUARE_MIDDLEGAME_FIRST,
                            PAWN_SQUARE_MIDDLEGAME_SECOND};
  return EvaluateWithPairs(*this, board, bound, lazy, form);
}
