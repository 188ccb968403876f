// Rook and queen terms.

#include <gtest/gtest.h>

#include "terms_test_fixture.h"

using terms_test::Halves;
using terms_test::MakeBoard;
using terms_test::Prepare;

namespace {

struct HeavyRun {
  ScorePair pair;
  WingPressure own;
  WingPressure enemy;
  int16_t phase_scaled_score;
};

HeavyRun Rooks(const std::string& fen, int side = 0) {
  Evaluator ev;
  const Board board = MakeBoard(fen);
  Prepare(ev, board);
  const ScorePair pair = ev.EvaluateRooks(side, board);
  return {pair, ev.wings[side], ev.wings[1 - side], ev.phase_scaled_score};
}

HeavyRun Queens(const std::string& fen, bool middlegame, int side = 0) {
  Evaluator ev;
  const Board board = MakeBoard(fen);
  Prepare(ev, board);
  ev.SnapshotAttacksBeforeQueens();
  const ScorePair pair =
      middlegame ? ev.EvaluateQueensMiddlegame(side, board) : ev.EvaluateQueensOpening(side, board);
  return {pair, ev.wings[side], ev.wings[1 - side], ev.phase_scaled_score};
}

TEST(TermsRooks, BaseValueFollowsThePawnsLeft) {
  // No pawns: a1 rook sees the whole open a-file: mobility (4, 10), base
  // (75, 45), open file with no Black rook (7, 15).
  const HeavyRun open = Rooks("7k/8/8/8/8/8/8/R3K3 w - - 0 1");
  EXPECT_EQ(Halves(open.pair), std::make_pair(4 + 75 + 7, 10 + 45 + 15));
  EXPECT_EQ(open.phase_scaled_score, 24);
  EXPECT_EQ(open.own.wing[WING_QUEEN_SIDE].attack, 6);
  EXPECT_EQ(open.own.wing[WING_QUEEN_SIDE].defence, 3);

  // All sixteen pawns (start position): base (-21, -51); each rook sees
  // one square (-4, -10), sits behind a low pawn (6, 14) and is shut in by
  // its knight (2, 6); castling rights spare the trapped-rook test.
  const HeavyRun start = Rooks("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const int one_p = -4 - 21 - 6 - 2, one_a = -10 - 51 - 14 - 6;
  EXPECT_EQ(Halves(start.pair), std::make_pair(2 * one_p, 2 * one_a));
  EXPECT_EQ(start.own.wing[WING_QUEEN_SIDE].attack, -9);
  EXPECT_EQ(start.own.wing[WING_KING_SIDE].attack, -9);
  EXPECT_EQ(start.phase_scaled_score, 48);
}

TEST(TermsRooks, TrappedInTheCornerBesideTheKing) {
  // a1 rook, own pawn a2, king b1, no castling: behind a low pawn, shut in,
  // trapped. Mobility (-4, -10) and base (75, 45) for one pawn.
  const HeavyRun run = Rooks("k7/8/8/8/8/8/P7/RK6 w - - 0 1");
  EXPECT_EQ(Halves(run.pair), std::make_pair(-4 + 75 - 6 - 2 - 50, -10 + 45 - 14 - 6 - 70));
  EXPECT_EQ(run.own.wing[WING_QUEEN_SIDE].attack, -4 - 5 - 8);
  EXPECT_EQ(run.own.wing[WING_QUEEN_SIDE].defence, -5);

  // The rook that can swing to a pawnless file along its first rank is not
  // shut in and gets the switch bonus instead (king on g1, rook a1, pawn a2).
  const HeavyRun swing = Rooks("k7/8/8/8/8/8/P7/R5K1 w - - 0 1");
  EXPECT_EQ(Halves(swing.pair), std::make_pair(-4 + 75 - 6 + 6, -10 + 45 - 14 + 12));
  EXPECT_EQ(swing.own.wing[WING_QUEEN_SIDE].attack, 0);
}

TEST(TermsRooks, OpenFilesContestedAndUncontested) {
  struct Case {
    const char* fen;
    int positional;
    int attacking;
  };
  // Rook d1, king h1, no pawns on d: (4, 10) mobility when it sees d2-d8.
  // A pawn on a2 keeps every other file from being the only open one.
  const Case cases[] = {
      // Uncontested open file among several: (7, 15).
      {"k7/8/8/8/8/8/P6P/3R3K w - - 0 1", 7, 15},
      // Opposed by a Black rook on d8: contested (16, 25); sees d2-d8 (7 squares).
      {"k2r4/8/8/8/8/8/P6P/3R3K w - - 0 1", 16, 25},
  };
  for (const Case& c : cases) {
    const HeavyRun run = Rooks(c.fen);
    const int pawns = 2;
    const int base = (5 - pawns / 2) * 12;
    EXPECT_EQ(Halves(run.pair), std::make_pair(4 + base + 15 + c.positional, 10 + base - 15 + c.attacking))
        << c.fen;
  }

  // The only open file: two rooks doubled on it with no Black rook both
  // count as uncontested (35, 36).
  Evaluator ev;
  const Board board = MakeBoard("k7/pppp1ppp/8/8/8/8/PPPP1PPP/4R1KR w - - 0 1");
  Prepare(ev, board);
  EXPECT_EQ(ev.single_open_file, 4);
  const Board doubled = MakeBoard("k7/pppp1ppp/8/8/8/4R3/PPPP1PPP/4R1K1 w - - 0 1");
  Evaluator ev2;
  Prepare(ev2, doubled);
  ev2.EvaluateRooks(0, doubled);
  // Each rook: single open file uncontested, attack + 8 and defence + 8 on
  // the centre wing, plus the connection (defence + 2).
  EXPECT_EQ(ev2.wings[0].wing[WING_CENTRE].attack, 16);
  EXPECT_EQ(ev2.wings[0].wing[WING_CENTRE].defence, 16 + 2);
}

TEST(TermsRooks, ScanOrderIsAscendingForBothColours) {
  // White rooks c5, c7, f7 with the Black king on e8: c5 connects with c7
  // (8, 12), c7 with f7 on the seventh (15, 28). Mirrored for Black (c4, c2,
  // f2 against e1), c2 is scanned first and meets f2 on its seventh rank,
  // and c4, scanned last, has no later rook: the plain connection is missing.
  const std::string fen = "4k3/2R2R2/8/2R5/8/8/8/K7 w - - 0 1";
  const HeavyRun white = Rooks(fen, 0);
  const HeavyRun black = Rooks(terms_test::MirrorFen(fen), 1);
  EXPECT_EQ(PositionalHalf(white.pair) - PositionalHalf(black.pair), 8);
  EXPECT_EQ(AttackingHalf(white.pair) - AttackingHalf(black.pair), 12);
  EXPECT_EQ(white.own.wing[WING_CENTRE].defence - black.own.wing[WING_CENTRE].defence, 2);
  EXPECT_EQ(white.own.wing[WING_CENTRE].attack, black.own.wing[WING_CENTRE].attack);
}

TEST(TermsRooks, DoubledBehindQueenCountsSquaresBeyondIt) {
  // Rook d1 behind a queen on d3: the file view runs d2 d3 and on to d8.
  const HeavyRun behind_queen = Rooks("k7/8/8/8/8/3Q4/8/3R2K1 w - - 0 1");
  const HeavyRun alone = Rooks("k7/8/8/8/8/8/8/3R2K1 w - - 0 1");
  EXPECT_EQ(behind_queen.pair, alone.pair);
}

TEST(TermsRooks, EnemyQueenAndKingFiles) {
  // Rook d1 on the Black king's file (d8, behind a knight): (15, 38) and
  // + 13 on the king's wing; beside it (e8): (12, 33) and + 11. A Black queen
  // on the d-file lowers Black's defence on the rook's wing by 9.
  const HeavyRun king_file = Rooks("3k4/3n4/8/8/8/8/P7/3R2K1 w - - 0 1");
  const HeavyRun next_file = Rooks("4k3/3n4/8/8/8/8/P7/3R2K1 w - - 0 1");
  EXPECT_EQ(PositionalHalf(king_file.pair) - PositionalHalf(next_file.pair), 15 - 12);
  EXPECT_EQ(AttackingHalf(king_file.pair) - AttackingHalf(next_file.pair), 38 - 33);
  EXPECT_EQ(king_file.own.wing[WING_CENTRE].attack - next_file.own.wing[WING_CENTRE].attack, 13 - 11);

  const HeavyRun queen_file = Rooks("k7/3q4/8/8/8/8/P7/3R2K1 w - - 0 1");
  EXPECT_EQ(queen_file.enemy.wing[WING_CENTRE].defence, -9);
}

TEST(TermsQueens, DevelopmentAndRetreatSquares) {
  // d1: only its table value in the opening.
  EXPECT_EQ(Halves(Queens("4k3/8/8/8/8/8/8/3QK3 w - - 0 1", false).pair), std::make_pair(4, 4));
  // d3 with safe squares reaching rank 1: table (1, 2) less the early
  // sortie (5, 2).
  const HeavyRun d3 = Queens("4k3/8/8/8/8/3Q4/8/4K3 w - - 0 1", false);
  EXPECT_EQ(Halves(d3.pair), std::make_pair(1 - 5, 2 - 2));
  EXPECT_EQ(d3.own.wing[WING_CENTRE].attack, 6 + 10);
}

TEST(TermsQueens, RetreatSquaresBeyondTheSecondRank) {
  struct Case {
    const char* fen;
    int positional;
    int attacking;
    int centre_attack;
    int wing_defence;  // queen side, the a-file queen's wing
  };
  // Opening table, less the early sortie (5, 2), less the retreat weight.
  const Case cases[] = {
      // a8 queen whose one safe empty square is b8: (40, 70).
      {"Q1n1k3/pp6/8/8/8/8/8/4K3 w - - 0 1", -10 - 5 - 40, -12 - 2 - 70, 6 - 12, -8},
      // a4 queen with c2 its only way back (a2 and d1 are taken): (8, 10).
      {"7k/8/8/8/Q7/8/P7/3NK3 w - - 0 1", 2 - 5 - 8, 2 - 2 - 10, 6, -2},
      // The same with c2 taken too: no retreat at all, (18, 30).
      {"7k/8/8/8/Q7/8/P1P5/3NK3 w - - 0 1", 2 - 5 - 18, 2 - 2 - 30, 6, -4},
  };
  for (const Case& c : cases) {
    const HeavyRun run = Queens(c.fen, false);
    EXPECT_EQ(Halves(run.pair), std::make_pair(c.positional, c.attacking)) << c.fen;
    EXPECT_EQ(run.own.wing[WING_CENTRE].attack, c.centre_attack) << c.fen;
    EXPECT_EQ(run.own.wing[WING_QUEEN_SIDE].defence, c.wing_defence) << c.fen;
  }
  // The middlegame charges the rank-2 retreat with 1 on the wing, not 2.
  EXPECT_EQ(Queens("7k/8/8/8/Q7/8/P7/3NK3 w - - 0 1", true).own.wing[WING_QUEEN_SIDE].defence, -1);
}

TEST(TermsQueens, TrappedQueen) {
  // a8 queen hemmed in by the b8 knight and the a7 and b7 pawns: no safe
  // empty square. Opening table (-10, -12), early sortie (5, 2), trapped (70, 110).
  const HeavyRun trapped = Queens("Qn2k3/pp6/8/8/8/8/8/4K3 w - - 0 1", false);
  EXPECT_EQ(Halves(trapped.pair), std::make_pair(-10 - 5 - 70, -12 - 2 - 110));
  EXPECT_EQ(trapped.own.wing[WING_CENTRE].attack, 6 - 16);
  EXPECT_EQ(trapped.own.wing[WING_QUEEN_SIDE].attack, 10);
  EXPECT_EQ(trapped.own.wing[WING_QUEEN_SIDE].defence, -10);
}

TEST(TermsQueens, MiddlegameNearnessToTheUncastledEnemyKing) {
  // d6 queen at Manhattan distance 3 from the e8 king; with Black's
  // castling right the distance term is skipped.
  const HeavyRun castled = Queens("4k2r/8/3Q4/8/8/8/8/K7 w k - 0 1", true);
  const HeavyRun uncastled = Queens("4k2r/8/3Q4/8/8/8/8/K7 w - - 0 1", true);
  EXPECT_EQ(PositionalHalf(castled.pair) - PositionalHalf(uncastled.pair), 3);
  EXPECT_EQ(AttackingHalf(castled.pair) - AttackingHalf(uncastled.pair), 9);
  EXPECT_EQ(uncastled.own.wing[WING_CENTRE].attack - castled.own.wing[WING_CENTRE].attack, 12);
}

TEST(TermsQueens, PinnedOwnPieceCostsThirty) {
  // A Black rook on d8 pins the d4 knight against the d1 queen.
  const HeavyRun pinned = Queens("3rk3/8/8/8/3N4/8/8/3QK3 w - - 0 1", false);
  const HeavyRun free = Queens("4k2r/8/8/8/3N4/8/8/3QK3 w - - 0 1", false);
  EXPECT_EQ(PositionalHalf(free.pair) - PositionalHalf(pinned.pair), 30);
  EXPECT_EQ(AttackingHalf(free.pair) - AttackingHalf(pinned.pair), 30);
}

TEST(TermsRooks, FileKindsSeventhAndPairs) {
  struct Case {
    const char* fen;
    int positional;
    int attacking;
  };
  const Case cases[] = {
      // e4 rook in front of its only pawn (e2), king d8 beside its file:
      // mobility over 6 squares (3, 8), base (75, 45), (12, 33).
      {"3k4/8/8/8/4R3/8/4P3/4K3 w - - 0 1", 3 + 75 + 12, 8 + 45 + 33},
      // Half-open e-file against e6: mobility (2, 6), (12, 18), (12, 33).
      {"3k4/8/4p3/8/4R3/8/8/4K3 w - - 0 1", 2 + 75 + 12 + 12, 6 + 45 + 18 + 33},
      // a7 against the king on the eighth: open file (7, 15), seventh (28, 50).
      {"4k3/R7/8/8/8/8/8/4K3 w - - 0 1", 4 + 75 + 7 + 28, 10 + 45 + 15 + 50},
      // a1 and b1 side by side: a1 connected (8, 12) and side by side (2, 4).
      {"4k3/8/8/8/8/8/8/RR2K3 w - - 0 1", 2 * (4 + 75 + 7) + 8 + 2, 2 * (10 + 45 + 15) + 12 + 4},
  };
  for (const Case& c : cases) {
    const HeavyRun run = Rooks(c.fen);
    EXPECT_EQ(Halves(run.pair), std::make_pair(c.positional, c.attacking)) << c.fen;
  }
  const HeavyRun own_pawn_behind = Rooks("3k4/8/8/8/4R3/8/4P3/4K3 w - - 0 1");
  EXPECT_EQ(own_pawn_behind.own.wing[WING_CENTRE].attack, 6 + 11);
  EXPECT_EQ(own_pawn_behind.own.wing[WING_CENTRE].defence, -6);
}

TEST(TermsQueens, SeventhRankAndDistanceFromOwnKing) {
  // a7 queen against the e8 king in the opening: table (-10, -12), early
  // sortie (5, 2), seventh (10, 18) and + 6 on the king's wing.
  const HeavyRun seventh = Queens("4k3/Q7/8/8/8/8/8/4K3 w - - 0 1", false);
  EXPECT_EQ(Halves(seventh.pair), std::make_pair(-10 - 5 + 10, -12 - 2 + 18));
  EXPECT_EQ(seventh.own.wing[WING_CENTRE].attack, 6 + 6);
  EXPECT_EQ(seventh.own.wing[WING_QUEEN_SIDE].attack, 10);

  // Middlegame h7 queen, far from its uncastled king on e1 and out of touch
  // with it: (8, 20) and - 16 on the king's wing; a castling right spares it.
  const HeavyRun far = Queens("k7/7Q/8/8/8/8/3PPP2/3NKB1R w - - 0 1", true);
  const HeavyRun castling = Queens("k7/7Q/8/8/8/8/3PPP2/3NKB1R w K - 0 1", true);
  EXPECT_EQ(PositionalHalf(castling.pair) - PositionalHalf(far.pair), 8);
  EXPECT_EQ(AttackingHalf(castling.pair) - AttackingHalf(far.pair), 20);
  EXPECT_EQ(castling.own.wing[WING_CENTRE].defence - far.own.wing[WING_CENTRE].defence, 16);
}

}  // namespace
