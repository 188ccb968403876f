/*
 * Tests the history table's counting rules through its public calls. Each Update adds a bonus that
 * grows with the square of the whole plies in the distance to two neighbouring ply groups. Each
 * Count reads group 0 alone at the shallowest plies and the sum of two groups deeper down. The
 * tests also show that cells saturate, are kept per piece and side, and read zero after
 * NewGeneration until the per-group stamps wrap round to the one a cell was written with. The
 * fixture builds a fresh table for every test.
 */
#include "search/history.h"

#include <gtest/gtest.h>

namespace {

constexpr Move KNIGHT_G1F3 = MakeMoveWord(6, 21, KNIGHT);
constexpr Move BISHOP_G1F3 = MakeMoveWord(6, 21, BISHOP);
constexpr Move PAWN_E2E4 = MakeMoveWord(12, 28, PAWN);

class HistoryTableTest : public testing::Test {
 protected:
  // Create fills the pointer in place, starting every group at stamp 1 with no counts; Destroy
  // sets the pointer back to null.
  void SetUp() override { HistoryTable::Create(table); }
  void TearDown() override { HistoryTable::Destroy(table); }

  HistoryTable* table = nullptr;
};

TEST_F(HistoryTableTest, FreshTableAndNewGenerationReadZero) {
  for (int ply : {0, 7, 8, 40, 79})
    for (int side : {WHITE, BLACK}) EXPECT_EQ(HistoryTable::Count(*table, ply, side, KNIGHT_G1F3), 0);

  // Counts written at several depths, the deepest ply included, must all read zero after one
  // NewGeneration, at every ply and not only the plies written.
  for (int ply : {3, 12, 30, 79}) HistoryTable::Update(*table, KNIGHT_G1F3, WHITE, 640, ply);
  HistoryTable::NewGeneration(*table);
  for (int ply = 0; ply < HISTORY_PLIES; ++ply)
    EXPECT_EQ(HistoryTable::Count(*table, ply, WHITE, KNIGHT_G1F3), 0);
}

TEST_F(HistoryTableTest, BonusGrowsWithTheSquareOfWholePlies) {
  const struct {
    int distance;
    int bonus;
  } cases[] = {{-64, 1}, {0, 1}, {63, 1}, {64, 2}, {127, 2}, {128, 5}, {191, 5}, {320, 26}, {640, 101}};
  for (const auto& c : cases) {
    // A new generation before each case stops earlier bonuses from adding up in the same cell.
    HistoryTable::NewGeneration(*table);
    HistoryTable::Update(*table, KNIGHT_G1F3, WHITE, c.distance, 3);
    EXPECT_EQ(HistoryTable::Count(*table, 3, WHITE, KNIGHT_G1F3), c.bonus) << "distance " << c.distance;
  }
}

TEST_F(HistoryTableTest, CellsSaturateAndTwoGroupsAddUncapped) {
  // 255 plies earn 65,026 per cut-off: the second one saturates the cell.
  for (int i = 0; i < 3; ++i) HistoryTable::Update(*table, KNIGHT_G1F3, WHITE, 255 * 64, 3);
  // Ply 3 reads the single capped cell of group 0; ply 10 sums groups 0 and 1, both capped, so the
  // total 2 × 65535 is not capped again.
  EXPECT_EQ(HistoryTable::Count(*table, 3, WHITE, KNIGHT_G1F3), 65535);
  EXPECT_EQ(HistoryTable::Count(*table, 10, WHITE, KNIGHT_G1F3), 131070);
  // A distance far beyond the table's plies still gives a saturating bonus.
  HistoryTable::Update(*table, PAWN_E2E4, WHITE, 1 << 30, 3);
  EXPECT_EQ(HistoryTable::Count(*table, 3, WHITE, PAWN_E2E4), 65535);
}

TEST_F(HistoryTableTest, UpdatesAndReadsUseOverlappingPlyGroups) {
  // Ply 3 writes groups 1 and 0; ply 20 writes groups 2 and 1.
  HistoryTable::Update(*table, KNIGHT_G1F3, WHITE, 0, 3);     // +1
  HistoryTable::Update(*table, KNIGHT_G1F3, WHITE, 128, 20);  // +5
  const struct {
    int ply;
    int count;
  } reads[] = {{0, 1},   {3, 1},   {7, 1},   // group 0
               {8, 7},   {10, 7},  {15, 7},  // groups 0 + 1
               {16, 11}, {23, 11},           // groups 1 + 2
               {24, 5},  {31, 5},            // groups 2 + 3
               {32, 0},  {79, 0}};
  // Group 0 holds 1, group 1 holds 1 + 5 = 6 and group 2 holds 5, so ply 8 reads 1 + 6 = 7, ply 16
  // reads 6 + 5 = 11 and ply 24 reads 5 + 0.
  for (const auto& r : reads)
    EXPECT_EQ(HistoryTable::Count(*table, r.ply, WHITE, KNIGHT_G1F3), r.count) << r.ply;
}

TEST_F(HistoryTableTest, ResetGroupForgetsOnlyThatGroup) {
  HistoryTable::Update(*table, KNIGHT_G1F3, WHITE, 0, 3);     // groups 0, 1: +1
  HistoryTable::Update(*table, KNIGHT_G1F3, WHITE, 64, 12);   // groups 1, 0: +2
  HistoryTable::Update(*table, KNIGHT_G1F3, WHITE, 128, 28);  // groups 3, 2: +5
  // Ply 16 lies in group 2, so only the 5 that ply 28 left there is dropped; groups 0 and 1 keep 3
  // each and group 3 keeps 5.
  HistoryTable::ResetGroup(*table, 16);

  EXPECT_EQ(HistoryTable::Count(*table, 3, WHITE, KNIGHT_G1F3), 3);   // group 0
  EXPECT_EQ(HistoryTable::Count(*table, 10, WHITE, KNIGHT_G1F3), 6);  // groups 0 + 1
  EXPECT_EQ(HistoryTable::Count(*table, 20, WHITE, KNIGHT_G1F3), 3);  // group 1, group 2 forgotten
  EXPECT_EQ(HistoryTable::Count(*table, 28, WHITE, KNIGHT_G1F3), 5);  // group 3 only

  // The forgotten cell starts again at the bonus, not on top of its old count.
  HistoryTable::Update(*table, KNIGHT_G1F3, WHITE, 0, 16);  // groups 2, 1: +1
  // Group 2 now holds 1, so ply 28 reads 1 + 5 = 6 and ply 20 reads group 1's 3 + 1 plus group 2's
  // 1, giving 5.
  EXPECT_EQ(HistoryTable::Count(*table, 28, WHITE, KNIGHT_G1F3), 6);
  EXPECT_EQ(HistoryTable::Count(*table, 20, WHITE, KNIGHT_G1F3), 5);
}

TEST_F(HistoryTableTest, CountsAreKeptPerPieceAndSideAndIgnoreOtherMoveBits) {
  HistoryTable::Update(*table, KNIGHT_G1F3, WHITE, 64, 3);
  EXPECT_EQ(HistoryTable::Count(*table, 3, WHITE, BISHOP_G1F3), 0);
  EXPECT_EQ(HistoryTable::Count(*table, 3, BLACK, KNIGHT_G1F3), 0);

  // Captured piece, check kind and an ordering key in bits 23-31 name the same cell.
  const Move decorated = KNIGHT_G1F3 | MakeMoveWord(0, 0, 0, ROOK, 0, 1) | (Move{300} << 23);
  EXPECT_EQ(HistoryTable::Count(*table, 3, WHITE, decorated), 2);
  HistoryTable::Update(*table, decorated, WHITE, 64, 3);
  EXPECT_EQ(HistoryTable::Count(*table, 3, WHITE, KNIGHT_G1F3), 4);
}

TEST_F(HistoryTableTest, StampsWrapSoAnOldCellCanCountAgain) {
  HistoryTable::Update(*table, KNIGHT_G1F3, WHITE, 64, 3);
  HistoryTable::NewGeneration(*table);
  EXPECT_EQ(HistoryTable::Count(*table, 3, WHITE, KNIGHT_G1F3), 0);
  // With the call above this makes 65536 generations, which brings group 0's stamp back to 1, the
  // stamp the cell was written under, so its old 2 counts again.
  for (int i = 1; i < 65536; ++i) HistoryTable::NewGeneration(*table);
  EXPECT_EQ(table->GroupStamp(0), 1);
  EXPECT_EQ(HistoryTable::Count(*table, 3, WHITE, KNIGHT_G1F3), 2);
}

TEST_F(HistoryTableTest, OutOfRangeArgumentsStayInsideTheTable) {
  // Plies past the last group use the deepest one; no piece type, no cell.
  HistoryTable::Update(*table, KNIGHT_G1F3, WHITE, 64, 500);
  // Ply 500 writes the deepest group and the one before it, 2 each, and plies 79 and 500 both read
  // those two groups.
  EXPECT_EQ(HistoryTable::Count(*table, 79, WHITE, KNIGHT_G1F3), 4);
  EXPECT_EQ(HistoryTable::Count(*table, 500, WHITE, KNIGHT_G1F3), 4);
  HistoryTable::Update(*table, KNIGHT_G1F3, WHITE, 64, -5);
  // Ply -5 is written into group 0, which ply 0 reads alone.
  EXPECT_EQ(HistoryTable::Count(*table, 0, WHITE, KNIGHT_G1F3), 2);
  HistoryTable::ResetGroup(*table, 1000);

  const Move no_piece = MakeMoveWord(6, 21, 0);
  HistoryTable::Update(*table, no_piece, WHITE, 64, 3);
  EXPECT_EQ(HistoryTable::Count(*table, 3, WHITE, no_piece), 0);
  HistoryTable::Update(*table, MakeMoveWord(6, 21, 7), WHITE, 64, 3);
  HistoryTable::Update(*table, KNIGHT_G1F3, 2, 64, 3);
  EXPECT_EQ(HistoryTable::Count(*table, 3, 2, KNIGHT_G1F3), 0);
}

TEST(HistoryTableSlot, DestroyEmptiesTheSlotAndLeavesAnEmptySlotAlone) {
  HistoryTable* slot = nullptr;
  HistoryTable::Destroy(slot);
  EXPECT_EQ(slot, nullptr);
  HistoryTable::Create(slot);
  ASSERT_NE(slot, nullptr);
  for (int g = 0; g < HISTORY_PLY_GROUPS; ++g) EXPECT_EQ(slot->GroupStamp(g), 1);
  HistoryTable::Destroy(slot);
  EXPECT_EQ(slot, nullptr);
}

}  // namespace
