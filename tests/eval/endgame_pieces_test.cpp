// Endgame piece terms on small fixtures: knight values by pawn count and
// spread, the trapped bishop, rooks on the seventh, queen checks.
#include <gtest/gtest.h>

#include <string>

#include "core/bitboard_tables.h"
#include "core/board.h"
#include "core/core_test_util.h"
#include "eval/endgame_internal.h"
#include "eval/evaluator.h"
#include "terms_test_fixture.h"

using terms_test::MakeBoard;

namespace {

// The endgame drivers' state before the piece terms, with the leading passed
// pawns recorded.
void Prepare(Evaluator& ev, const Board& board) {
  terms_test::PreparePawnAnalysis(ev, board);
  ev.EvaluateEndgamePassedPawns(board);
}

TEST(EndgamePieces, KnightsByPawnCountAndSpread) {
  struct Case {
    const char* fen;
    int score;
  };
  const Case cases[] = {
      // Sixteen pawns: v = 18, d4 square 28, pawns on both wings -12.
      {"4k3/pppppppp/8/8/3N4/8/PPPPPPPP/4K3 w - -", 18 + 28 - 12},
      // One pawn: v = -30; the pawn is on the queenside, d4 is not far.
      {"4k3/8/8/8/3N4/8/P7/4K3 w - -", -30 + 28},
      // Pawns only on the g- and h-files: b3 is in the far zone, e4 is not.
      {"4k3/8/8/8/8/1N6/6PP/4K3 w - -", -24 + 11 - 8},
      {"4k3/8/8/8/4N3/8/6PP/4K3 w - -", -24 + 28},
  };
  for (const Case& c : cases) {
    Evaluator ev;
    const Board board = MakeBoard(c.fen);
    Prepare(ev, board);
    EXPECT_EQ(ev.EvaluateEndgameKnights(board), c.score) << c.fen;
  }
}

TEST(EndgamePieces, TrappedBishop) {
  // h7 shut in by g6 and f7: square 0, no reachable inner square -45,
  // trapped -180, and g6 (a passed pawn held by f7 alone) +16.
  Evaluator ev;
  const Board board = MakeBoard("2k5/5p1B/6p1/8/8/8/8/2K5 w - -");
  Prepare(ev, board);
  EXPECT_EQ(ev.EvaluateEndgameBishops(WHITE, board), 0 - 45 - 180 + 16);
  // Black's mirror.
  Evaluator mirror;
  const Board black = MakeBoard("2k5/8/8/8/8/6P1/5P1b/2K5 w - -");
  Prepare(mirror, black);
  EXPECT_EQ(mirror.EvaluateEndgameBishops(BLACK, black), 0 - 45 - 180 + 16);
}

TEST(EndgamePieces, RooksDoubledOnTheSeventh) {
  // No pawns: v = 85, open files 7 each; the pair counts once (+25 for the
  // lower rook), each rook +50 for the king on the back rank.
  Evaluator ev;
  const Board board = MakeBoard("6k1/RR6/8/8/8/8/8/6K1 w - -");
  Prepare(ev, board);
  EXPECT_EQ(ev.EvaluateEndgameRooks(WHITE, board), 2 * (85 + 7 + 50) + 25);
  Evaluator mirror;
  const Board black = MakeBoard("6k1/8/8/8/8/8/rr6/6K1 b - -");
  Prepare(mirror, black);
  EXPECT_EQ(mirror.EvaluateEndgameRooks(BLACK, black), 2 * (85 + 7 + 50) + 25);
}

TEST(EndgamePieces, RookAttacksFeedTheAttackSet) {
  Evaluator ev;
  const Board board = MakeBoard("6k1/8/8/8/8/8/8/R5K1 w - -");
  Prepare(ev, board);
  const Bitboard before = ev.side[WHITE].attacks;
  ev.EvaluateEndgameRooks(WHITE, board);
  EXPECT_EQ(ev.side[WHITE].attacks & ~before & 0x0101010101010101ull, 0x0101010101010100ull);
}

TEST(EndgamePieces, QueenChecksWhenBehind) {
  // Black leads by two pawns. From d1 the queen checks h8 on a1, d4, d8 and
  // h5; d8 is covered by the Black queen and h5 by the g6 pawn: two safe
  // checks, White to move: +41. Square -2, distances -8 and -22.
  Evaluator ev;
  const Board board = MakeBoard("q6k/p7/6p1/8/8/8/8/3Q3K w - -");
  Prepare(ev, board);
  EXPECT_EQ(ev.EvaluateEndgameQueens(WHITE, board), -2 + 41 - 8 - 22);
}

TEST(EndgamePawnStructure, IsolatedPawnWithABlockerAheadIsFarBlocked) {
  Evaluator ev;
  const Board board = MakeBoard("4k3/8/3p4/8/8/3P4/8/4K3 w - -");
  Prepare(ev, board);
  ev.ComputePawnEndgameScore(board);
  EXPECT_EQ(ev.pawns[WHITE].far_blocked_pawns, SquareBit(19));
  EXPECT_EQ(ev.pawns[BLACK].far_blocked_pawns, SquareBit(43));
  // Symmetric pawns: the structure score cancels out.
  EXPECT_EQ(ev.pawn_endgame_score, 0);
}

// Whole-structure scores of small fixtures whose pawns have no duo,
// protection or backward class, with the wing majorities left out.
TEST(EndgamePawnStructure, FilesAndConnectedPassedPawns) {
  struct Case {
    const char* fen;
    int score;
  };
  const Case cases[] = {
      // e2, e3, e4 isolated on one file, no blocker: squares 3 + 3 + 5, -90.
      {"7k/8/8/8/4P3/4P3/4P3/K7 w - -", 3 + 3 + 5 - 90},
      // Two isolated on a file, no blocker: 3 + 5 - 48.
      {"7k/8/8/8/4P3/4P3/8/K7 w - -", 3 + 5 - 48},
      // Leading passed pawns on a5, b3, c5: a and b pair up (54 x 7 / 8), c
      // does not join a second pair. Squares 6 + 4 + 8.
      {"7k/8/8/P1P5/8/1P6/8/K7 w - -", 6 + 4 + 8 + 54 * 7 / 8},
      // The same for Black, mirrored.
      {"k7/8/1p6/8/p1p5/8/8/7K w - -", -(6 + 4 + 8 + 54 * 7 / 8)},
  };
  for (const Case& c : cases) {
    Evaluator ev;
    const Board board = MakeBoard(c.fen);
    Prepare(ev, board);
    for (int side = 0; side < 2; ++side) {
      const SidePawnInfo& info = ev.pawns[side];
      ASSERT_EQ(info.duo_pawns | info.protected_pawns | info.backward_with_duo | info.backward_pawns, 0u)
          << c.fen;
    }
    ev.wing_majority[0].side = MAJORITY_NONE;
    ev.wing_majority[1].side = MAJORITY_NONE;
    ev.ComputePawnEndgameScore(board);
    EXPECT_EQ(ev.pawn_endgame_score, c.score) << c.fen;
  }
}

TEST(EndgamePawnStructure, PawnDefenders) {
  struct Case {
    const char* fen;
    int score;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/2P5/1P6/4K3 w - -", -4},  // b2 holds c3 and is weak itself
      {"4k3/8/8/8/8/1P6/P7/4K3 w - -", 2},    // a rook-file defender is fine
      {"4k3/8/8/8/8/1PP5/P7/4K3 w - -", 2},   // c3 has no defender, b3 is held by a2
      {"4k3/p7/1p6/8/8/8/8/4K3 w - -", -2},   // Black's mirror
  };
  for (const Case& c : cases) {
    Evaluator ev;
    const Board board = MakeBoard(c.fen);
    Prepare(ev, board);
    ev.pawn_endgame_score = 0;
    ev.ScorePawnDefenders(board);
    EXPECT_EQ(ev.pawn_endgame_score, c.score) << c.fen;
  }
}

TEST(EndgamePawnStructure, WingMajorityAgainstTheKing) {
  struct Case {
    int queenside;
    int kingside;
    const char* fen;
    int score;
  };
  const Case cases[] = {
      {MAJORITY_WHITE, MAJORITY_NONE, "6k1/8/8/8/8/8/8/1K6 w - -", 18},   // Black king away on g8
      {MAJORITY_WHITE, MAJORITY_NONE, "1k6/8/8/8/8/8/8/6K1 w - -", 0},    // Black king in front
      {MAJORITY_NONE, MAJORITY_BLACK, "6k1/8/8/8/8/8/8/1K6 w - -", -18},  // White king on the queenside
      {MAJORITY_WHITE, MAJORITY_BLACK, "6k1/8/8/8/8/8/8/1K6 w - -", 0},
  };
  for (const Case& c : cases) {
    Evaluator ev;
    ev.Clear();
    ev.wing_majority[0].side = c.queenside;
    ev.wing_majority[1].side = c.kingside;
    EXPECT_EQ(ev.WingMajorityKingTerm(MakeBoard(c.fen)), c.score) << c.fen;
  }
  // A four-against-three majority counts 14 even with the king in front.
  Evaluator ev;
  ev.Clear();
  ev.wing_majority[0] = {MAJORITY_WHITE, 4, 3, 0};
  EXPECT_EQ(ev.WingMajorityKingTerm(MakeBoard("1k6/8/8/8/8/8/8/6K1 w - -")), 14);
}

}  // namespace
