// The mate vocabulary at its edges: the threshold itself is a mate score and
// a point inside it is not; moves to the mate count two plies a move for
// either side.
#include "core/score.h"

#include <gtest/gtest.h>

namespace {

TEST(Score, MateScoresStartAtTheThreshold) {
  const struct {
    int score;
    bool mate;
    bool plays_for_mate;
  } cases[] = {
      {MATE_THRESHOLD, true, true},
      {MATE_THRESHOLD - 1, false, false},
      {-MATE_THRESHOLD, true, false},
      {1 - MATE_THRESHOLD, false, false},
      {INFINITE_SCORE, true, true},
      {-INFINITE_SCORE, true, false},
      {0, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsMateScore(c.score), c.mate) << c.score;
    EXPECT_EQ(PlaysForMate(c.score), c.plays_for_mate) << c.score;
  }
}

TEST(Score, MovesToMateCountTwoPliesAMove) {
  const struct {
    int ply;
    int moves;
  } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {999, 500}};
  for (const auto& c : cases) {
    EXPECT_EQ(MovesToMate(MateAtPly(c.ply)), c.moves) << c.ply;
    EXPECT_EQ(MovesToMate(MatedAtPly(c.ply)), c.moves) << c.ply;
  }
  EXPECT_EQ(MateAtPly(1), -MatedAtPly(1));
  EXPECT_TRUE(IsMateScore(MateAtPly(999)) && IsMateScore(MatedAtPly(999)));
}

}  // namespace
