// Knight placement and mobility.

#include <gtest/gtest.h>

#include "eval/weights.h"
#include "terms_test_fixture.h"
#include "util/byte_pair_list.h"

using terms_test::Halves;
using terms_test::MakeBoard;
using terms_test::Prepare;

namespace {

struct KnightRun {
  ScorePair pair;
  AttackDefence centre;
};

KnightRun Middlegame(const std::string& fen, int side = 0) {
  Evaluator ev;
  const Board board = MakeBoard(fen);
  Prepare(ev, board);
  KnightAttackList list;
  list.Reset();
  const ScorePair pair = ev.EvaluateKnightsMiddlegame(side, board, list);
  return {pair, ev.wings[side].wing[WING_CENTRE]};
}

TEST(TermsKnights, StartPositionKnightScoresTableAndPawnBonusOnly) {
  // b1 alone: table (-20, -25) plus 18 for sixteen pawns.
  Evaluator ev;
  const Board one = MakeBoard("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKB1R w KQkq - 0 1");
  Prepare(ev, one);
  KnightAttackList list;
  list.Reset();
  EXPECT_EQ(Halves(ev.EvaluateKnightsOpening(0, one, list)), std::make_pair(-2, -7));
  EXPECT_EQ(ev.wings[0].wing[WING_QUEEN_SIDE].attack, -7);
  EXPECT_EQ(ev.wings[0].wing[WING_QUEEN_SIDE].defence, 0);

  // Both colours in the full start position, listed in ascending order.
  const Board start = MakeBoard("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  Prepare(ev, start);
  list.Reset();
  EXPECT_EQ(Halves(ev.EvaluateKnightsOpening(0, start, list)), std::make_pair(-4, -14));
  EXPECT_EQ(Halves(ev.EvaluateKnightsOpening(1, start, list)), std::make_pair(-4, -14));
  EXPECT_EQ(list.by_colour[0].count, 2);
  EXPECT_EQ(list.by_colour[0].first_squares[0], 1);
  EXPECT_EQ(list.by_colour[0].first_squares[1], 6);
  EXPECT_EQ(list.by_colour[1].first_squares[0], 57);
  EXPECT_EQ(list.attacks_by_square[1], bitboard_tables.knight_attacks[1]);
  EXPECT_NE(ev.side[0].attacks & SquareBit(18), 0u);  // c3 joins White's attacks
}

TEST(TermsKnights, MiddlegameOutposts) {
  // Knight e5 with no Black pawn able to chase it, defended by d4; the king
  // on e8 is near and on the knight's wing. Openness 15 here.
  // Table (26, 44), pawn bonus -24, openness (0, -5), pawn-defended (2, 2).
  const int base_positional = 26 - 24 + 2, base_attacking = 44 - 24 - 5 + 2;

  // d4 is not passed (c6 stops it): strong outpost, one defender.
  const KnightRun strong = Middlegame("4k3/8/2p5/4N3/3P4/8/8/4K3 w - - 0 1");
  EXPECT_EQ(Halves(strong.pair), std::make_pair(base_positional + 26, base_attacking + 43));
  EXPECT_EQ(strong.centre.attack, 10 + 7);
  EXPECT_EQ(strong.centre.defence, 1 + 4);

  // Defended only by a passed pawn: a deep outpost.
  const KnightRun deep = Middlegame("4k3/p7/8/4N3/3P4/8/8/4K3 w - - 0 1");
  EXPECT_EQ(Halves(deep.pair), std::make_pair(base_positional + 13 + 2, base_attacking + 23 + 10));
  EXPECT_EQ(deep.centre.attack, 10 + 4);
  EXPECT_EQ(deep.centre.defence, 1 + 3);

  // A Black pawn ahead on the e-file spoils the strong outpost.
  const KnightRun blocked = Middlegame("4k3/4p3/2p5/4N3/3P4/8/8/4K3 w - - 0 1");
  EXPECT_EQ(blocked.centre.defence, 1 + 3);
}

TEST(TermsKnights, ChasingPawns) {
  // Knight e5; the d7 pawn can still come to d6 and chase it.
  const KnightRun chased = Middlegame("4k3/3p4/8/4N3/8/8/8/4K3 w - - 0 1");
  // The same pawn stopped by a piece on d6.
  const KnightRun stopped = Middlegame("4k3/3p4/3b4/4N3/8/8/8/4K3 w - - 0 1");
  const int dp = PositionalHalf(stopped.pair) - PositionalHalf(chased.pair);
  const int da = AttackingHalf(stopped.pair) - AttackingHalf(chased.pair);
  // chasers_stopped (3, 10) instead of chased (2, 4); the d6 piece changes nothing else.
  EXPECT_EQ(dp, 3 - 2);
  EXPECT_EQ(da, 10 - 4);
  EXPECT_EQ(stopped.centre.attack - chased.centre.attack, 2);
}

TEST(TermsKnights, FourthRankOutpostIgnoresDefenders) {
  const KnightRun lone = Middlegame("4k3/8/8/8/4N3/8/8/4K3 w - - 0 1");
  const KnightRun defended = Middlegame("4k3/8/8/8/4N3/3P4/8/4K3 w - - 0 1");
  // Only the pawn-defended weight (2, 2) and the pawn-count bonus differ
  // (one more pawn on the board does not change 6 x (n / 2) - 30 for n 0 -> 1).
  EXPECT_EQ(PositionalHalf(defended.pair) - PositionalHalf(lone.pair), 2);
  EXPECT_EQ(AttackingHalf(defended.pair) - AttackingHalf(lone.pair), 2);
  EXPECT_EQ(defended.centre.defence, 1);
}

TEST(TermsKnights, DistantKnightOnAnotherWingLoses) {
  // Knight b4 at king distance 4 from both b8 and f8; only f8 is on another wing.
  const KnightRun same_wing = Middlegame("1k6/8/8/8/1N6/8/8/4K3 w - - 0 1");
  const KnightRun other_wing = Middlegame("5k2/8/8/8/1N6/8/8/4K3 w - - 0 1");
  EXPECT_EQ(PositionalHalf(same_wing.pair) - PositionalHalf(other_wing.pair), 4);
  EXPECT_EQ(AttackingHalf(same_wing.pair) - AttackingHalf(other_wing.pair), 32);
}

TEST(TermsKnights, ExtraKnightsAreListedAndFoundByMobility) {
  Evaluator ev;
  const Board board = MakeBoard("4k3/8/8/8/8/8/8/NN1NK3 w - - 0 1");
  Prepare(ev, board);
  KnightAttackList list;
  list.Reset();
  ev.EvaluateKnightsMiddlegame(0, board, list);
  EXPECT_EQ(list.by_colour[0].count, 3);
  EXPECT_EQ(FindBytePair(list.extra_knights, 2, 0), 3);  // d1

  ev.SnapshotAttacksBeforeQueens();
  ev.wings[0] = WingPressure{};
  // Safe squares: a1 b3 c2 (2), b1 a3 c3 d2 (3), d1 b2 c3 e3 f2 (4).
  const ScorePair mobility = ev.EvaluateKnightMobility(board, list);
  const int expected_positional = 2 + 3 + 4;
  const int expected_attacking = 4 + 6 + 8;
  EXPECT_EQ(Halves(mobility), std::make_pair(expected_positional, expected_attacking));
  EXPECT_EQ(ev.wings[0].wing[WING_CENTRE].attack, 0 + 1 + 2);
}

TEST(TermsKnights, KnightWithoutSafeSquares) {
  // a1 knight: b3 and c2 hold own pawns.
  Evaluator ev;
  const Board board = MakeBoard("4k3/8/8/8/8/1P6/2P5/N3K3 w - - 0 1");
  Prepare(ev, board);
  KnightAttackList list;
  list.Reset();
  ev.EvaluateKnightsMiddlegame(0, board, list);
  ev.SnapshotAttacksBeforeQueens();
  ev.wings[0] = WingPressure{};
  EXPECT_EQ(Halves(ev.EvaluateKnightMobility(board, list)), std::make_pair(-6, -12));
  EXPECT_EQ(ev.wings[0].wing[WING_CENTRE].attack, -6);
  EXPECT_EQ(ev.wings[0].wing[WING_CENTRE].defence, -6);
}

TEST(TermsKnights, SquaresAttackedByEnemyPiecesAreUnsafeUnlessPawnCovered) {
  // Knight a4 reaches b2, c3, c5 and b6; the Black rook on h3 attacks c3.
  const auto mobility = [](const std::string& fen) {
    Evaluator ev;
    const Board board = MakeBoard(fen);
    Prepare(ev, board);
    KnightAttackList list;
    list.Reset();
    ev.EvaluateKnightsMiddlegame(0, board, list);
    ev.EvaluateRooks(1, board);
    ev.SnapshotAttacksBeforeQueens();
    return Halves(ev.EvaluateKnightMobility(board, list));
  };
  EXPECT_EQ(mobility("4k3/8/8/8/N7/7r/8/4K3 w - - 0 1"), std::make_pair(3, 6));
  // A White pawn on d2 covers c3, which counts again.
  EXPECT_EQ(mobility("4k3/8/8/8/N7/7r/3P4/4K3 w - - 0 1"), std::make_pair(4, 8));
  // A Black pawn attacking c3 makes it unsafe whatever covers it.
  EXPECT_EQ(mobility("4k3/8/8/8/Np6/7r/3P4/4K3 w - - 0 1"), std::make_pair(3, 6));
}

}  // namespace
