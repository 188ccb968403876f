#include <algorithm>
#include <bit>
#include <cmath>

#include "core/bitboard_tables.h"
#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/terms_internal.h"

using namespace eval_terms;

namespace {

constexpr uint16_t NO_SINGLE_OPEN_FILE = 0xFFFF;

}  // namespace

void Evaluator::MarkBishopPairs(const Board& board) {
  for (int c = 0; c < 2; ++c) side[c].bishop_pair = HasBishopPair(board.pieces[c].bishops);
}

void Evaluator::FindPawnlessFiles(const Board& board) {
  for (int c = 0; c < 2; ++c) {
    const unsigned pawnless = ~FilesOccupied(board.pieces[c].pawns) & ALL_FILES;
    pawnless_files[c] = static_cast<uint16_t>(pawnless);
    pawnless_file_count[c] = static_cast<uint16_t>(pawnless_file_count[c] + SET_SIZE_OF_BYTE[pawnless]);
  }
  const unsigned open_files = pawnless_files[WHITE] & pawnless_files[BLACK];
  single_open_file = SET_SIZE_OF_BYTE[open_files] == 1 ? static_cast<uint16_t>(std::countr_zero(open_files))
                                                       : NO_SINGLE_OPEN_FILE;
}

void Evaluator::InitKingZones(const Board& board) {
  for (int c = 0; c < 2; ++c) {
    const int king_square = board.pieces[c].king_square;
    side[c].king_wing = static_cast<uint32_t>(KING_WING_OF_FILE[FileOf(king_square)]);
    side[c].attacks = bitboard_tables.king_attacks[king_square];
  }
}

// A lead in piece units, or minor pieces traded for pawns or for a rook or
// queen, is worth more (or, for a lone extra minor without pawns, less)
// than the material balance says.
ScorePair MaterialImbalance(const Board& board) {
  const PieceSet& white = board.pieces[WHITE];
  const PieceSet& black = board.pieces[BLACK];
  const int m = white.minor_units - black.minor_units;
  const int major = white.major_units - black.major_units;
  const int e = 5 * major + m;
  const EvaluationWeights& w = evaluation_weights;
  if (e >= 4) return w.imbalance_lead_white;
  if (e <= -4) return w.imbalance_lead_black;
  if (m == 3 && major == 0) return white.pawns ? w.imbalance_minor_white : w.imbalance_minor_pawnless_white;
  if (m == -3 && major == 0) return black.pawns ? w.imbalance_minor_black : w.imbalance_minor_pawnless_black;
  if (m == 6 && major == -1) return w.imbalance_two_minors_white;
  if (m == -6 && major == 1) return w.imbalance_two_minors_black;
  if (m == 9 && major == -2) return w.imbalance_three_minors_white;
  if (m == -9 && major == 2) return w.imbalance_three_minors_black;
  return 0;
}

// The middlegame's small corrections and half the material balance count
// for more as the material comes off (phase grows towards 1.0).
ScorePair Evaluator::PhaseScaledImbalance(const Board& board) {
  int b = std::clamp(static_cast<int>(board.State().material), -150, 150);
  if (board.side_to_move == BLACK) b = -b;
  phase_scaled_score = static_cast<int16_t>(phase_scaled_score + b / 2);
  const double x = phase_scaled_score * phase;
  const int v = static_cast<int>(x >= 0 ? x + 0.5 : x - 0.5);
  return MakeScorePair(v, v / 8);
}
