// Endgame passed pawns and pawn races: the leading passed pawn scores, the
// king-distance part, the race caps and the kp_kp race file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bitbases/bitbases.h"
#include "core/bitboard_tables.h"
#include "core/board.h"
#include "core/core_test_util.h"
#include "eval/endgame_internal.h"
#include "eval/evaluator.h"
#include "terms_test_fixture.h"

using terms_test::MakeBoard;
using terms_test::PreparePawnAnalysis;
using terms_test::Sq;

namespace {

TEST(EndgamePassedPawns, KingDistancePart) {
  // Own king on the promotion square (6) and two from the pawn (3), enemy
  // king seven from the promotion square (+20) and five from the pawn (+3).
  EXPECT_EQ(PassedPawnKingDistance(Sq("e6"), Sq("e8"), Sq("a1")), 32);
}

TEST(EndgamePassedPawns, SeventhRankPawnsOnTheAAndDFiles) {
  struct Case {
    const char* fen;
    int score;
  };
  // Rank value x file weight / 8, +6 for the free square in front, and the
  // king distances (White Kc5, Black Kh1).
  const Case cases[] = {
      {"8/P7/8/2K5/8/8/8/7k w - -", 225 + 6 + (0 + 3 + 20 + 9)},
      {"8/3P4/8/2K5/8/8/8/7k w - -", 175 + 6 + (0 + 3 + 20 + 6)},
      {"7K/8/8/8/2k5/8/p7/8 w - -", -(225 + 6 + (0 + 3 + 20 + 9))},  // Black's mirror
  };
  for (const Case& c : cases) {
    Evaluator ev;
    const Board board = MakeBoard(c.fen);
    PreparePawnAnalysis(ev, board);
    EXPECT_EQ(ev.EvaluateEndgamePassedPawns(board), c.score) << c.fen;
  }
}

TEST(EndgamePassedPawns, OnlyTheFrontPawnOfAFileIsScoredAndRecorded) {
  Evaluator ev;
  const Board doubled = MakeBoard("8/P7/P7/2K5/8/8/8/7k w - -");
  PreparePawnAnalysis(ev, doubled);
  const int score = ev.EvaluateEndgamePassedPawns(doubled);
  EXPECT_EQ(ev.pawns[WHITE].leading_passed, SquareBit(Sq("a7")));
  EXPECT_EQ(ev.pawns[WHITE].leading_passed_rank[0], 6);

  Evaluator single;
  const Board one = MakeBoard("8/P7/8/2K5/8/8/8/7k w - -");
  PreparePawnAnalysis(single, one);
  EXPECT_EQ(score, single.EvaluateEndgamePassedPawns(one));
}

TEST(EndgamePassedPawns, RooksAndBlockers) {
  // A White rook behind the pawn (+12) and a Black rook in front (-4).
  Evaluator with_rooks, without_rooks;
  const Board rooks = MakeBoard("r7/8/8/P7/8/2K5/7k/R7 w - -");
  const Board plain = MakeBoard("8/8/8/P7/8/2K5/7k/8 w - -");
  PreparePawnAnalysis(with_rooks, rooks);
  PreparePawnAnalysis(without_rooks, plain);
  EXPECT_EQ(with_rooks.EvaluateEndgamePassedPawns(rooks) - without_rooks.EvaluateEndgamePassedPawns(plain),
            12 - 4);

  // A Black knight blockading on the fifth rank costs 27 x 8 / 8 (and the
  // +6 for a free square in front is gone).
  Evaluator blocked, free_pawn;
  const Board knight = MakeBoard("8/8/4n3/4P3/8/2K5/8/7k w - -");
  const Board open = MakeBoard("8/8/8/4P3/8/2K5/8/7k w - -");
  PreparePawnAnalysis(blocked, knight);
  PreparePawnAnalysis(free_pawn, open);
  EXPECT_EQ(blocked.EvaluateEndgamePassedPawns(knight) - free_pawn.EvaluateEndgamePassedPawns(open), -27 - 6);
}

TEST(EndgamePawnRaces, UnstoppableAndWinningPawnCaps) {
  // a2 against the Black king on g8: with White to move the pawn runs.
  {
    Evaluator ev;
    const Board board = MakeBoard("6k1/8/8/8/8/8/P7/4K3 w - -");
    PreparePawnAnalysis(ev, board);
    ev.EvaluateEndgamePassedPawns(board);
    EXPECT_EQ(ev.EvaluatePawnRaces(board), 2 * 640);
    int follow_up = -1;
    EXPECT_EQ(ev.EvaluateUnstoppablePawns(board, follow_up), 640);
    EXPECT_EQ(follow_up, 0);
  }
  // With Black to move the king catches it and reaches the corner: a draw.
  {
    Evaluator ev;
    const Board board = MakeBoard("6k1/8/8/8/8/8/P7/4K3 b - -");
    PreparePawnAnalysis(ev, board);
    ev.EvaluateEndgamePassedPawns(board);
    EXPECT_EQ(ev.EvaluatePawnRaces(board), 0);
  }
  // Three winning pawns on the second, fourth and fifth ranks, none out of
  // reach: 210 + 215 + 225 = 650, capped at 400 (800 doubled).
  {
    Evaluator ev;
    const Board board = MakeBoard("3k4/8/3K4/4P3/2P5/8/1P6/8 w - -");
    PreparePawnAnalysis(ev, board);
    ev.EvaluateEndgamePassedPawns(board);
    EXPECT_EQ(ev.WinningPawnSum(WHITE, board), 400);
    int follow_up = -1;
    EXPECT_EQ(ev.EvaluateUnstoppablePawns(board, follow_up), 400);
    EXPECT_EQ(ev.EvaluatePawnRaces(board), 800);
  }
}

TEST(EndgamePawnRaces, BothSidesPassedAskTheRaceFile) {
  // Ke1 Pa2 against Ke8 Ph7, Black to move: the entry the race reads sits in
  // bits 6-7 of byte 48,187 of kp_kp.obb (both mirrors apply).
  const Board board = MakeBoard("4k3/7p/8/8/8/8/P7/4K3 b - -");
  const auto races = [&board] {
    Evaluator ev;
    PreparePawnAnalysis(ev, board);
    ev.EvaluateEndgamePassedPawns(board);
    return ev.EvaluatePawnRaces(board);
  };
  // Without the file the race is unknown.
  if (OrvexBitbases::two_pawns_bitbase_data == nullptr) {
    EXPECT_EQ(races(), 0);
  }

  // With it, entry 1 (the mover, Black, loses) counts for White.
  char pattern[] = "/tmp/orvex_races_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string path = OrvexBitbases::JoinPath(dir, OrvexBitbases::TWO_PAWNS_BITBASE_FILE);
  {
    std::vector<char> data(OrvexBitbases::TWO_PAWNS_BITBASE_SIZE, 0);
    data[48187] = static_cast<char>(1 << 6);
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  OrvexBitbases::OpenTwoPawnsBitbase(path);
  std::remove(path.c_str());  // the bitbase is held in memory once read
  std::remove(dir.c_str());
  EXPECT_EQ(races(), 150);
  // The same entry with the colours swapped is the mover's loss again.
  const Board mirrored = MakeBoard("4k3/p7/8/8/8/8/7P/4K3 w - -");
  Evaluator ev;
  PreparePawnAnalysis(ev, mirrored);
  ev.EvaluateEndgamePassedPawns(mirrored);
  EXPECT_EQ(ev.EvaluatePawnRaces(mirrored), -150);
}

TEST(EndgamePawnRaces, ControlledRaceFollowUp) {
  // Black has no pieces, White's b-pawn is not unstoppable and Black has a
  // passed pawn: the follow-up flag asks for the controlled race.
  Evaluator ev;
  const Board board = MakeBoard("8/7p/8/2k5/8/8/1P6/1K3N2 w - -");
  PreparePawnAnalysis(ev, board);
  ev.EvaluateEndgamePassedPawns(board);
  int follow_up = -1;
  EXPECT_EQ(ev.EvaluateUnstoppablePawns(board, follow_up), 0);
  EXPECT_EQ(follow_up, 1);
  // The knight on f1 neither stands on nor attacks the h-pawn's path.
  EXPECT_EQ(ev.EvaluateControlledRace(WHITE, board), 0);

  // A knight on g3 attacks h5 and h1 on the path: the race counts.
  Evaluator guarded;
  const Board knight = MakeBoard("8/7p/8/2k5/8/6N1/1P6/1K6 w - -");
  PreparePawnAnalysis(guarded, knight);
  guarded.EvaluateEndgamePassedPawns(knight);
  guarded.side[WHITE].attacks |= bitboard_tables.knight_attacks[Sq("g3")];
  EXPECT_EQ(guarded.EvaluateControlledRace(WHITE, knight), guarded.WinningPawnSum(WHITE, knight));
}

}  // namespace
