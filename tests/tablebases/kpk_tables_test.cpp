// King and pawn against king, solved exactly by the test's own retrograde
// solver, written as plain and compressed tables, and probed for every legal
// position from either colour's side.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kpk_solution.h"
#include "kpk_solver.h"
#include "table_writer.h"
#include "tablebase_test_util.h"
#include "tablebases/chunk_cache.h"
#include "tablebases/nalimov_tablebases.h"
#include "tablebases/tablebase_probe.h"

using namespace NalimovTablebases;

namespace {

using tb_test::KpkSolution;
using tb_test::Solution;

// A scratch directory with both kpk tables in one format.
std::unique_ptr<tb_test::ScratchDir> WriteTables(bool compressed) {
  auto dir = std::make_unique<tb_test::ScratchDir>();
  const KpkSolution& s = Solution();
  if (compressed) {
    EXPECT_TRUE(tb_test::WriteCompressedTable(dir->File("kpk.nbw.emd"), s.table[0]));
    EXPECT_TRUE(tb_test::WriteCompressedTable(dir->File("kpk_nbb.emd"), s.table[1]));
  } else {
    EXPECT_TRUE(tb_test::WritePlainTable(dir->File("kpk.nbw"), s.table[0]));
    EXPECT_TRUE(tb_test::WritePlainTable(dir->File("kpk.nbb"), s.table[1]));
  }
  return dir;
}

// Probes every legal position (every `step`-th one) and its colour-swapped
// twin through the front end; returns the number of positions checked.
int ProbeAll(int step) {
  const KpkSolution& s = Solution();
  int count = 0, checked = 0;
  s.ForEachLegal([&](int wk, int p, int bk, int side) {
    if (count++ % step != 0) return;
    ++checked;
    const int expected = s.ExpectedScore(wk, p, bk, side);
    int8_t squares[64] = {};
    squares[wk] = KING;
    squares[bk] = -KING;
    squares[p] = PAWN;
    Board board;
    ASSERT_TRUE(tb_test::SetBoard(board, squares, side));
    int score = 12345;
    ASSERT_EQ(OrvexTablebases::ProbeTablebases(board, score), 1);
    ASSERT_EQ(score, expected) << "wk " << wk << " p " << p << " bk " << bk << " side " << side;

    // The twin: ranks reversed, colours exchanged, the other side to move.
    int8_t twin[64] = {};
    twin[wk ^ 56] = -KING;
    twin[bk ^ 56] = KING;
    twin[p ^ 56] = -PAWN;
    Board swapped;
    ASSERT_TRUE(tb_test::SetBoard(swapped, twin, 1 - side));
    score = 12345;
    ASSERT_EQ(OrvexTablebases::ProbeTablebases(swapped, score), 1);
    ASSERT_EQ(score, expected) << "twin of wk " << wk << " p " << p << " bk " << bk << " side " << side;
  });
  return checked;
}

TEST(KpkSolver, SolvesTheKnownFacts) {
  const KpkSolution& s = Solution();
  using tb_test::Sq;
  int legal = 0, black_draws = 0, white_draws = 0;
  s.ForEachLegal([&](int wk, int p, int bk, int side) {
    ++legal;
    if (side == 1 && s.pawn.BlackLosesIn(wk, p, bk) < 0) ++black_draws;
    if (side == 0 && s.pawn.WhiteWinsIn(wk, p, bk) == 0) ++white_draws;
  });
  EXPECT_EQ(legal, 331352);
  EXPECT_GT(black_draws, 0);
  EXPECT_GT(white_draws, 0);
  // Queen and rook mates: the longest take 10 and 16 moves.
  int longest_queen = 0, longest_rook = 0;
  for (int wk = 0; wk < 64; ++wk)
    for (int m = 0; m < 64; ++m)
      for (int bk = 0; bk < 64; ++bk) {
        if (s.queen.Legal(wk, m, bk, 0))
          longest_queen = std::max(longest_queen, s.queen.WhiteWinsIn(wk, m, bk));
        if (s.rook.Legal(wk, m, bk, 0)) longest_rook = std::max(longest_rook, s.rook.WhiteWinsIn(wk, m, bk));
      }
  EXPECT_EQ(longest_queen, 10);
  EXPECT_EQ(longest_rook, 16);
  // The rook's pawn with the defending king in the corner is a draw; a pawn
  // on the seventh with its king beside it wins at once.
  EXPECT_LT(s.pawn.BlackLosesIn(Sq("a6"), Sq("a7"), Sq("a8")), 0);
  EXPECT_EQ(s.pawn.WhiteWinsIn(Sq("b1"), Sq("a5"), Sq("a8")), 0);
  EXPECT_EQ(s.pawn.BlackLosesIn(Sq("e6"), Sq("e7"), Sq("e8")), -1);  // stalemate
  EXPECT_GT(s.pawn.WhiteWinsIn(Sq("d6"), Sq("e7"), Sq("a8")), 0);
}

class KpkTablesLong : public testing::TestWithParam<bool> {};

TEST_P(KpkTablesLong, EveryLegalPositionAnswersAsTheSolver) {
  const auto dir = WriteTables(GetParam());
  OrvexTablebases::InitNalimovTablebases(dir->Path(), 3 * BUCKET_SIZE);  // three buckets: constant reuse
  EXPECT_EQ(ProbeAll(1), 331352);
}

INSTANTIATE_TEST_SUITE_P(Formats, KpkTablesLong, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? "Compressed" : "Plain";
                         });

class KpkTables : public testing::TestWithParam<bool> {};

// A spread sample for the sanitizer run; mate distances near and far.
TEST_P(KpkTables, SampledPositionsAnswerAsTheSolver) {
  const auto dir = WriteTables(GetParam());
  OrvexTablebases::InitNalimovTablebases(dir->Path(), 1 << 20);
  EXPECT_GT(ProbeAll(97), 3000);

  using tb_test::Sq;
  Board board;
  int score = 0;
  ASSERT_TRUE(tb_test::SetBoard(board, "Kd6 Pe7 ka8", WHITE));
  ASSERT_EQ(OrvexTablebases::ProbeTablebases(board, score), 1);
  EXPECT_EQ(score, 32767 - 2 * Solution().pawn.WhiteWinsIn(Sq("d6"), Sq("e7"), Sq("a8")));
  ASSERT_TRUE(tb_test::SetBoard(board, "Ka6 Pa7 ka8", BLACK));
  ASSERT_EQ(OrvexTablebases::ProbeTablebases(board, score), 1);
  EXPECT_EQ(score, 0);
  EXPECT_TRUE(OrvexTablebases::IsTablebaseMateDistant(board));  // a draw is far from mate
}

INSTANTIATE_TEST_SUITE_P(Formats, KpkTables, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? "Compressed" : "Plain";
                         });

}  // namespace
