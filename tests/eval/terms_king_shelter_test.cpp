// King shelter, pawn storm and back rank.

#include <gtest/gtest.h>

#include "eval/weights.h"
#include "terms_test_fixture.h"

using terms_test::Halves;
using terms_test::MakeBoard;
using terms_test::Prepare;

namespace {

constexpr int G1 = 6, B1 = 1, D1 = 3, G8 = 62;

TEST(TermsKingShelter, IntactKingsideShelter) {
  Evaluator ev;
  const Board board = MakeBoard("4k3/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1");
  Prepare(ev, board);
  // Wing pressure read by the king: Black's attack, White's defence.
  ev.wings[1].wing[WING_KING_SIDE].attack = 20;
  ev.wings[1].wing[WING_CENTRE].attack = 9;
  ev.wings[0].wing[WING_KING_SIDE].defence = 4;
  ev.wings[0].wing[WING_CENTRE].defence = 6;
  // (6, 2) + 3 x (20, 28) + (6, 12) for no half-open file + (15, 26) intact.
  EXPECT_EQ(Halves(ev.KingShelter(0, board, G1)), std::make_pair(87, 124));
  EXPECT_EQ(ev.king[0].pressure, 20 + 9 / 4 - 6);
  EXPECT_EQ(ev.king[0].cover, 4 + 6 / 2 + 14);
  EXPECT_DOUBLE_EQ(ev.king[0].cover_curve, CoverCurve(ev.king[0].cover));
  EXPECT_DOUBLE_EQ(ev.king[0].pressure_curve, PressureCurve(ev.king[0].pressure));

  // Black's king behind its own intact pawns is the mirror image.
  Evaluator black;
  const Board mirrored = MakeBoard(terms_test::MirrorFen("4k3/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1"));
  Prepare(black, mirrored);
  EXPECT_EQ(Halves(black.KingShelter(1, mirrored, G8)), std::make_pair(87, 124));
}

TEST(TermsKingShelter, ShelterVariants) {
  struct Case {
    const char* fen;
    int square;
    int positional;
    int attacking;
    int cover;
  };
  const Case cases[] = {
      // g-pawn on g3: far pawn (13, 22), one near gap (3, 10), cover + 8.
      {"4k3/5ppp/8/8/8/6P1/5P1P/6K1 w - - 0 1", G1, 6 + 40 + 13 + 6 + 3, 2 + 56 + 22 + 12 + 10, 8},
      // No g-pawn at all: open g-file (12, 14) and cover - 10, the knight-file
      // gap (-20, -30) and cover - 10.
      {"4k3/5ppp/8/8/8/8/5P1P/6K1 w - - 0 1", G1, 6 + 40 - 12 + 6 - 20, 2 + 56 - 14 + 12 - 30, -20},
      // King on e1 pays for the centre; shelter files d, e, f hold pawns.
      {"4k3/3ppp2/8/8/8/8/3PPP2/4K3 w - - 0 1", 4, -55 + 60 + 6 + 15, -80 + 84 + 12 + 26, 14},
      // King on rank 3 skips everything else.
      {"4k3/5ppp/8/8/8/6K1/5PPP/8 w - - 0 1", 22, -120, -200, 0},
      // Corner king h1 with g3 and h2: one gap and an open long diagonal (-4, -6).
      {"4k3/6pp/8/8/8/6P1/7P/7K w - - 0 1", 7, 6 + 13 + 20 + 6 - 4, 2 + 22 + 28 + 12 - 6, -6},
      // g1 behind f3 g2 h2: one gap, the g1-a7 diagonal open (-2, -3).
      {"4k3/5ppp/8/8/8/5P2/6PP/6K1 w - - 0 1", G1, 6 + 40 + 13 + 6 - 2, 2 + 56 + 22 + 12 - 3, -4},
      // f3 g3 h3: three near gaps (-20, -25).
      {"4k3/5ppp/8/8/8/5PPP/8/6K1 w - - 0 1", G1, 6 + 39 + 6 - 20, 2 + 66 + 12 - 25, -16},
      // f3 g2 h3: two gaps with the g-pawn home (-5, -8).
      {"4k3/5ppp/8/8/8/5P1P/6P1/6K1 w - - 0 1", G1, 6 + 20 + 26 + 6 - 5, 2 + 28 + 44 + 12 - 8, -7},
      // No g-pawn beside doubled isolated h-pawns: open file, weak neighbour
      // and the knight-file gap, cover - 30.
      {"4k3/5ppp/8/8/8/7P/5P1P/6K1 w - - 0 1", G1, 6 + 40 + 13 - 12 - 18 + 6 - 20,
       2 + 56 + 22 - 14 - 25 + 12 - 30, -30},
  };
  for (const Case& c : cases) {
    Evaluator ev;
    const Board board = MakeBoard(c.fen);
    Prepare(ev, board);
    EXPECT_EQ(Halves(ev.KingShelter(0, board, c.square)), std::make_pair(c.positional, c.attacking)) << c.fen;
    EXPECT_EQ(ev.king[0].cover, c.cover) << c.fen;
  }
}

TEST(TermsKingShelter, KingOnTheAFileExaminesTwoFiles) {
  // a1 king, no pawns near it: two open shelter files and two near gaps.
  Evaluator ev;
  const Board board = MakeBoard("4k3/8/8/8/8/8/7P/K7 w - - 0 1");
  Prepare(ev, board);
  // (2, 2) queenside home, two open files 2 x -(12, 14), two files without
  // Black pawns -(6, 12), two gaps (-7, -12); the b-file gap makes no
  // knight-file rule because m = 2. Storm: none.
  EXPECT_EQ(Halves(ev.KingShelter(0, board, 0)), std::make_pair(2 - 24 - 6 - 7, 2 - 28 - 12 - 12));
  EXPECT_EQ(ev.king[0].cover, -20 - 9);
}

TEST(TermsKingShelter, PawnStorm) {
  // Black g4 pawn against the g1 king: distance 1 (5, 13), pressure + 7;
  // the first guarded square below it is g3 (covered by f2 and h2), a lever
  // one rank down (3, 8), pressure + 10.
  Evaluator ev;
  const Board board = MakeBoard("4k3/5p1p/8/8/6p1/8/5PPP/6K1 w - - 0 1");
  Prepare(ev, board);
  EXPECT_EQ(Halves(ev.KingShelter(0, board, G1)), std::make_pair(87 - 5 - 3, 124 - 13 - 8));
  EXPECT_EQ(ev.king[0].pressure, -6 + 7 + 10);

  // With a second Black pawn beside it on h4 and a man behind it on g5.
  Evaluator pair;
  const Board board2 = MakeBoard("4k3/5p2/8/6n1/6pp/8/5PPP/6K1 w - - 0 1");
  Prepare(pair, board2);
  // g4: as above plus the pawn pair (5, 16), pressure + 6, and the knight
  // behind it (4, 8), pressure - 2. h4: distance 1 (5, 13), lever from h3
  // (g2 covers h3) one rank down (3, 8).
  EXPECT_EQ(Halves(pair.KingShelter(0, board2, G1)),
            std::make_pair(87 - 5 - 3 - 5 + 4 - 5 - 3, 124 - 13 - 8 - 16 + 8 - 13 - 8));
}

TEST(TermsKingShelter, WithoutCastlingAKingOnTheCFileLeansToTheBFile) {
  Evaluator ev;
  const Board board = MakeBoard("4k3/ppp5/8/8/8/8/PPP5/2K5 w - - 0 1");
  Prepare(ev, board);
  const ScorePair d = ev.KingShelter(0, board, D1);
  const ScorePair b = ev.KingShelter(0, board, B1);
  const KingSafetyInfo after_b = ev.king[0];
  const ScorePair mixed = ev.KingShelterWithoutCastling(0, board, 2);
  EXPECT_EQ(Halves(mixed), std::make_pair((PositionalHalf(d) + 3 * PositionalHalf(b)) / 4,
                                          (AttackingHalf(d) + 3 * AttackingHalf(b)) / 4));
  // The king record is the b-file call's.
  EXPECT_EQ(ev.king[0].cover, after_b.cover);
  EXPECT_EQ(ev.king[0].pressure, after_b.pressure);
}

TEST(TermsKingShelter, BackRank) {
  // An unprotected Black pawn on g2 in front of the g1 king.
  {
    Evaluator ev;
    const Board board = MakeBoard("4k3/8/8/8/8/8/5PpP/6K1 w - - 0 1");
    Prepare(ev, board);
    EXPECT_EQ(Halves(ev.BackRank(0, board)), std::make_pair(200, 240));
    EXPECT_EQ(ev.king[0].pressure, -10);
  }
  // The same pawn protected by h3: nothing.
  {
    Evaluator ev;
    const Board board = MakeBoard("4k3/8/8/8/8/7p/5PpP/6K1 w - - 0 1");
    Prepare(ev, board);
    EXPECT_EQ(ev.BackRank(0, board), 0u);
  }
  // Pawns unmoved and a Black rook on the open back rank's file reach.
  {
    Evaluator ev;
    const Board board = MakeBoard("3rk3/8/8/8/8/8/5PPP/6K1 w - - 0 1");
    Prepare(ev, board);
    ev.EvaluateRooks(1, board);
    EXPECT_EQ(Halves(ev.BackRank(0, board)), std::make_pair(-6, -12));
    EXPECT_EQ(ev.king[0].cover, -6);
  }
  // A king off the corner squares never pays.
  {
    Evaluator ev;
    const Board board = MakeBoard("3rk3/8/8/8/8/8/3PPP2/4K3 w - - 0 1");
    Prepare(ev, board);
    ev.EvaluateRooks(1, board);
    EXPECT_EQ(ev.BackRank(0, board), 0u);
  }
}

}  // namespace
