// Pawn terms that depend on the pieces.

#include <gtest/gtest.h>

#include "terms_test_fixture.h"

using terms_test::Halves;
using terms_test::MakeBoard;
using terms_test::Prepare;

namespace {

struct PieceRun {
  Evaluator ev;
  Board board;
  explicit PieceRun(const std::string& fen) : board(MakeBoard(fen)) { Prepare(ev, board); }
};

TEST(TermsPawnPieces, PassedPawnSupport) {
  struct Case {
    const char* fen;
    int side;
    int file;
    int square;
    int positional;
    int attacking;
  };
  const Case cases[] = {
      // a5 with a6 free, own rook a1, Black rook a8: (5, 5) - (2, 0) + (6, 8).
      {"r3k3/8/8/P7/8/8/8/R3K3 w - - 0 1", 0, 0, 32, 9, 13},
      // e6 blockaded by a Black knight on e7: (28, 30) x 8 / 8 lost.
      {"4k3/4n3/4P3/8/8/8/8/4K3 w - - 0 1", 0, 4, 44, -28, -30},
      // e6 blockaded by the Black king: factor 10.
      {"8/4k3/4P3/8/8/8/8/4K3 w - - 0 1", 0, 4, 44, -(28 * 10 / 8), -(30 * 10 / 8)},
      // A Black rook behind the passed pawn: (4, 2).
      {"4k3/8/8/8/P7/8/8/r3K3 w - - 0 1", 0, 0, 24, -4, -2},
      // Black's passed pawn on d4 with a free d3 and a Black rook on d8
      // behind it (rank 5 from Black's side): (5, 5) + (6, 8).
      {"3rk3/8/8/8/3p4/8/8/4K3 w - - 0 1", 1, 3, 27, 11, 13},
  };
  for (const Case& c : cases) {
    PieceRun run(c.fen);
    EXPECT_EQ(Halves(run.ev.ScorePassedPawnSupport(c.side, run.board, c.file, c.square)),
              std::make_pair(c.positional, c.attacking))
        << c.fen;
  }

  // The blockader's side gains defence on the pawn's wing; a pawn blocks
  // for nothing but still counts as a blockader.
  PieceRun knight("4k3/4n3/4P3/8/8/8/8/4K3 w - - 0 1");
  knight.ev.ScorePassedPawnSupport(0, knight.board, 4, 44);
  EXPECT_EQ(knight.ev.wings[1].wing[WING_CENTRE].defence, 2);

  PieceRun pawn("4k3/8/8/8/8/1p6/1P6/4K3 b - - 0 1");
  EXPECT_EQ(pawn.ev.ScorePassedPawnSupport(1, pawn.board, 1, 17), 0u);
  EXPECT_EQ(pawn.ev.wings[0].wing[WING_QUEEN_SIDE].defence, 2);
}

TEST(TermsPawnPieces, IsolatedQueenPawn) {
  // Both sides with an isolated queen's pawn: no pair, both centre
  // defences fall by 6.
  {
    PieceRun run("4k3/8/8/3p4/3P4/8/8/4K3 w - - 0 1");
    EXPECT_EQ(run.ev.ScoreIsolatedQueenPawn(run.board), 0u);
    EXPECT_EQ(run.ev.wings[0].wing[WING_CENTRE].defence, -6);
    EXPECT_EQ(run.ev.wings[1].wing[WING_CENTRE].defence, -6);
  }
  struct Case {
    const char* fen;
    int positional;
    int attacking;
  };
  const Case cases[] = {
      // Material units 44: no material weight; the light bishop cannot
      // defend d4; a rook behind it on d1 gives (6, 6).
      {"r1bqk2r/8/8/8/3P4/8/8/Q2RKB1R w - - 0 1", 6, 6},
      // Material units 32: (-12, -4); a dark bishop not defending d4 (0, 1).
      {"r2qk2r/8/8/8/3P4/8/8/R1B1K2R w - - 0 1", -12, -3},
      // Full material, dark bishop defending d4 from c3.
      {"rnbqkbnr/8/8/8/3P4/2B5/8/RN1QKBNR w - - 0 1", 0 + 0, 25 - 2},
      // Only kings and the pawn: endgame material (-18, -16).
      {"4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", -18, -16},
  };
  for (const Case& c : cases) {
    PieceRun run(c.fen);
    EXPECT_EQ(Halves(run.ev.ScoreIsolatedQueenPawn(run.board)), std::make_pair(c.positional, c.attacking))
        << c.fen;
  }
}

TEST(TermsPawnPieces, BlockedCentrePawns) {
  // d2 pawn behind a bishop on d3, c2 pawn behind a knight on c3.
  PieceRun run("4k3/8/8/8/8/2NB4/2PP4/4K3 w - - 0 1");
  // (18, 28) for d2, (8, 10) for c2.
  EXPECT_EQ(Halves(run.ev.ScoreBlockedCentrePawns(run.board)), std::make_pair(-26, -38));
  EXPECT_EQ(run.ev.wings[0].wing[WING_CENTRE].attack, -6 - 2);
  EXPECT_EQ(run.ev.wings[0].wing[WING_CENTRE].defence, -4);

  // Closed centre (White d4, Black d5): the shut-in c-pawn costs (25, 25).
  PieceRun closed("4k3/8/8/3p4/3P4/2N5/2P5/4K3 w - - 0 1");
  EXPECT_EQ(Halves(closed.ev.ScoreBlockedCentrePawns(closed.board)), std::make_pair(-25, -25));

  // The same for Black, mirrored.
  PieceRun black(terms_test::MirrorFen("4k3/8/8/3p4/3P4/2N5/2P5/4K3 w - - 0 1"));
  EXPECT_EQ(Halves(black.ev.ScoreBlockedCentrePawns(black.board)), std::make_pair(25, 25));
}

TEST(TermsPawnPieces, MajorityAgainstTheKing) {
  // White's queenside majority with the Black king on g8: away from the
  // king, whatever its size.
  PieceRun away("6k1/8/8/8/8/8/PP6/4K3 w - - 0 1");
  ASSERT_EQ(away.ev.wing_majority[0].side, MAJORITY_WHITE);
  EXPECT_EQ(Halves(away.ev.ScoreMajorityAgainstKing(away.board)), std::make_pair(20, 7));
  EXPECT_EQ(away.ev.wings[0].wing[WING_QUEEN_SIDE].attack, 2);
  EXPECT_EQ(away.ev.phase_scaled_score, 12);

  // The same majority facing the king on b8 scores nothing (not four
  // against three).
  PieceRun facing("1k6/8/8/8/8/8/PP6/4K3 w - - 0 1");
  EXPECT_EQ(facing.ev.ScoreMajorityAgainstKing(facing.board), 0u);

  // Black's majority: the pair is subtracted.
  PieceRun black(terms_test::MirrorFen("6k1/8/8/8/8/8/PP6/4K3 w - - 0 1"));
  EXPECT_EQ(Halves(black.ev.ScoreMajorityAgainstKing(black.board)), std::make_pair(-20, -7));
  EXPECT_EQ(black.ev.phase_scaled_score, -12);
}

}  // namespace
