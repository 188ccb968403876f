// Endgame rules and placement terms that are plain functions of the board:
// mop-up, the king-bishop-knight corner, the rook and bishop endings, the
// drawish scaling and the king term.
#include <gtest/gtest.h>

#include <string>

#include "core/board.h"
#include "core/core_test_util.h"
#include "eval/endgame_internal.h"
#include "eval/evaluator.h"
#include "eval/position_type.h"
#include "terms_test_fixture.h"

using terms_test::MakeBoard;
using terms_test::Sq;

namespace {

TEST(EndgameRules, KnightBishopCornerFollowsTheBishopColour) {
  struct Case {
    const char* bishop;
    const char* weak_king;
    int score;
  };
  // Strong king on d4: centralisation 44, 1000 + 44 - 4 x distance + corner.
  const Case cases[] = {
      {"c1", "a1", 1000 + 44 - 12 + 120}, {"c1", "h8", 1000 + 44 - 16 + 120},
      {"c1", "a8", 1000 + 44 - 16 - 60},  {"c1", "h1", 1000 + 44 - 16 - 60},
      {"f1", "a8", 1000 + 44 - 16 + 120}, {"f1", "h1", 1000 + 44 - 16 + 120},
      {"f1", "a1", 1000 + 44 - 12 - 60},  {"f1", "h8", 1000 + 44 - 16 - 60},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KnightBishopCornerScore(Sq("d4"), Sq(c.bishop), Sq(c.weak_king)), c.score)
        << c.bishop << " " << c.weak_king;
  // A strong king inside a corner region (g2) costs 100.
  EXPECT_EQ(KnightBishopCornerScore(Sq("g2"), Sq("c1"), Sq("h8")), 1000 - 12 - 24 - 100 + 120);
}

TEST(EndgameRules, MopUpLargeAdvantageAgainstBareKingAndPiece) {
  // K+R against a bare king: 500 + 66 (weak king on the edge) + 2000 - 14
  // (rook distance) - 20 (Manhattan) + 44 (strong king centralised).
  const Board rook = MakeBoard("4k3/8/8/8/3K4/8/8/7R w - -");
  EXPECT_EQ(MopUpLargeAdvantage(rook.pieces[WHITE], rook.pieces[BLACK], rook), 2576);
  EXPECT_EQ(EvaluateMaterialAndMopUp(rook), 2576 + 6);
  const Board rook_black_to_move = MakeBoard("4k3/8/8/8/3K4/8/8/7R b - -");
  EXPECT_EQ(EvaluateMaterialAndMopUp(rook_black_to_move), -2576 + 6);

  // K+Q against K+N: 715 + 66 + 650, the knight (distance 3, undefended)
  // -4 + 6, the queen -14, then -20 + 44.
  const Board queen = MakeBoard("1n2k3/8/8/8/3K4/8/8/3Q4 w - -");
  EXPECT_EQ(MopUpLargeAdvantage(queen.pieces[WHITE], queen.pieces[BLACK], queen), 1443);

  // Opposition on the edge: +40 instead of the weak king's centralisation.
  const Board opposition = MakeBoard("4k3/8/4K3/8/8/8/8/7R w - -");
  EXPECT_EQ(MopUpLargeAdvantage(opposition.pieces[WHITE], opposition.pieces[BLACK], opposition),
            500 + 40 + 2000 - 2 * 7 - 4 * 2 + 24);
}

TEST(EndgameRules, MopUpSmallAdvantageAndBalanced) {
  // King and knight against a centralised king: never below 0.
  const Board knight = MakeBoard("8/8/8/8/3k4/8/8/KN6 w - -");
  EXPECT_EQ(MopUpSmallAdvantage(knight.pieces[WHITE], knight.pieces[BLACK], knight), 0);
  EXPECT_EQ(EvaluateMaterialAndMopUp(knight), 0 + 4);

  // Opposition (e6 against e8) gives 20; the lone knight on b8 adds -4/4 + 6.
  const Board opposition = MakeBoard("1n2k3/8/4K3/8/8/8/8/1N6 w - -");
  EXPECT_EQ(MopUpBalanced(opposition.pieces[WHITE], opposition.pieces[BLACK], opposition), 20 - 1 + 6);
  // The strong king on the edge (c8) is no opposition: -(-44 / 8) = 5.
  const Board edge = MakeBoard("1nK1k3/8/8/8/8/8/8/1N6 w - -");
  EXPECT_EQ(MopUpBalanced(edge.pieces[WHITE], edge.pieces[BLACK], edge), 5 - 1 + 6);
}

TEST(EndgameRules, MaterialAndMopUpChoosesItsTermByTheBalance) {
  // Balance 20 (two bishops against two knights): balanced term, +3.
  const Board balanced = MakeBoard("1n2k1n1/8/8/8/8/8/8/2B1KB2 w - -");
  EXPECT_EQ(EvaluateMaterialAndMopUp(balanced), MaterialAndMopUpBalanced(balanced) + 3);
  const Board balanced_black = MakeBoard("1n2k1n1/8/8/8/8/8/8/2B1KB2 b - -");
  EXPECT_EQ(EvaluateMaterialAndMopUp(balanced_black), -MaterialAndMopUpBalanced(balanced_black) + 3);
  // Balance 30 (three bishops against three knights): small advantage, +4.
  const Board small = MakeBoard("1n2k1n1/8/8/8/8/8/4n3/2B1KBB1 w - -");
  EXPECT_EQ(EvaluateMaterialAndMopUp(small),
            MopUpSmallAdvantage(small.pieces[WHITE], small.pieces[BLACK], small) + 4);
}

TEST(EndgameRules, RookAndPawnAgainstRook) {
  // Weak king on the promotion square.
  EXPECT_EQ(RookEndgameRule(Sq("a1"), Sq("h2"), Sq("c5"), Sq("e8"), Sq("e6")), 10);
  // Strong king on e8, pawn e7, weak king cut off on the a-file by the rook
  // on the d-file, weak rook on the f-file: 350 - 8 x |row - 3| + 4h, h = 4.
  EXPECT_EQ(RookEndgameRule(Sq("d4"), Sq("f1"), Sq("e8"), Sq("a3"), Sq("e7")), 366);
  EXPECT_EQ(RookEndgameRule(Sq("d2"), Sq("f1"), Sq("e8"), Sq("a3"), Sq("e7")), 350);
  // Another man on the rook's file: no cut-off, the general formula runs.
  EXPECT_NE(RookEndgameRule(Sq("d4"), Sq("d1"), Sq("e8"), Sq("a3"), Sq("e7")), 366);
  // Cut off by three files with the pawn on the sixth: 250 + 8h.
  EXPECT_EQ(RookEndgameRule(Sq("e1"), Sq("a1"), Sq("h1"), Sq("b5"), Sq("f6")), 250 + 8 * 4);

  int score = 0;
  ASSERT_TRUE(ProbeRookEndgameRule(MakeBoard("4K3/4P3/8/8/3R4/k7/8/5r2 w - -"), score));
  EXPECT_EQ(score, 366);
  // The same with colours swapped scores the same for Black.
  ASSERT_TRUE(ProbeRookEndgameRule(MakeBoard("5R2/8/K7/3r4/8/8/4p3/4k3 w - -"), score));
  EXPECT_EQ(score, -366);
  EXPECT_FALSE(ProbeRookEndgameRule(MakeBoard("4K3/4P3/8/8/3R4/k7/7p/5r2 w - -"), score));
}

TEST(EndgameRules, BishopAndRookPawnAgainstKing) {
  int score = 0;
  // Light bishop, h-pawn: the king in the h8 corner holds.
  for (const char* fen : {"6k1/8/8/7P/8/8/8/3K1B2 w - -", "7k/8/8/7P/8/8/8/3K1B2 w - -"}) {
    ASSERT_TRUE(ProbeBishopPawnsVersusKing(MakeBoard(fen), score)) << fen;
    EXPECT_EQ(score, 0) << fen;
  }
  // Dark bishop: 835 + the pawn bonus for the fifth rank.
  ASSERT_TRUE(ProbeBishopPawnsVersusKing(MakeBoard("7k/8/8/7P/8/8/8/3KB3 w - -"), score));
  EXPECT_EQ(score, 835 + 62);
  // Wrong bishop, king away from the corner: 315 + 30 - 30 + 62.
  ASSERT_TRUE(ProbeBishopPawnsVersusKing(MakeBoard("8/8/2k5/7P/8/8/8/3K1B2 w - -"), score));
  EXPECT_EQ(score, 377);
  // Black's bishop and a-pawn: the same rule, negated.
  ASSERT_TRUE(ProbeBishopPawnsVersusKing(MakeBoard("3kb3/8/8/8/p7/8/8/K7 w - -"), score));
  EXPECT_EQ(score, 0);
  ASSERT_TRUE(ProbeBishopPawnsVersusKing(MakeBoard("3k1b2/8/8/8/p7/8/8/K7 w - -"), score));
  EXPECT_EQ(score, -(835 + 62));
  // Pawns on two files always win.
  ASSERT_TRUE(ProbeBishopPawnsVersusKing(MakeBoard("7k/8/8/6PP/8/8/8/3K1B2 w - -"), score));
  EXPECT_EQ(score, 835 + 62 + 62);
  // A bishop with no pawn on the board is not this ending (the mop-up or
  // the mating-material cap decides it), whichever side has the bishop.
  EXPECT_FALSE(ProbeBishopPawnsVersusKing(MakeBoard("7k/8/8/8/8/8/8/3K1B2 w - -"), score));
  EXPECT_FALSE(ProbeBishopPawnsVersusKing(MakeBoard("3k1b2/8/8/8/8/8/8/K7 w - -"), score));
  // Reached with a body chosen for the position before its last pawn fell,
  // the lone bishop still cannot score as a win.
  Evaluator ev;
  EXPECT_LE(ev.ExactScore(MakeBoard("7k/8/8/8/8/8/8/3K1B2 w - -"), POSITION_LONE_BISHOP), 0);
}

TEST(EndgameRules, MatingMaterial) {
  struct Case {
    const char* fen;
    bool white_can_mate;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - -", false},   {"4k3/8/8/8/8/8/8/3NK3 w - -", false},
      {"4k3/8/8/8/8/8/8/3BK3 w - -", false},  {"4k3/8/8/8/8/8/8/2NNK3 w - -", false},
      {"4k3/8/8/8/8/8/8/2NBK3 w - -", true},  {"4k3/8/8/8/8/8/8/2BBK3 w - -", true},
      {"4k3/8/8/8/8/8/8/1NNNK3 w - -", true}, {"4k3/8/8/8/8/8/8/3RK3 w - -", true},
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasMatingMaterial(MakeBoard(c.fen).pieces[WHITE]), c.white_can_mate) << c.fen;
}

TEST(EndgameRules, DrawishScaling) {
  Evaluator ev;
  const Board bare = MakeBoard("k7/8/8/8/8/8/8/7K w - -");
  EXPECT_EQ(ev.ScaleDrawishScore(100, bare, false), 50);
  EXPECT_EQ(ev.ScaleDrawishScore(40, bare, false), 10);
  EXPECT_EQ(ev.ScaleDrawishScore(-100, bare, false), -50);
  const Board five = MakeBoard("k7/8/8/8/8/8/PPP2PP1/7K w - -");
  EXPECT_EQ(ev.ScaleDrawishScore(100, five, false), 100);
  const Board six = MakeBoard("k7/8/8/8/8/8/PPP2PPP/7K w - -");
  EXPECT_EQ(ev.ScaleDrawishScore(100, six, false), 112);
  // Black's six pawns scale Black's lead the same way.
  const Board black_six = MakeBoard("k7/ppp2ppp/8/8/8/8/8/7K w - -");
  EXPECT_EQ(ev.ScaleDrawishScore(-100, black_six, false), -112);

  // Pure opposite bishops: 200 -> 150 -> 112 -> x5/8 = 70 with two Black
  // pawns on the dark squares of White's bishop.
  const Board bishops = MakeBoard("2b3k1/p1p5/8/8/8/8/PPP5/2B3K1 w - -");
  EXPECT_EQ(ev.ScaleDrawishScore(200, bishops, true), 70);
  EXPECT_EQ(ev.ScaleDrawishScore(200, bishops, false), 150);
}

TEST(EndgameRules, KingTermForAQueenAgainstABareKing) {
  // White king 2 x 12 (no enemy pieces), Black king the middlegame table (8),
  // and the queen's side gets 100 - (-10) against an unprotected king.
  EXPECT_EQ(EvaluateEndgameKings(MakeBoard("4k3/8/8/8/8/8/8/3QK3 w - -")), 24 - 8 + 110);
}

TEST(EndgameRules, QueenEndingWithSafeCheck) {
  EXPECT_EQ(ScaleQueenEndingWithSafeCheck(-80, false, 0), -15);
  EXPECT_EQ(ScaleQueenEndingWithSafeCheck(-80, true, 0), -25);
  EXPECT_EQ(ScaleQueenEndingWithSafeCheck(-80, false, 2), -30);
}

}  // namespace
