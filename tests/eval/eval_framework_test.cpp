#include <gtest/gtest.h>

#include <string>

#include "core/board.h"
#include "core/core_test_util.h"
#include "eval/evaluator.h"
#include "eval/personality.h"
#include "eval/position_type.h"
#include "terms_test_fixture.h"

using terms_test::MakeBoard;

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// ---------------------------------------------------------------------------
// Position types

TEST(PositionType, ClassifiesByMaterialAndDevelopment) {
  struct Case {
    const char* fen;
    int previous;
    int type;
  };
  const Case cases[] = {
      {START, 18, 0},
      {START, 1, 1},
      // Pieces developed, no castling rights: a middlegame at once.
      {"r2qk2r/pppppppp/2nbbn2/8/8/2NBBN2/PPPPPPPP/R2QK2R w - - 0 1", 18, 1},
      // The same with the rights: developed, but eight pawns each.
      {"r2qk2r/pppppppp/2nbbn2/8/8/2NBBN2/PPPPPPPP/R2QK2R w KQkq - 0 1", 18, 0},
      // Queen and two rooks a side (measure 23); queen and rook (18).
      {"r2qk2r/pppppppp/8/8/8/8/PPPPPPPP/R2QK2R w - - 0 1", 18, 1},
      {"3qk2r/pppppppp/8/8/8/8/PPPPPPPP/3QK2R w - - 0 1", 18, 2},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 18, 15},
      {"4k3/8/8/8/8/8/4P3/4KN2 w - - 0 1", 18, 17},
      {"4k3/4p3/8/8/8/8/8/4KN2 w - - 0 1", 18, 11},
      {"4k3/4p3/8/8/8/8/8/4KB2 w - - 0 1", 18, 12},
      {"4k3/4p3/8/8/8/8/8/4KR2 w - - 0 1", 18, 13},
      {"4k3/4p3/8/8/8/8/8/4KQ2 w - - 0 1", 18, 14},
      {"4kb2/4p3/8/8/8/8/4P3/4KR2 w - - 0 1", 18, 9},
      {"4k3/8/8/8/8/8/4P3/4KRN1 w - - 0 1", 18, 16},
      {"4k3/4p3/8/8/8/8/8/4KRN1 w - - 0 1", 18, 17},
      {"4kr2/4p3/8/8/8/8/4P3/4KR2 w - - 0 1", 18, 3},
      {"r3k2r/pppp4/8/8/8/8/PPPP4/R3K2R w - - 0 1", 18, 3},
      {"4k3/4p3/8/8/8/8/4P3/4KR2 w - - 0 1", 18, 17},
      {"4kq2/4p3/8/8/8/8/4P3/4KQ2 w - - 0 1", 18, 4},
      {"4kn2/4p3/8/8/8/8/4P3/4KN2 w - - 0 1", 18, 5},
      {"4kn2/4p3/8/8/8/8/4P3/4KB2 w - - 0 1", 18, 6},
      {"4kb2/4p3/8/8/8/8/4P3/2B1K3 w - - 0 1", 18, 7},
      {"2b1k3/4p3/8/8/8/8/4P3/2B1K3 w - - 0 1", 18, 8},
      {"r3k3/8/8/8/8/8/4P3/4K2Q w - - 0 1", 18, 10},
      {"4k3/8/8/8/8/8/8/R3K2r w - - 0 1", 18, 16},
      {"4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1", 1, 15},
      // Measure 22 (two rooks and four minors) is much material; 21 (queen,
      // rook and knight, plus 3 for the queen) is not.
      {"1n2k1n1/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w - - 0 1", 18, 0},
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/1N1QK2R w - - 0 1", 18, 17},
      // White developed (castling right, no bishop at home), Black not: a
      // middlegame unless a side keeps 7 pawns.
      {"r1bqkbnr/pp3ppp/8/8/8/2N2N2/PP3PPP/R2QK2R w KQkq - 0 1", 18, 1},
      {"r1bqkbnr/pp3ppp/8/8/8/2N2N2/PPPPPPP1/R2QK2R w KQkq - 0 1", 18, 0},
      // One bishop at home: undeveloped with a castling right, developed
      // without; both at home without a right: undeveloped.
      {"r1bqkbnr/pp3ppp/8/8/8/2N2N2/PP3PPP/R1BQK2R w KQkq - 0 1", 18, 0},
      {"r1bqkbnr/pp3ppp/8/8/8/2N2N2/PP3PPP/R1BQK2R w kq - 0 1", 18, 1},
      {"r1bqkbnr/pp3ppp/8/8/8/2N2N2/PP3PPP/R1BQKB1R w kq - 0 1", 18, 0},
      // Black without rights and bishops answers 1 at once, eight pawns
      // each and White undeveloped notwithstanding.
      {"r2qk2r/pppppppp/2n2n2/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", 18, 1},
  };
  for (const Case& c : cases) {
    const Board board = MakeBoard(c.fen);
    EXPECT_EQ(ClassifyPositionType(board, c.previous), c.type) << c.fen << " hint " << c.previous;
  }
}

// ---------------------------------------------------------------------------
// Personalities

TEST(Personality, ParsesNamesNumbersAndOneCapitalisingRetry) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"teskovar", true, 2},       {"Teskovar", true, 2}, {"TESKOVAR", false, 0}, {"tESKOVAR", false, 0},
      {"default", true, 0},        {"Default", true, 0},  {"-7", true, -7},       {"5000", true, 5000},
      {"1.5", false, 0},           {"x", false, 0},       {"", false, 0},         {"zeb", true, 1000},
      {"Silvarande", true, -1000},
  };
  for (const Case& c : cases) {
    int value = 12345;
    EXPECT_EQ(ParsePersonality(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 12345) << c.text;
  }
  for (const char* text : {"random", "Random"}) {
    int value = 12345;
    ASSERT_TRUE(ParsePersonality(text, value));
    EXPECT_GE(value, -20);
    EXPECT_LE(value, 20);
  }
}

TEST(Personality, NamesAndValuesAgreeBothWays) {
  const char* const names[] = {"Silvarande", "Dornel",  "Hollumar", "Ulbrecht", "Jaskol",  "Ombrecht",
                               "Pelgrau",    "Osmir",   "Orvex",    "Teskovar", "Wendrik", "Zarnow",
                               "Ruvenko",    "Vorelin", "Feyland",  "Brakmund", "Zeb"};
  for (const char* name : names) {
    int value = 0;
    ASSERT_TRUE(ParsePersonality(name, value)) << name;
    EXPECT_EQ(PersonalityName(value), name);
  }
  struct Range {
    int from, to;
    const char* name;
  };
  const Range ranges[] = {{-100000, -16, "Silvarande"},
                          {-15, -13, "Dornel"},
                          {-12, -11, "Hollumar"},
                          {-10, -9, "Ulbrecht"},
                          {-8, -7, "Jaskol"},
                          {-6, -5, "Ombrecht"},
                          {-4, -3, "Pelgrau"},
                          {-2, -1, "Osmir"},
                          {0, 0, "Orvex"},
                          {1, 2, "Teskovar"},
                          {3, 4, "Wendrik"},
                          {5, 6, "Zarnow"},
                          {7, 8, "Ruvenko"},
                          {9, 11, "Vorelin"},
                          {12, 13, "Feyland"},
                          {14, 15, "Brakmund"},
                          {16, 100000, "Zeb"}};
  for (const Range& r : ranges) {
    EXPECT_EQ(PersonalityName(r.from), r.name) << r.from;
    EXPECT_EQ(PersonalityName(r.to), r.name) << r.to;
  }
}

// ---------------------------------------------------------------------------
// Score pairs, curves and blending

TEST(ScorePairs, HalvesWrapIndependently) {
  ScoreAccumulator sum;
  sum.Add(MakeScorePair(32767, -32768));
  sum.Add(MakeScorePair(1, -1));
  EXPECT_EQ(sum.Positional(), -32768);
  EXPECT_EQ(sum.Attacking(), 32767);
  sum.Subtract(MakeScorePair(-5, 3));
  EXPECT_EQ(sum.Positional(), -32763);
  EXPECT_EQ(sum.Attacking(), 32764);
  EXPECT_EQ(AddPairs(MakeScorePair(-1, 5), MakeScorePair(2, -7)), MakeScorePair(1, -2));
  EXPECT_EQ(SubtractPairs(MakeScorePair(-32768, 0), MakeScorePair(1, 0)), MakeScorePair(32767, 0));
}

// Every way a term adds to the accumulator (a pair or two halves, for White
// or for Black, from zero or on top of a packed sum) wraps each half on its
// own, exactly as adding the packed words half by half does.
TEST(ScorePairs, AccumulatorFormsAgreeWithPackedArithmetic) {
  struct Step {
    int side;
    int positional;
    int attacking;
  };
  const Step steps[] = {{0, 30000, -30000}, {0, 5000, -5000}, {1, -7, 9},
                        {1, 32767, -32768}, {0, -1, 1},       {1, 123, 456}};
  const ScorePair start = MakeScorePair(-20000, 20000);
  ScoreAccumulator by_pair(start);
  ScoreAccumulator by_halves(start);
  ScorePair packed = start;
  for (const Step& s : steps) {
    const ScorePair pair = MakeScorePair(s.positional, s.attacking);
    by_pair.AddFor(s.side, pair);
    by_halves.AddFor(s.side, s.positional, s.attacking);
    packed = s.side == 0 ? AddPairs(packed, pair) : SubtractPairs(packed, pair);
    EXPECT_EQ(by_pair.Packed(), packed);
    EXPECT_EQ(by_halves.Packed(), packed);
    EXPECT_EQ(by_pair.Positional(), PositionalHalf(packed));
    EXPECT_EQ(by_halves.Attacking(), AttackingHalf(packed));
  }
}

TEST(ScoreBlend, PhaseAndKingCurveEnds) {
  EXPECT_DOUBLE_EQ(phase_curve.entry[0], 1.0);
  EXPECT_DOUBLE_EQ(phase_curve.entry[12], 0.0);
  EXPECT_DOUBLE_EQ(phase_curve.entry[13], 0.0);
  for (int k = 1; k < 14; ++k) EXPECT_LE(phase_curve.entry[k], phase_curve.entry[k - 1]);
  EXPECT_DOUBLE_EQ(CoverCurve(-10), 1.0);
  EXPECT_DOUBLE_EQ(CoverCurve(5), 0.0);
  EXPECT_DOUBLE_EQ(PressureCurve(30), 1.0);
  EXPECT_DOUBLE_EQ(PressureCurve(-5), 0.0);
}

class BlendTest : public ::testing::Test {
 protected:
  // Kings on g1 and g8, both queens, 24 minor units, balance 0.
  void SetUp() override {
    board = MakeBoard("rnbqrbkn/pppppppp/8/8/8/8/PPPPPPPP/RNBQRBKN w - - 0 1");
    ev.Clear();
    ev.openness = 8;
    ev.king[0].cover = ev.king[1].cover = 5;  // cover curve 0: no king danger
    ev.phase = 1.0;
  }
  Board board;
  Evaluator ev;
};

TEST_F(BlendTest, WorkedExampleMixesFifteenSixteenthsPositional) {
  // d = -3 + 1, c = 2, a = 1: J = 1.
  EXPECT_EQ(ev.BlendScore(MakeScorePair(160, 320), 0, board), (15 * 160 + 320) / 16);
  EXPECT_EQ(ev.BlendScore(MakeScorePair(-161, 0), 0, board), -150);  // truncates toward zero
}

TEST_F(BlendTest, PersonalitySelectsOrShiftsTheHalves) {
  const ScorePair pair = MakeScorePair(-70, 130);
  ev.settings->personality = 1000;
  EXPECT_EQ(ev.BlendScore(pair, 0, board), 130);
  ev.settings->personality = 5000;
  EXPECT_EQ(ev.BlendScore(pair, 1, board), 130);
  ev.settings->personality = -1000;
  EXPECT_EQ(ev.BlendScore(pair, 1, board), -70);
  ev.settings->personality = 15;  // J = 16
  EXPECT_EQ(ev.BlendScore(pair, 0, board), 130);
  ev.settings->personality = -1;  // J = 0
  EXPECT_EQ(ev.BlendScore(pair, 0, board), -70);
  ev.settings->personality = 7;  // J = 8
  EXPECT_EQ(ev.BlendScore(pair, 0, board), (-70 * 8 + 130 * 8) / 16);
}

TEST_F(BlendTest, KingDangerCapsAtTwenty) {
  // Both kings fully exposed: w = k = 1, I = 1.25 x (24 + 4) = 35, counted 20.
  ev.king[0].cover = ev.king[1].cover = -10;
  ev.king[0].pressure = ev.king[1].pressure = 30;
  ev.settings->personality = -20;  // J = -20 - 2 + 2 + 20 = 0
  EXPECT_EQ(ev.BlendScore(MakeScorePair(10, 90), 0, board), 10);
  ev.settings->personality = -19;
  EXPECT_EQ(ev.BlendScore(MakeScorePair(16, 32), 0, board), (16 * 15 + 32) / 16);
}

// ---------------------------------------------------------------------------
// Passed pawns of the opening and middlegame

TEST(PassedPawns, MostAdvancedPawnOfEachFileByRankAndFile) {
  Evaluator ev;
  ev.Clear();
  ev.pawns[0].passed = SquareBit(44);  // e6
  EXPECT_EQ(ev.EvaluatePassedPawns(), MakeScorePair(34, 28));
  ev.Clear();
  ev.pawns[0].passed = SquareBit(41);  // b6
  EXPECT_EQ(ev.EvaluatePassedPawns(), MakeScorePair(55, 46));
  ev.Clear();
  ev.pawns[0].passed = SquareBit(41) | SquareBit(25);  // b6 and b4
  EXPECT_EQ(ev.EvaluatePassedPawns(), MakeScorePair(55, 46));
  EXPECT_EQ(ev.pawns[0].leading_passed, SquareBit(41));
  EXPECT_EQ(ev.pawns[0].leading_passed_rank[1], 5);
  ev.Clear();
  ev.pawns[1].passed = SquareBit(11) | SquareBit(19);  // d2 and d3
  EXPECT_EQ(ev.EvaluatePassedPawns(), MakeScorePair(-87, -87));
  EXPECT_EQ(ev.pawns[1].leading_passed, SquareBit(11));
  EXPECT_EQ(ev.pawns[1].leading_passed_rank[3], 1);
}

// ---------------------------------------------------------------------------
// Material imbalance and piece counts

TEST(MaterialImbalance, PairsByUnitsAndPawns) {
  struct Case {
    const char* fen;
    ScorePair pair;
  };
  const Case cases[] = {
      {"4k3/4p3/8/8/8/8/4P3/3QK3 w - - 0 1", MakeScorePair(400, 180)},
      {"2n1k3/4p3/8/8/8/8/4P3/r2QK3 w - - 0 1", 0},                          // queen against rook and knight
      {"4k3/4p3/8/8/8/8/4P3/3RKn2 w - - 0 1", 0},                            // the exchange
      {"1nb1kb2/4p3/8/8/8/8/4P3/3QK3 w - - 0 1", MakeScorePair(-50, -100)},  // queen against three minors
      {"4k3/4p3/8/8/8/8/8/3NK3 w - - 0 1", MakeScorePair(-120, -120)},       // extra knight, no pawn
      {"4k3/4p3/8/8/8/8/4P3/3NK3 w - - 0 1", MakeScorePair(160, 160)},       // extra knight with a pawn
      {"3nk3/8/8/8/8/8/4P3/4K3 w - - 0 1", MakeScorePair(120, 120)},         // Black's knight, no black pawn
      {"3rk3/4p3/8/8/8/8/4P3/2BNK3 w - - 0 1", MakeScorePair(130, 180)},     // two minors against a rook
      {"r3k3/4p3/8/8/8/8/4P3/2BNKNB1 w - - 0 1", MakeScorePair(400, 180)},   // lead of 7 units
      {"3rk3/4p3/8/8/8/8/4P3/3QK3 w - - 0 1", MakeScorePair(400, 180)},      // queen against rook (e = 5)
      {"2rrk3/4p3/8/8/8/8/4P3/1NB1KB2 w - - 0 1", MakeScorePair(50, 100)},   // three minors against two rooks
  };
  for (const Case& c : cases) {
    const Board board = MakeBoard(c.fen);
    EXPECT_EQ(MaterialImbalance(board), c.pair) << c.fen;
  }
}

TEST(PieceCounts, BishopPairsPawnlessFilesAndKingZones) {
  Evaluator ev;
  ev.Clear();
  // White's bishops (d3, f1) share the light squares, Black's (b8, c8) do
  // not; only the a- and h-files hold pawns.
  Board board = MakeBoard("1bb1k3/p6p/8/8/8/3B4/P6P/5BK1 w - - 0 1");
  ev.MarkBishopPairs(board);
  EXPECT_FALSE(ev.side[0].bishop_pair);
  EXPECT_TRUE(ev.side[1].bishop_pair);
  ev.FindPawnlessFiles(board);
  EXPECT_EQ(ev.pawnless_files[0], 0x7e);
  EXPECT_EQ(ev.pawnless_file_count[1], 6);
  EXPECT_EQ(ev.single_open_file, 0xFFFF);  // six open files
  ev.InitKingZones(board);
  EXPECT_EQ(ev.side[0].king_wing, 1u);
  EXPECT_EQ(ev.side[1].king_wing, 2u);
  EXPECT_EQ(PopCount(ev.side[0].attacks), 5);

  Evaluator one;
  one.Clear();
  // Only the d-file is free of pawns; the c-file holds a black pawn only.
  board = MakeBoard("4k3/p1p1pppp/8/8/8/8/PP2PPPP/4K3 w - - 0 1");
  one.FindPawnlessFiles(board);
  EXPECT_EQ(one.single_open_file, 3);
  EXPECT_EQ(one.pawnless_files[0], 0x0c);
  EXPECT_EQ(one.pawnless_files[1], 0x0a);

  Evaluator none;
  none.Clear();
  none.FindPawnlessFiles(MakeBoard("4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1"));
  EXPECT_EQ(none.single_open_file, 0xFFFF);
}

TEST(PieceCounts, PhaseScaledImbalanceAddsHalfTheClampedBalance) {
  Evaluator ev;
  ev.Clear();
  ev.phase = 0.5;
  // White a rook up (+500 from White's view, clamped to 150): +75.
  const Board white_up = MakeBoard("4k3/pppppppp/8/8/8/8/PPPPPPPP/R3K3 b - - 0 1");
  EXPECT_EQ(ev.PhaseScaledImbalance(white_up), MakeScorePair(38, 4));  // 75 x 0.5 = 37.5 rounds to 38
  EXPECT_EQ(ev.phase_scaled_score, 75);
  ev.phase_scaled_score = -10;
  ev.phase = 1.0;
  const Board even = MakeBoard("4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1");
  EXPECT_EQ(ev.PhaseScaledImbalance(even), MakeScorePair(-10, -1));
}

// ---------------------------------------------------------------------------
// Development, control and the pawn lead

TEST(Development, StartPositionCountsEveryUndevelopedWing) {
  Evaluator ev;
  ev.Clear();
  const Board board = MakeBoard(START);
  EXPECT_EQ(ev.EvaluateDevelopment(board), MakeScorePair(6, 14));
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(ev.wings[c].wing[0].attack, -4);
    EXPECT_EQ(ev.wings[c].wing[0].defence, -8);
    EXPECT_EQ(ev.wings[c].wing[1].attack, -4);
    EXPECT_EQ(ev.wings[c].wing[1].defence, -6);
  }
  EXPECT_EQ(ev.wings[0].wing[2].attack, 4);
  EXPECT_EQ(ev.wings[0].wing[2].defence, 6);
  EXPECT_EQ(ev.wings[1].wing[2].attack, 0);

  Evaluator black;
  black.Clear();
  EXPECT_EQ(black.EvaluateDevelopment(MakeBoard("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1")),
            MakeScorePair(-6, -14));
  EXPECT_EQ(black.wings[1].wing[2].attack, 4);
}

TEST(Development, FianchettoAndOpeningSetUps) {
  Evaluator ev;
  ev.Clear();
  // White: g3 pushed, bishop still on f1, f2 and h2 in place; knights c3/f3
  // before the c- and f-pawns, e3 against d5 with the centre locked.
  const Board board = MakeBoard("4k3/8/8/3p4/3Pp3/2N1PNP1/2P2P1P/5BK1 b - - 0 1");
  const ScorePair development = ev.EvaluateDevelopment(board);
  EXPECT_EQ(development, MakeScorePair(-8 - 6, -14 - 14));
  Evaluator opening;
  opening.Clear();
  EXPECT_EQ(opening.EvaluateOpeningDevelopment(board),
            SubtractPairs(development, MakeScorePair(4 + 25, 8 + 35)));
  EXPECT_EQ(opening.wings[0].wing[2].attack, -3);
  EXPECT_EQ(opening.wings[0].wing[2].defence, 3);
  EXPECT_EQ(opening.wings[0].wing[1].defence, -4);
}

TEST(Control, AttackSetSizesAndCorners) {
  const Board board = MakeBoard("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  struct Case {
    int white_squares, black_squares, white_centre_attack;
  };
  const Case cases[] = {{21, 20, 0}, {22, 20, 12}, {23, 20, 20}, {20, 20, 0}};
  for (const Case& c : cases) {
    Evaluator ev;
    ev.Clear();
    // Attack sets away from the corners: ranks 4 and 5 plus the d- and e-files.
    const Bitboard pool = 0x000000FFFF000000ull | 0x1818180000181818ull;
    Bitboard white = 0, black = 0, rest = pool;
    for (int i = 0; i < c.white_squares; ++i) white |= SquareBit(PopLowestSquare(rest));
    rest = pool;
    for (int i = 0; i < c.black_squares; ++i) black |= SquareBit(PopLowestSquare(rest));
    ev.side[0].attacks = white;
    ev.side[1].attacks = black;
    const int d = c.white_squares - c.black_squares;
    EXPECT_EQ(ev.EvaluateControl(board), MakeScorePair(2 * d, 4 * d));
    EXPECT_EQ(ev.wings[0].wing[2].attack, c.white_centre_attack) << c.white_squares;
    // No corner attacked by anyone: each side loses 4 there and the other
    // side's defence gains 6.
    EXPECT_EQ(ev.wings[0].wing[0].defence, 6);
    EXPECT_EQ(ev.wings[1].wing[1].defence, 6);
  }
  Evaluator corners;
  corners.Clear();
  corners.side[0].attacks = SquareBit(40) | SquareBit(49) | SquareBit(58) | SquareBit(63);  // a6 b7 c8; h8
  corners.EvaluateControl(board);
  EXPECT_EQ(corners.wings[0].wing[0].attack, 8);
  EXPECT_EQ(corners.wings[0].wing[1].attack, 4);
  EXPECT_EQ(corners.wings[1].wing[0].defence, 0);
}

// ---------------------------------------------------------------------------
// King safety

// With both rights but f1 under attack, only the long castling counts: the
// same value as with the long right alone.
TEST(KingSafety, AttackedCastlingPathLeavesTheOtherCastling) {
  const Board both = MakeBoard("4k3/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQ - 0 1");
  const Board long_only = MakeBoard("4k3/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Q - 0 1");
  Evaluator attacked, plain;
  attacked.Clear();
  plain.Clear();
  attacked.openness = plain.openness = 8;
  attacked.side[1].attacks = SquareBit(5);  // f1
  plain.side[1].attacks = SquareBit(5);
  const ScorePair with_both = attacked.EvaluateKingSafety(both);
  EXPECT_EQ(with_both, plain.EvaluateKingSafety(long_only));
  EXPECT_EQ(attacked.king[0].cover, plain.king[0].cover);
  EXPECT_EQ(attacked.wings[0].wing[2].attack, -4);  // a castling right is still pending
  EXPECT_EQ(attacked.wings[0].wing[2].defence, -6);
}

// With both castlings open, the one whose shelter averages higher counts
// (g1 on a tie) together with its own path, and its king record stays.
TEST(KingSafety, BothCastlingsTakeTheBetterShelter) {
  bool took_short = false, took_long = false;
  for (const char* placement :
       {"r3k2r/ppp2ppp/8/8/8/8/PPP5/R3K2R", "r3k2r/ppp2ppp/8/8/8/8/5PPP/R3K2R",
        "r3k2r/ppp2ppp/8/8/8/8/PPP2PPP/R3K2R", "r3k2r/ppp2ppp/8/8/8/8/P1P2PPP/RN2K2R"}) {
    SCOPED_TRACE(placement);
    const Board both = MakeBoard(std::string(placement) + " w KQkq - 0 1");
    const Board short_only = MakeBoard(std::string(placement) + " w Kkq - 0 1");
    const Board long_only = MakeBoard(std::string(placement) + " w Qkq - 0 1");
    Evaluator probe;
    probe.Clear();
    const ScorePair a = probe.KingShelter(0, both, 1);
    const ScorePair g = probe.KingShelter(0, both, 6);
    const bool take_short =
        (PositionalHalf(g) + AttackingHalf(g)) / 2 >= (PositionalHalf(a) + AttackingHalf(a)) / 2;
    (take_short ? took_short : took_long) = true;

    Evaluator ev_both, ev_one;
    ev_both.Clear();
    ev_one.Clear();
    ev_both.openness = ev_one.openness = 8;
    const ScorePair with_both = ev_both.EvaluateKingSafety(both);
    EXPECT_EQ(with_both, ev_one.EvaluateKingSafety(take_short ? short_only : long_only));
    EXPECT_EQ(ev_both.king[0].pressure, ev_one.king[0].pressure);
    EXPECT_EQ(ev_both.king[0].cover, ev_one.king[0].cover);
  }
  EXPECT_TRUE(took_short && took_long);
}

// Short castling to g1 behind f2, g2, h2 (shelter (87, 124)):
// White's value is base - pending + shelter + the empty-path gain = (6, -43),
// Black's the same mirrored. Without a Black queen White's value is scaled
// by 3/8 first; openness 8 and phase 0.2 leave the scale at one, and the
// negative attacking halves are multiplied by 0.2 (pressure curve 0).
TEST(KingSafety, QueenlessScalingAndPressureOnNegativeAttack) {
  const Board board = MakeBoard("4k2r/5ppp/8/8/8/8/5PPP/3QK2R w Kk - 0 1");
  Evaluator ev;
  ev.Clear();
  ev.openness = 8;
  ev.phase = 0.2;
  // White: (2, -16) after 3/8, (2, -15) after the +0.5 step, attack x 0.2 = -3.
  // Black: (6, -42) after the +0.5 step, attack x 0.2 = -8.
  EXPECT_EQ(ev.EvaluateKingSafety(board), MakeScorePair(2 - 6, -3 - -8));
  EXPECT_EQ(ev.king[0].pressure, -6 + (-4) / 4);  // Black's pending castling took 4 off its centre attack
  EXPECT_DOUBLE_EQ(ev.king[0].pressure_curve, 0.0);

  // Black pressing on the king side: White's pressure curve reaches 1.0 and
  // its negative attacking half is multiplied by 1.2 instead (-15 to -18).
  Evaluator pressed;
  pressed.Clear();
  pressed.openness = 8;
  pressed.phase = 0.2;
  pressed.wings[1].wing[1].attack = 40;
  EXPECT_EQ(pressed.EvaluateKingSafety(board), MakeScorePair(2 - 6, -18 - -8));
  EXPECT_DOUBLE_EQ(pressed.king[0].pressure_curve, 1.0);
}

TEST(PawnLead, OnePawnUpUnderPressure) {
  struct Case {
    int white_pawns, black_pawns, white_attack, black_attack;
    ScorePair pair;
  };
  const Case cases[] = {
      {5, 4, 10, -3, MakeScorePair(20, 12)},   {5, 4, 5, 40, MakeScorePair(4, -10)},
      {5, 4, 20, 31, MakeScorePair(13, -4)},   {5, 4, 20, 30, MakeScorePair(16, 0)},
      {4, 5, -1, 10, MakeScorePair(-20, -12)}, {4, 5, 40, 5, MakeScorePair(-4, 10)},
      {4, 5, 31, 20, MakeScorePair(-13, 4)},   {3, 5, 31, 20, 0},
  };
  const Board board = MakeBoard("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  for (const Case& c : cases) {
    Evaluator ev;
    ev.Clear();
    ev.pawns[0].pawn_count = static_cast<uint16_t>(c.white_pawns);
    ev.pawns[1].pawn_count = static_cast<uint16_t>(c.black_pawns);
    ev.wings[0].wing[2].attack = static_cast<int16_t>(c.white_attack);
    ev.wings[1].wing[0].attack = static_cast<int16_t>(c.black_attack);
    EXPECT_EQ(ev.EvaluatePawnLeadUnderPressure(board), c.pair) << c.white_attack << " " << c.black_attack;
  }
}

}  // namespace
