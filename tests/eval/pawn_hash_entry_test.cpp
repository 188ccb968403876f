// The pawn-hash entry packs the evaluator's pawn state: what it keeps must
// come back exactly, split again by colour, and only under its own type.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/bitops.h"
#include "core/hash.h"
#include "eval/evaluator.h"

namespace {

// Fixture that fills one evaluator with known pawn state so that each test can pack it into an
// entry and compare what comes back.
class PawnHashEntryTest : public ::testing::Test {
 protected:
  // Distinct sets for both colours; merged and split again by the pawns.
  void FillState(Evaluator& ev) {
    // Clear first, so every field not set below starts from the same cleared value in both the
    // source and the target evaluator.
    ev.Clear();
    ev.openness = 9;
    // The squares given to each colour's sets match WHITE_PAWNS and BLACK_PAWNS below, and no
    // colour shares a square with the other, so a set split back to the wrong colour shows up as a
    // mismatch.
    ev.pawns[0].passed = SquareBit(35);
    ev.pawns[1].passed = SquareBit(17);
    ev.pawns[0].isolated_pawns = SquareBit(8);
    ev.pawns[1].backward_pawns = SquareBit(50);
    ev.pawns[1].backward_with_duo = SquareBit(50) | SquareBit(51);
    ev.pawns[0].far_blocked_pawns = SquareBit(12);
    ev.pawns[0].free_path = 0xff0000;
    ev.pawns[1].free_path = 0xff00000000;
    ev.pawns[0].centre_holes = SquareBit(27);
    ev.pawns[1].centre_holes = SquareBit(36);
    ev.pawn_endgame_score = -321;
    ev.pawn_score = MakeScorePair(-45, 67);
    ev.wing_majority[0] = {MAJORITY_WHITE, 3, 2, FILES_UP_TO[4]};
    ev.wing_majority[1] = {MAJORITY_BLACK, 2, 1, FILES_FROM[3]};
    // The values ±511 sit at the edges that CanHold accepts; -512 is refused in
    // CanHoldOnlyWhatPacksExactly.
    const int16_t values[2][3][2] = {{{-511, 511}, {0, -1}, {300, -300}}, {{1, 2}, {-3, 4}, {511, -511}}};
    for (int c = 0; c < 2; ++c)
      for (int w = 0; w < 3; ++w) ev.pawn_wing_pressure[c][w] = {values[c][w][0], values[c][w][1]};
  }

  // Passed to Restore as the two colours' pawns: squares 35, 8 and 12 for White, 17, 50 and 51 for
  // Black, the same squares FillState uses.
  static constexpr uint64_t WHITE_PAWNS = (1ull << 35) | (1ull << 8) | (1ull << 12);
  static constexpr uint64_t BLACK_PAWNS = (1ull << 17) | (1ull << 50) | (1ull << 51);
};

TEST_F(PawnHashEntryTest, MiddlegameEntryRestoresEverything) {
  Evaluator source, target;
  FillState(source);
  const PAWN_HASH_ENTRY entry = PAWN_HASH_ENTRY::Construct(0xfeed, 1, source);
  target.Clear();
  // ASSERT stops the test on a failed restore, so the field checks below never read a target the
  // entry did not fill.
  ASSERT_TRUE(entry.Restore(0xfeed, 1, target, WHITE_PAWNS, BLACK_PAWNS));
  EXPECT_TRUE(target.restored_from_pawn_hash);
  EXPECT_EQ(target.openness, 9);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(target.pawns[c].passed, source.pawns[c].passed);
    EXPECT_EQ(target.pawns[c].isolated_pawns, source.pawns[c].isolated_pawns);
    EXPECT_EQ(target.pawns[c].backward_pawns, source.pawns[c].backward_pawns);
    EXPECT_EQ(target.pawns[c].backward_with_duo, source.pawns[c].backward_with_duo);
    EXPECT_EQ(target.pawns[c].far_blocked_pawns, source.pawns[c].far_blocked_pawns);
    EXPECT_EQ(target.pawns[c].free_path, source.pawns[c].free_path);
    EXPECT_EQ(target.pawns[c].centre_holes, source.pawns[c].centre_holes);
    for (int w = 0; w < 3; ++w) {
      EXPECT_EQ(target.pawn_wing_pressure[c][w].attack, source.pawn_wing_pressure[c][w].attack);
      EXPECT_EQ(target.pawn_wing_pressure[c][w].defence, source.pawn_wing_pressure[c][w].defence);
    }
  }
  EXPECT_EQ(target.pawn_score, source.pawn_score);
  EXPECT_EQ(target.pawn_endgame_score, -321);
  EXPECT_EQ(target.wing_majority[0].side, MAJORITY_WHITE);
  EXPECT_EQ(target.wing_majority[0].majority_files, 3);
  EXPECT_EQ(target.wing_majority[0].minority_pawns, 2);
  EXPECT_EQ(target.wing_majority[0].files, FILES_UP_TO[4]);  // files a to e
  EXPECT_EQ(target.wing_majority[1].side, MAJORITY_BLACK);
  EXPECT_EQ(target.wing_majority[1].files, FILES_FROM[3]);  // files d to h
}

// Type 17 is restored into a target whose middlegame fields were set beforehand; those keep their
// values, while the endgame score and the pawn sets come from the entry.
TEST_F(PawnHashEntryTest, EndgameEntryKeepsTheMiddlegameFieldsOfTheEvaluator) {
  Evaluator source, target;
  FillState(source);
  const PAWN_HASH_ENTRY entry = PAWN_HASH_ENTRY::Construct(0xfeed, 17, source);
  target.Clear();
  target.pawn_score = MakeScorePair(5, 6);
  target.pawn_wing_pressure[1][2] = {7, 8};
  ASSERT_TRUE(entry.Restore(0xfeed, 17, target, WHITE_PAWNS, BLACK_PAWNS));
  EXPECT_EQ(target.pawn_score, MakeScorePair(5, 6));
  EXPECT_EQ(target.pawn_wing_pressure[1][2].attack, 7);
  EXPECT_EQ(target.pawn_wing_pressure[1][2].defence, 8);
  EXPECT_EQ(target.pawn_endgame_score, -321);
  EXPECT_EQ(target.pawns[1].passed, SquareBit(17));
}

TEST_F(PawnHashEntryTest, MissOrNoMajorityLeavesFields) {
  Evaluator source, target;
  FillState(source);
  source.wing_majority[0] = {MAJORITY_NONE, 7, 7, FILES_UP_TO[7]};
  const PAWN_HASH_ENTRY entry = PAWN_HASH_ENTRY::Construct(0xfeed, 1, source);
  EXPECT_EQ(entry.structure_word & 0x7ff, 0u);
  target.Clear();
  // The target is seeded first, so the test can tell which fields the two misses and the later hit
  // leave alone.
  target.wing_majority[0] = {MAJORITY_WHITE, 4, 5, FILES_UP_TO[2]};
  target.openness = 3;
  // The type differs from the entry's, and on the next line the key does; each returns false, and
  // neither sets restored_from_pawn_hash or changes openness.
  EXPECT_FALSE(entry.Restore(0xfeed, 17, target, WHITE_PAWNS, BLACK_PAWNS));
  EXPECT_FALSE(entry.Restore(0xbeef, 1, target, WHITE_PAWNS, BLACK_PAWNS));
  EXPECT_FALSE(target.restored_from_pawn_hash);
  EXPECT_EQ(target.openness, 3);
  // On the hit only the side becomes MAJORITY_NONE; the counts and files keep the target's seeded
  // 4, 5 and FILES_UP_TO[2].
  ASSERT_TRUE(entry.Restore(0xfeed, 1, target, WHITE_PAWNS, BLACK_PAWNS));
  EXPECT_EQ(target.wing_majority[0].side, MAJORITY_NONE);
  EXPECT_EQ(target.wing_majority[0].majority_files, 4);
  EXPECT_EQ(target.wing_majority[0].minority_pawns, 5);
  EXPECT_EQ(target.wing_majority[0].files, FILES_UP_TO[2]);
}

TEST_F(PawnHashEntryTest, TableFindsEntriesOnlyUnderTheirType) {
  PAWN_HASH_TABLE table;
  Evaluator source, target;
  FillState(source);
  table.Store(PAWN_HASH_ENTRY::Construct(0xfeed, 1, source));
  // The key matches but the type does not, so the probe misses.
  EXPECT_FALSE(table.Probe(0xfeed, 17, target, WHITE_PAWNS, BLACK_PAWNS));
  EXPECT_TRUE(table.Probe(0xfeed, 1, target, WHITE_PAWNS, BLACK_PAWNS));
  // One store fills one slot.
  EXPECT_EQ(table.NumberOfFreeSlots(), 63u);
  // A store over an occupied index replaces whatever was there.
  source.openness = 11;
  // Same key and type, so the store lands on the occupied index: the free count stays 63 and the
  // probe returns the newer openness of 11.
  table.Store(PAWN_HASH_ENTRY::Construct(0xfeed, 1, source));
  ASSERT_TRUE(table.Probe(0xfeed, 1, target, WHITE_PAWNS, BLACK_PAWNS));
  EXPECT_EQ(target.openness, 11);
  EXPECT_EQ(table.NumberOfFreeSlots(), 63u);
}

// Values the packed fields cannot hold would come back changed, so such a
// state is not stored at all.
TEST_F(PawnHashEntryTest, CanHoldOnlyWhatPacksExactly) {
  Evaluator ev;
  FillState(ev);
  EXPECT_TRUE(PAWN_HASH_ENTRY::CanHold(ev));
  // -512 is one step past the -511 that FillState shows fits.
  ev.pawn_wing_pressure[1][0].defence = -512;
  EXPECT_FALSE(PAWN_HASH_ENTRY::CanHold(ev));
  FillState(ev);
  // A minority count of 8 does not fit its packed field.
  ev.wing_majority[0].minority_pawns = 8;
  EXPECT_FALSE(PAWN_HASH_ENTRY::CanHold(ev));
  // With side MAJORITY_NONE the oversized count is no longer packed, so the state fits again.
  ev.wing_majority[0].side = MAJORITY_NONE;  // an empty record is not packed
  EXPECT_TRUE(PAWN_HASH_ENTRY::CanHold(ev));
}

TEST(PawnHashEntryDeath, PawnlessTypeIsRefused) {
  Evaluator ev;
  ev.Clear();
  // The empty pattern matches any death message; only the abort itself is checked.
  EXPECT_DEATH(PAWN_HASH_ENTRY::Construct(1, 16, ev), "");
}

}  // namespace
