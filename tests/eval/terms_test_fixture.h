// Helpers of the evaluation tests: boards from FEN, square names, the
// evaluator state the drivers prepare before the piece and pawn terms, and
// mirrored FENs (the core tests' own).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/bitboard_tables.h"
#include "core/board.h"
#include "core/core_test_util.h"
#include "eval/evaluator.h"

namespace terms_test {

inline Board MakeBoard(const std::string& fen) {
  Board board;
  EXPECT_TRUE(core_test::SetFen(board, fen)) << fen;
  return board;
}

// Square index of a name such as "e4".
inline int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// The two halves of a pair, for readable expectations.
inline std::pair<int, int> Halves(ScorePair pair) { return {PositionalHalf(pair), AttackingHalf(pair)}; }

// The pawn state every driver has before its terms, as on a pawn-hash miss:
// cleared, passed pawns found, bishop pairs marked, then the evaluator's own
// preparation.
inline void PreparePawnAnalysis(Evaluator& ev, const Board& board) {
  ev.Clear();
  ev.FindPassedPawns(board);
  ev.MarkBishopPairs(board);
  ev.PrepareTerms(board);
}

// As the opening and middlegame drivers leave it before the piece terms:
// the pawn analysis and the leading passed pawns.
inline void Prepare(Evaluator& ev, const Board& board) {
  PreparePawnAnalysis(ev, board);
  ev.EvaluatePassedPawns();
}

using core_test::MirrorFen;

}  // namespace terms_test
