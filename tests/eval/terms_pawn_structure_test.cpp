// Pawn-structure score and the pawns' wing pressure.

#include <gtest/gtest.h>

#include "terms_test_fixture.h"

using terms_test::Halves;
using terms_test::MakeBoard;
using terms_test::Prepare;

namespace {

constexpr int D4 = 27;

TEST(TermsPawnStructure, IsolatedQueenPawnRestrainedFromC6AndE6) {
  // d4 alone against c6 and e6: open isolated (18, 6), the isolated d-pawn
  // bonus (-8, 12) and its restraint (2, 3).
  Evaluator ev;
  const Board board = MakeBoard("4k3/8/2p1p3/8/3P4/8/8/4K3 w - - 0 1");
  Prepare(ev, board);
  ev.ScoreIsolatedPawn(0, board, D4, ev.DistanceToFileBlocker(0, board, D4));
  EXPECT_EQ(Halves(ev.pawn_score), std::make_pair(-28, 3));
  EXPECT_EQ(ev.pawn_wing_pressure[0][WING_CENTRE].attack, 5);
  EXPECT_EQ(ev.pawn_wing_pressure[0][WING_CENTRE].defence, -14);
  EXPECT_EQ(ev.pawn_wing_pressure[1][WING_CENTRE].defence, 3);

  // Only c6: the attack rises by 6.
  Evaluator c6_only;
  const Board board2 = MakeBoard("4k3/8/2p5/8/3P4/8/8/4K3 w - - 0 1");
  Prepare(c6_only, board2);
  c6_only.ScoreIsolatedPawn(0, board2, D4, 0);
  EXPECT_EQ(c6_only.pawn_wing_pressure[0][WING_CENTRE].attack, 6);
}

TEST(TermsPawnStructure, BlockerDistance) {
  Evaluator ev;
  const Board board = MakeBoard("4k3/8/4p3/8/8/8/4P3/4K3 w - - 0 1");
  Prepare(ev, board);
  EXPECT_EQ(ev.DistanceToFileBlocker(0, board, 12), 4);  // e2 to e6
  EXPECT_EQ(ev.DistanceToFileBlocker(1, board, 44), 4);  // e6 to e2
  EXPECT_EQ(ev.DistanceToFileBlocker(0, board, 11), 0);  // nothing on the d-file
}

// Pawns with a blocker further up their file are marked far-blocked while the
// structure is scored, so the pawn hash keeps them.
TEST(TermsPawnStructure, FarBlockedPawnsFollowTheBlockerDistance) {
  Evaluator ev;
  // e2 faces e6; c3 is protected by b2 and stands ahead of nothing; a2 is free.
  const Board board = MakeBoard("4k3/8/4p3/8/8/2P5/PP2P3/4K3 w - - 0 1");
  Prepare(ev, board);
  ev.ScorePawnStructure(board, PAWN_SQUARE_MIDDLEGAME_FIRST, PAWN_SQUARE_MIDDLEGAME_SECOND);
  EXPECT_EQ(ev.pawns[0].far_blocked_pawns, SquareBit(12));  // e2
  EXPECT_EQ(ev.pawns[1].far_blocked_pawns, SquareBit(44));  // e6
}

TEST(TermsPawnStructure, DoubledAndTripledFiles) {
  struct Case {
    const char* fen;
    int positional;
    int attacking;
  };
  // Only the file rule differs between the cases; compare against the same
  // pawns without the extra file mates.
  const Case cases[] = {
      // Two isolated pawns on the c-file, nothing in front: (50, 30).
      {"4k3/8/8/8/2P5/2P5/8/4K3 w - - 0 1", -50, -30},
      // Two isolated pawns blocked two ranks ahead of the front one: (34, 14).
      {"4k3/8/2p5/8/2P5/2P5/8/4K3 w - - 0 1", -34, -14},
  };
  for (const Case& c : cases) {
    Evaluator ev;
    const Board board = MakeBoard(c.fen);
    Prepare(ev, board);
    uint8_t distance[64] = {};
    for (int i = 0; i < ev.pawns[0].pawn_count; ++i) {
      const int s = ev.pawns[0].pawn_squares[i];
      distance[s] = static_cast<uint8_t>(ev.DistanceToFileBlocker(0, board, s));
    }
    ev.ScoreDoubledPawns(0, board, 2, distance, true);
    EXPECT_EQ(Halves(ev.pawn_score), std::make_pair(c.positional, c.attacking)) << c.fen;
  }
}

TEST(TermsPawnStructure, ConnectedPassedPawnsPairFromTheAFile) {
  // The pairs' only trace on Black's side (which has no pawns) is its
  // defence falling by 5 on the wing of each pair's right-hand file.
  const auto black_defence = [](const char* fen) {
    Evaluator ev;
    const Board board = MakeBoard(fen);
    Prepare(ev, board);
    ev.ScorePawnStructure(board, PAWN_SQUARE_MIDDLEGAME_FIRST, PAWN_SQUARE_MIDDLEGAME_SECOND);
    return std::array<int, 3>{ev.pawn_wing_pressure[1][0].defence, ev.pawn_wing_pressure[1][1].defence,
                              ev.pawn_wing_pressure[1][2].defence};
  };
  // c d e f: pairs c-d (wing of d: centre) and e-f (wing of f: king side).
  EXPECT_EQ(black_defence("4k3/8/8/2PPPP2/8/8/8/4K3 w - - 0 1"), (std::array<int, 3>{0, -5, -5}));
  // a b c: only a-b (wing of b: queen side).
  EXPECT_EQ(black_defence("4k3/8/8/PPP5/8/8/8/4K3 w - - 0 1"), (std::array<int, 3>{-5, 0, 0}));
}

TEST(TermsPawnStructure, ConnectedPassedPairValue) {
  Evaluator ev;
  ev.Clear();
  // Ranks 6 and 5 (board indexes 5 and 4): (44, 50) x 9 / 8.
  ev.ScoreConnectedPassedPair(0, 4, 5, 4);
  EXPECT_EQ(Halves(ev.pawn_score), std::make_pair(44 * 9 / 8, 50 * 9 / 8));
  // Black pawns on d3 and e3 (board index 2: relative 5): same pair subtracted.
  ev.ScoreConnectedPassedPair(1, 4, 2, 2);
  EXPECT_EQ(Halves(ev.pawn_score), std::make_pair(44 * 9 / 8 - 44 * 10 / 8, 50 * 9 / 8 - 50 * 10 / 8));
}

TEST(TermsPawnStructure, UnmovedCentrePawns) {
  Evaluator ev;
  const Board board = MakeBoard("4k3/8/8/8/8/8/3PP3/4K3 w - - 0 1");
  Prepare(ev, board);
  ev.ScoreCentreFormations(board);
  // (8, 20) + (0, 0) + (7, 14) lost; attack 6 + 4 + 5, defence 4 + 2 + 4.
  EXPECT_EQ(Halves(ev.pawn_score), std::make_pair(-15, -34));
  EXPECT_EQ(ev.pawn_wing_pressure[0][WING_CENTRE].attack, -15);
  EXPECT_EQ(ev.pawn_wing_pressure[0][WING_CENTRE].defence, -10);
}

TEST(TermsPawnStructure, CentreFormations) {
  struct Case {
    const char* fen;
    int positional;
    int attacking;
  };
  const Case cases[] = {
      // d4 with c3 and no other pawn on b to e: the lone c-pawn rule only.
      {"4k3/8/8/8/3P4/2P5/8/4K3 w - - 0 1", -6, 2},
      // d4, c3 and e3: d4_c3 (10, 8).
      {"4k3/8/8/8/3P4/2P1P3/8/4K3 w - - 0 1", 10, 8},
      // d4 and c2 against a Black d5: (12, 20) lost.
      {"4k3/8/8/3p4/3P4/8/2P5/4K3 w - - 0 1", -12, -20},
      // e4 with f3 and f2? f2 and f3 both: (0, 8) lost, (3, 4) won.
      {"4k3/8/8/8/4P3/5P2/5P2/4K3 w - - 0 1", 3 - 0, 4 - 8},
  };
  for (const Case& c : cases) {
    Evaluator ev;
    const Board board = MakeBoard(c.fen);
    Prepare(ev, board);
    ev.ScoreCentreFormations(board);
    EXPECT_EQ(Halves(ev.pawn_score), std::make_pair(c.positional, c.attacking)) << c.fen;
  }
}

TEST(TermsPawnStructure, CentreSquares) {
  // d4 attacked by the c3 pawn and never attackable by Black: safe (4, 12).
  Evaluator ev;
  const Board board = MakeBoard("4k3/8/8/8/8/2P5/8/4K3 w - - 0 1");
  Prepare(ev, board);
  ev.ScoreCentreSquare(board, D4);
  EXPECT_EQ(Halves(ev.pawn_score), std::make_pair(4, 12));
  EXPECT_EQ(ev.pawn_wing_pressure[0][WING_CENTRE].attack, 6);

  // e4 attacked by d3 and by f5 scores nothing; e5 is attacked by neither
  // but reachable only by White (d3 advancing to d4): potential (2, 1).
  Evaluator both;
  const Board board2 = MakeBoard("4k3/8/8/5p2/8/3P4/8/4K3 w - - 0 1");
  Prepare(both, board2);
  both.ScoreCentreSquare(board2, 28);  // e4
  EXPECT_EQ(both.pawn_score, 0u);
  both.ScoreCentreSquare(board2, 36);  // e5
  EXPECT_EQ(Halves(both.pawn_score), std::make_pair(2, 1));
  EXPECT_EQ(both.pawn_wing_pressure[0][WING_CENTRE].defence, 2);
}

TEST(TermsPawnStructure, WholeScoreOfPassedPawns) {
  // d5 and e5, passed and side by side: tables (42, 56), the connected pair
  // (32, 35) x 10 / 8 = (40, 43) and more pawns on the d- and e-files (2, 2);
  // leading passed pawns get no duo bonus.
  Evaluator duo;
  const Board board = MakeBoard("4k3/8/8/3PP3/8/8/8/4K3 w - - 0 1");
  Prepare(duo, board);
  duo.ScorePawnStructure(board, PAWN_SQUARE_MIDDLEGAME_FIRST, PAWN_SQUARE_MIDDLEGAME_SECOND);
  EXPECT_EQ(Halves(duo.pawn_score), std::make_pair(84, 101));

  // An isolated passed a5 pawn still pays the isolated penalty (18, 6) and
  // gives White a queenside majority (18, 10); its table value is (-13, -21).
  Evaluator with_a;
  const Board board2 = MakeBoard("4k3/8/8/P2PP3/8/8/8/4K3 w - - 0 1");
  Prepare(with_a, board2);
  with_a.ScorePawnStructure(board2, PAWN_SQUARE_MIDDLEGAME_FIRST, PAWN_SQUARE_MIDDLEGAME_SECOND);
  EXPECT_EQ(Halves(with_a.pawn_score), std::make_pair(84 - 13 - 18 + 18, 101 - 21 - 6 + 10));
  EXPECT_EQ(with_a.pawn_wing_pressure[0][WING_QUEEN_SIDE].defence, -4);
  EXPECT_EQ(with_a.pawn_wing_pressure[0][WING_QUEEN_SIDE].attack, 2);

  // Black's mirror image scores the negated pair and its own pressure.
  Evaluator black;
  const Board mirrored = MakeBoard(terms_test::MirrorFen("4k3/8/8/P2PP3/8/8/8/4K3 w - - 0 1"));
  Prepare(black, mirrored);
  black.ScorePawnStructure(mirrored, PAWN_SQUARE_MIDDLEGAME_FIRST, PAWN_SQUARE_MIDDLEGAME_SECOND);
  EXPECT_EQ(Halves(black.pawn_score), std::make_pair(-(84 - 13), -(101 - 17)));
  EXPECT_EQ(black.pawn_wing_pressure[1][WING_QUEEN_SIDE].defence, -4);
}

TEST(TermsPawnStructure, BackwardPawns) {
  // e2, backward through its step square, nothing ahead on the file.
  Evaluator low;
  const Board board = MakeBoard("4k3/8/8/3p1p2/8/8/4P3/4K3 w - - 0 1");
  Prepare(low, board);
  low.ScoreBackwardPawn(0, 12, 0);
  EXPECT_EQ(Halves(low.pawn_score), std::make_pair(-15, -12));
  EXPECT_EQ(low.pawn_wing_pressure[0][WING_CENTRE].attack, -3);
  EXPECT_EQ(low.pawn_wing_pressure[0][WING_CENTRE].defence, -8);

  // The c3 d3 duo is backward only with its duo: (10, 5) each, defence - 3
  // each and no attack loss.
  Evaluator duo;
  const Board board2 = MakeBoard("4k3/8/8/1pppp3/8/2PP4/8/4K3 w - - 0 1");
  Prepare(duo, board2);
  duo.ScoreBackwardPawn(0, 18, 0);
  duo.ScoreBackwardPawn(0, 19, 0);
  EXPECT_EQ(Halves(duo.pawn_score), std::make_pair(-20, -10));
  EXPECT_EQ(duo.pawn_wing_pressure[0][WING_CENTRE].attack, 0);
  EXPECT_EQ(duo.pawn_wing_pressure[0][WING_CENTRE].defence, -6);
}

TEST(TermsPawnStructure, ChainBases) {
  struct Case {
    const char* fen;
    int positional;
    int attacking;
    int queen_side_defence;
    int centre_defence;
  };
  const Case cases[] = {
      // d4 rests on a loose c3: (8, 2) lost.
      {"4k3/8/8/8/3P4/2P5/8/4K3 w - - 0 1", -8, -2, 0, -2},
      // b2 supports c3, which is then a supported base (3, 0); b2 itself is loose.
      {"4k3/8/8/8/3P4/2P5/1P6/4K3 w - - 0 1", 3 - 8, -2, -2, 1},
      // A base on the a-file counts as supported.
      {"4k3/8/8/8/1P6/P7/8/4K3 w - - 0 1", 3, 0, 1, 0},
  };
  for (const Case& c : cases) {
    Evaluator ev;
    const Board board = MakeBoard(c.fen);
    Prepare(ev, board);
    ev.ScorePawnChains(board);
    EXPECT_EQ(Halves(ev.pawn_score), std::make_pair(c.positional, c.attacking)) << c.fen;
    EXPECT_EQ(ev.pawn_wing_pressure[0][WING_QUEEN_SIDE].defence, c.queen_side_defence) << c.fen;
    EXPECT_EQ(ev.pawn_wing_pressure[0][WING_CENTRE].defence, c.centre_defence) << c.fen;
  }
}

TEST(TermsPawnStructure, WingMajorityPawns) {
  // a3 b4 against a7: the bonus (18, 10), then a3 (0, 2) and b4 (0, 6),
  // both free to advance: attack + 2 + 1 + 2.
  {
    Evaluator ev;
    const Board board = MakeBoard("4k3/p7/8/8/1P6/P7/8/4K3 w - - 0 1");
    Prepare(ev, board);
    ASSERT_EQ(ev.wing_majority[0].side, MAJORITY_WHITE);
    ev.ScoreWingMajorities(board);
    EXPECT_EQ(Halves(ev.pawn_score), std::make_pair(18, 18));
    EXPECT_EQ(ev.pawn_wing_pressure[0][WING_QUEEN_SIDE].attack, 5);
  }
  // a3 b4 c3 against a7 b5: every majority pawn is stuck (b4 rammed, a3
  // and c3 backward): (2, 7), attack - 4 and Black's defence + 3 each.
  {
    Evaluator ev;
    const Board board = MakeBoard("4k3/p7/8/1p6/1P6/P1P5/8/4K3 w - - 0 1");
    Prepare(ev, board);
    ASSERT_EQ(ev.wing_majority[0].side, MAJORITY_WHITE);
    ev.ScoreWingMajorities(board);
    EXPECT_EQ(Halves(ev.pawn_score), std::make_pair(18 - 6, 10 + 2 + 6 + 2 - 21));
    EXPECT_EQ(ev.pawn_wing_pressure[0][WING_QUEEN_SIDE].attack, 2 - 12);
    EXPECT_EQ(ev.pawn_wing_pressure[1][WING_QUEEN_SIDE].defence, 9);
  }
}

}  // namespace
