// Bishops: fianchetto, mobility, hemmed and trapped bishops, the pair.

#include <gtest/gtest.h>

#include "terms_test_fixture.h"

using terms_test::Halves;
using terms_test::MakeBoard;
using terms_test::Prepare;

namespace {

struct BishopRun {
  ScorePair pair;
  WingPressure wings;
  int16_t phase_scaled_score;
};

BishopRun Bishops(const std::string& fen, int side = 0) {
  Evaluator ev;
  const Board board = MakeBoard(fen);
  Prepare(ev, board);
  const ScorePair pair = ev.EvaluateBishops(side, board);
  return {pair, ev.wings[side], ev.phase_scaled_score};
}

TEST(TermsBishops, FianchettoWithEmptyLongDiagonal) {
  // g2 bishop behind f2 g3 h2. Table (20, 22); unopposed (8, 10); empty
  // diagonal (24, 24); mobility over f3 e4 d5 c6 b7 and g2 itself (m = 6,
  // two centre and two ring squares, c6 b7 a8 far): (1, 9).
  const BishopRun run = Bishops("4k3/8/8/8/8/6P1/5PBP/6K1 w - - 0 1");
  EXPECT_EQ(Halves(run.pair), std::make_pair(20 + 8 + 24 + 1, 22 + 10 + 24 + 9));
  EXPECT_EQ(run.wings.wing[WING_KING_SIDE].defence, 5);
  EXPECT_EQ(run.wings.wing[WING_QUEEN_SIDE].attack, 6);
  EXPECT_EQ(run.wings.wing[WING_CENTRE].attack, 0);

  // Black's mirror image scores the same for Black.
  const BishopRun black = Bishops(terms_test::MirrorFen("4k3/8/8/8/8/6P1/5PBP/6K1 w - - 0 1"), 1);
  EXPECT_EQ(black.pair, run.pair);
  EXPECT_EQ(black.wings.wing[WING_KING_SIDE].defence, 5);
}

TEST(TermsBishops, FianchettoFirstPawnOnTheDiagonal) {
  const BishopRun empty = Bishops("4k3/8/8/8/8/6P1/5PBP/6K1 w - - 0 1");
  // An own pawn on d5 (rank index 4): one pawn (8, 8) and first-pawn index
  // 3 (8, 8) replace the empty diagonal's (24, 24); v = 2 keeps the bishop
  // well placed with defence +3 and attack +1 on the far wing.
  const BishopRun own_d5 = Bishops("4k3/8/8/3P4/8/6P1/5PBP/6K1 w - - 0 1");
  EXPECT_EQ(own_d5.wings.wing[WING_KING_SIDE].defence, 3);
  EXPECT_EQ(own_d5.wings.wing[WING_QUEEN_SIDE].attack, 1);
  // Mobility loses d5 (centre), c6 (ring, far), b7 and a8 (far):
  // empty j 2, i 2, f 3, m 6 -> (1, 9); own_d5 j 1, i 1, f 0, m 3 -> (-7, -14).
  EXPECT_EQ(PositionalHalf(own_d5.pair) - PositionalHalf(empty.pair), (8 + 8 - 24) + (-7 - 1));
  EXPECT_EQ(AttackingHalf(own_d5.pair) - AttackingHalf(empty.pair), (8 + 8 - 24) + (-14 - 9));
}

TEST(TermsBishops, PawnOnThePawnSquareLeavesOnlyFrontTestAndXray) {
  // h1 bishop behind a g2 pawn, no pawn on g3: front-square penalty only.
  const BishopRun run = Bishops("4k3/8/8/8/8/8/6P1/6KB w - - 0 1");
  EXPECT_EQ(run.wings.wing[WING_KING_SIDE].defence, -2);
  EXPECT_EQ(run.wings.wing[WING_QUEEN_SIDE].attack, 0);
  // Table (-8, -12), front pawn missing (-6, -4), mobility m = 0: (-24, -38).
  EXPECT_EQ(Halves(run.pair), std::make_pair(-8 - 6 - 24, -12 - 4 - 38));
}

TEST(TermsBishops, XrayThroughOwnPieceOnTheLongDiagonal) {
  // b2 bishop, own knight on d4: the view through the knight adds e5, f6,
  // g7 and h8, so mobility counts b2 c3 d4 e5 f6 g7 (m 6, j 2, i 2; f6 g7
  // h8 far).
  const BishopRun run = Bishops("4k3/8/8/8/3N4/8/1B6/4K3 w - - 0 1");
  const int table_p = 20, table_a = 22;
  const int front_p = -6, front_a = -4;         // no pawn on b3
  const int unopposed_p = 8, unopposed_a = 10;  // no Black dark bishop
  const int diagonal_p = 24, diagonal_a = 24;   // no pawn on the diagonal
  const int mob_p = 2 + 1 + 0 + (6 - 8), mob_a = 8 + 4 + 3 + (12 - 18);
  EXPECT_EQ(Halves(run.pair), std::make_pair(table_p + front_p + unopposed_p + diagonal_p + mob_p,
                                             table_a + front_a + unopposed_a + diagonal_a + mob_a));
}

TEST(TermsBishops, HemmedInByOwnFixedCentrePawn) {
  // Light a2 bishop with m = 0 (b3 own pawn); the e4 pawn is stopped by a
  // Black knight on e5 in the first position and free in the second.
  const BishopRun hemmed = Bishops("6k1/8/8/4n3/4P3/1P6/B7/6K1 w - - 0 1");
  const BishopRun free = Bishops("6k1/3n4/8/8/4P3/1P6/B7/6K1 w - - 0 1");
  // (30, 37) for the hemmed bishop with m = 0, then (15, 17) without pair or knights.
  EXPECT_EQ(PositionalHalf(free.pair) - PositionalHalf(hemmed.pair), 45);
  EXPECT_EQ(AttackingHalf(free.pair) - AttackingHalf(hemmed.pair), 54);
  EXPECT_EQ(hemmed.wings.wing[WING_CENTRE].attack - free.wings.wing[WING_CENTRE].attack, -8 - 4);
  EXPECT_EQ(hemmed.wings.wing[WING_CENTRE].defence - free.wings.wing[WING_CENTRE].defence, -6 - 4);
  EXPECT_EQ(hemmed.phase_scaled_score, -5);
  EXPECT_EQ(free.phase_scaled_score, 0);
}

TEST(TermsBishops, TrappedOnH7) {
  const BishopRun protected_pawn = Bishops("k7/5p1B/6p1/8/8/8/8/K7 w - - 0 1");
  const BishopRun loose_pawn = Bishops("k7/7B/5pp1/8/8/8/8/K7 w - - 0 1");
  // (180, 180) against (110, 110); the protected g6 pawn on the bishop's
  // colour also costs 2 in the attacking half.
  EXPECT_EQ(PositionalHalf(loose_pawn.pair) - PositionalHalf(protected_pawn.pair), 70);
  EXPECT_EQ(AttackingHalf(loose_pawn.pair) - AttackingHalf(protected_pawn.pair), 72);
  // Black's a2 bishop behind White's b3 pawn is the mirror case.
  const BishopRun black = Bishops(terms_test::MirrorFen("k7/5p1B/6p1/8/8/8/8/K7 w - - 0 1"), 1);
  EXPECT_EQ(black.pair, protected_pawn.pair);
}

TEST(TermsBishops, OwnSquareCountsTowardMobility) {
  // d3 bishop boxed in by pawns on c2, e2, c4, e4: m = 1 (d3 itself, a ring
  // square). Table (16, 24) and mobility (-16, -32 + 2).
  const BishopRun run = Bishops("4k3/8/8/8/2p1p3/3B4/2P1P3/4K3 w - - 0 1");
  EXPECT_EQ(Halves(run.pair), std::make_pair(0, -6));
}

TEST(TermsBishops, PairAndColourOfEnemyPawns) {
  Evaluator ev;
  const Board board = MakeBoard("4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1");
  Prepare(ev, board);
  ASSERT_TRUE(ev.side[0].bishop_pair);
  EXPECT_EQ(ev.openness, 15);
  ev.EvaluateBishops(0, board);
  EXPECT_EQ(ev.phase_scaled_score, 10);
  EXPECT_EQ(ev.wings[0].wing[WING_CENTRE].attack, 15 / 4);
  EXPECT_EQ(ev.wings[0].wing[WING_CENTRE].defence, 15 / 8);

  // A lone light bishop on a8 pays 2 for a protected Black pawn on its
  // colour (f5, protected by g6) but not on the other (g5, protected by h6).
  const BishopRun light = Bishops("B3k3/8/6p1/5p2/8/8/8/4K3 w - - 0 1");
  const BishopRun dark = Bishops("B3k3/8/7p/6p1/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(PositionalHalf(light.pair), PositionalHalf(dark.pair));
  EXPECT_EQ(AttackingHalf(dark.pair) - AttackingHalf(light.pair), 2);
  EXPECT_EQ(light.phase_scaled_score, 0);
}

TEST(TermsBishops, BishopsBehindOwnMen) {
  struct Case {
    const char* fen;
    int positional;
    int attacking;
    int centre_attack;
  };
  const Case cases[] = {
      // c1 behind an e3 pawn: table (-8, -4), mobility b2 d2 (-10, -30), (6, 20).
      {"4k3/8/8/8/8/4P3/8/2B1K3 w - - 0 1", -8 - 10 - 6, -4 - 30 - 20, -5},
      // c1 behind a knight on d2 (which still counts for mobility): (8, 18).
      {"4k3/8/8/8/8/8/3N4/2B1K3 w - - 0 1", -8 - 10 - 8, -4 - 30 - 18, -3},
      // e3 in front of its own d4 pawn: table (16, 24), mobility f4 g5 d2 f2
      // e3 (m 5, two ring squares) (-2, -4), (3, 6).
      {"4k3/8/8/8/3P4/4B3/8/4K3 w - - 0 1", 16 - 2 - 3, 24 - 4 - 6, -2},
  };
  for (const Case& c : cases) {
    const BishopRun run = Bishops(c.fen);
    EXPECT_EQ(Halves(run.pair), std::make_pair(c.positional, c.attacking)) << c.fen;
    EXPECT_EQ(run.wings.wing[WING_CENTRE].attack, c.centre_attack) << c.fen;
  }
}

}  // namespace
