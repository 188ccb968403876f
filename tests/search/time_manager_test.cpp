#include "search/time_manager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The first elapsed time at which the manager says stop; -1 for never
// within the searched range.
int64_t StopThreshold(TimeManager& tm, int phase, int kind) {
  int64_t low = 0, high = 10'000'000;
  if (!tm.ShouldStop(high, phase, kind)) return -1;
  while (low < high) {
    const int64_t mid = (low + high) / 2;
    if (tm.ShouldStop(mid, phase, kind))
      high = mid;
    else
      low = mid + 1;
  }
  return low;
}

// Iterations that ended with the given flags; the manager then stands in the
// next iteration.
void RunIterations(TimeManager& tm, int count, bool fell = false, bool rose = false, bool changed = false) {
  for (int i = 0; i < count; ++i) {
    tm.NextIteration();
    tm.fell = tm.fell || fell;
    tm.rose = tm.rose || rose;
    tm.best_move_changed = changed;
  }
  tm.NextIteration();
}

TEST(IterationRecordWeight, AddsKindAndBestMoveChange) {
  const struct {
    int kind;
    bool changed;
    int weight;
  } cases[] = {{0, false, 0}, {0, true, 20}, {1, false, 25}, {1, true, 45}, {2, false, 15}, {2, true, 35}};
  for (const auto& c : cases) EXPECT_EQ((IterationRecord{c.kind, c.changed}.Weight()), c.weight);
}

TEST(TimeManagerTest, FirstIterationNeverStopsNotEvenOnTheHardLimit) {
  TimeManager tm;
  tm.Start(1000, 500);
  tm.NextIteration();
  for (int phase : {0, 1, 2}) EXPECT_FALSE(tm.ShouldStop(1'000'000, phase, 0));
  tm.NextIteration();
  EXPECT_TRUE(tm.ShouldStop(1000, 2, 0));
  EXPECT_FALSE(tm.ShouldStop(199, 2, 0));
}

TEST(TimeManagerTest, HardLimitStopsEveryPhaseFromTheSecondIteration) {
  TimeManager tm;
  tm.Start(3000, 0);
  RunIterations(tm, 1);
  for (int phase : {0, 1, 2}) {
    EXPECT_FALSE(tm.ShouldStop(2999, phase, 1));
    EXPECT_TRUE(tm.ShouldStop(3000, phase, 1));
  }
  // Without either limit nothing stops the search.
  tm.Start(0, 0);
  RunIterations(tm, 10, true, false, true);
  for (int phase : {0, 1, 2}) EXPECT_FALSE(tm.ShouldStop(int64_t{1} << 40, phase, 1));
}

struct FactorCase {
  const char* name;
  int phase;
  int kind;
  int previous;
  int current;  // NO_SCORE: no converged score yet in this iteration
  int lower;
  int upper;
  int64_t threshold;  // with a target of 1000 ms
};

TEST(TimeManagerTest, PhaseFactorsScaleTheTarget) {
  const FactorCase cases[] = {
      {"iteration done", 2, 0, 0, 0, 0, 0, 400},
      {"testing, score held", 1, 0, 50, 50, 0, 0, 2400},
      {"testing, fell 25", 1, 0, 50, 25, 0, 0, 2400},
      {"testing, fell 26", 1, 0, 50, 24, 0, 0, 4800},
      {"testing, fell 100", 1, 0, 50, -50, 0, 0, 4800},
      {"testing, fell 101", 1, 0, 50, -51, 0, 0, 7200},
      {"testing, fell 300, upper bound positive", 1, 0, 400, 100, 0, 10, 7200},
      {"testing, fell 300, upper bound negative", 1, 0, 50, -250, 0, -10, 19200},
      {"testing, fell 255, upper bound negative", 1, 0, 50, -205, 0, -10, 7200},
      {"first move, kind 0", 0, 0, 0, NO_SCORE, 0, 0, 1200},
      {"first move rose, positive lower bound", 0, 2, 100, NO_SCORE, 1, 0, 600},
      {"first move rose, lower bound 304 below", 0, 2, 305, NO_SCORE, 1, 0, 600},
      {"first move rose, lower bound 305 below", 0, 2, 306, NO_SCORE, 1, 0, 1200},
      {"first move rose, non-positive lower bound", 0, 2, 50, NO_SCORE, -49, 0, 840},
      {"first move rose, lower bound 100 below", 0, 2, 50, NO_SCORE, -50, 0, 1200},
      {"first move fell far, negative upper bound", 0, 1, 50, NO_SCORE, 0, -206, 9600},
      {"first move fell 255, negative upper bound", 0, 1, 50, NO_SCORE, 0, -205, 3600},
      {"first move fell 101", 0, 1, 200, NO_SCORE, 0, 99, 3600},
      {"first move fell 100", 0, 1, 200, NO_SCORE, 0, 100, 2400},
      {"candidate rose above previous", 0, 2, 10, 20, 30, 0, 600},
      {"candidate rose, lower bound non-positive", 0, 2, -100, -40, -50, 0, 840},
      {"candidate rose, far below current", 0, 2, -500, -300, -400, 0, 1200},
      {"candidate not above previous", 0, 2, 30, 20, 30, 0, 1200},
      {"candidate fell", 0, 1, 30, 20, 0, -500, 1200},
      {"unknown phase", 3, 0, 0, 0, 0, 0, 1000},
  };
  for (const auto& c : cases) {
    TimeManager tm;
    tm.Start(0, 1000);
    RunIterations(tm, 1);
    tm.previous_score = c.previous;
    tm.current_score = c.current;
    tm.root_lower_bound = c.lower;
    tm.root_upper_bound = c.upper;
    // Float products may land just below a whole millisecond.
    EXPECT_NEAR(StopThreshold(tm, c.phase, c.kind), c.threshold, 1) << c.name;
  }
}

TEST(TimeManagerTest, InstabilityAndStabilityScaleTheTarget) {
  TimeManager tm;
  tm.Start(0, 1000);
  RunIterations(tm, 1);
  tm.instability = true;
  EXPECT_NEAR(StopThreshold(tm, 2, 0), 700, 1);  // 0.4 x 1.75

  // Four calm iterations: stable.
  tm.Start(0, 1000);
  RunIterations(tm, 4);
  EXPECT_NEAR(StopThreshold(tm, 2, 0), 280, 1);  // 0.4 x 0.7
  tm.instability = true;
  EXPECT_NEAR(StopThreshold(tm, 1, 0), 2940, 1);  // 2.4 x 1.75 x 0.7

  // The best move changed in each: unstable.
  tm.Start(0, 1000);
  RunIterations(tm, 4, false, false, true);
  EXPECT_NEAR(StopThreshold(tm, 2, 0), 1160, 1);  // 0.8 x 1.45
  EXPECT_NEAR(StopThreshold(tm, 1, 0), 3480, 1);  // 2.4 x 1.45
}

TEST(TimeManagerTest, VerdictsNeedFiveIterationsAndHalveOlderWeightsSeparately) {
  const struct {
    const char* name;
    int iterations;
    bool fell, rose, changed;
    bool unstable, stable;
  } cases[] = {
      {"calm", 4, false, false, false, false, true},
      {"calm but too early", 3, false, false, false, false, false},
      {"best move changing", 4, false, false, true, true, false},
      {"changing but too early", 3, false, false, true, false, false},
      // 15 + 7 + 7 = 29: not unstable, though 15 + (15 + 15) / 2 would be.
      {"score rising", 4, false, true, false, false, false},
      {"score falling", 4, true, false, false, true, false},
  };
  for (const auto& c : cases) {
    TimeManager tm;
    tm.Start(0, 1000);
    RunIterations(tm, c.iterations, c.fell, c.rose, c.changed);
    EXPECT_EQ(tm.IsUnstable(), c.unstable) << c.name;
    EXPECT_EQ(tm.IsStable(), c.stable) << c.name;
    EXPECT_EQ(tm.unstable_verdict, c.unstable ? 1 : 0) << c.name;
    EXPECT_EQ(tm.stable_verdict, c.stable ? 1 : 0) << c.name;
  }
}

TEST(TimeManagerTest, FellFlagMarksEveryLaterRecordUntilTheNextStart) {
  TimeManager tm;
  tm.Start(0, 1000);
  tm.NextIteration();
  tm.NextIteration();
  tm.fell = true;
  for (int i = 0; i < 6; ++i) tm.NextIteration();
  ASSERT_EQ(tm.RecordCount(), 7);
  EXPECT_EQ(tm.Record(0).kind, 0);
  for (int i = 1; i < 7; ++i) EXPECT_EQ(tm.Record(i).kind, 1);
  EXPECT_FALSE(tm.IsStable());

  tm.Start(0, 1000);
  EXPECT_FALSE(tm.fell);
  EXPECT_EQ(tm.RecordCount(), 0);
  EXPECT_EQ(tm.iteration_count, 0);
}

TEST(TimeManagerTest, ScoresMoveForwardAndRisingScoreChangesTheBestMove) {
  TimeManager tm;
  tm.Start(0, 1000);
  tm.NextIteration();
  EXPECT_EQ(tm.current_score, NO_SCORE);
  tm.UpdateScore(-40);
  EXPECT_EQ(tm.current_score, -40);
  EXPECT_FALSE(tm.best_move_changed);
  tm.UpdateScore(-60);
  EXPECT_EQ(tm.current_score, -40);
  EXPECT_FALSE(tm.best_move_changed);
  tm.IsStable();
  tm.UpdateScore(-10);
  EXPECT_EQ(tm.current_score, -10);
  EXPECT_TRUE(tm.best_move_changed);
  EXPECT_EQ(tm.stable_verdict, NO_SCORE);

  tm.instability = true;
  tm.NextIteration();
  EXPECT_EQ(tm.previous_score, -10);
  EXPECT_EQ(tm.current_score, NO_SCORE);
  EXPECT_FALSE(tm.best_move_changed);
  EXPECT_FALSE(tm.instability);
  ASSERT_EQ(tm.RecordCount(), 1);
  EXPECT_TRUE(tm.Record(0).best_move_changed);
}

TEST(TimeManagerTest, RecordStoreNeverOverflows) {
  TimeManager tm;
  tm.Start(0, 0);
  for (int i = 0; i < 3 * MAX_ITERATION_RECORDS; ++i) {
    tm.best_move_changed = i % 2 == 0;
    tm.NextIteration();
  }
  EXPECT_EQ(tm.RecordCount(), MAX_ITERATION_RECORDS);
  // The newest record is of the iteration just before the last one begun.
  EXPECT_EQ(tm.Record(MAX_ITERATION_RECORDS - 1).best_move_changed, (3 * MAX_ITERATION_RECORDS - 1) % 2 == 0);
}

TEST(RatePerSecondTest, DividesWholeSecondsFirst) {
  const struct {
    uint64_t count;
    int64_t ms;
    uint64_t rate;
  } cases[] = {{7, 0, 7},          {7, -5, 7},         {5000, 999, 5000},
               {5000, 1000, 5000}, {2999, 1500, 1000}, {1000000, 2500, 400000},
               {999, 1000, 0}};
  for (const auto& c : cases) EXPECT_EQ(RatePerSecond(c.count, c.ms), c.rate) << c.count << " in " << c.ms;
}

TEST(TimeCheckScheduleTest, FarFromAHardLimitAboutEightChecksASecond) {
  // An eighth of the rate plus 100, with or without a limit far ahead.
  EXPECT_EQ(NodesToNextTimeCheck(2'000'000, 2000, NO_HARD_LIMIT), 125'100u);
  EXPECT_EQ(NodesToNextTimeCheck(2'000'000, 2000, 8000), 125'100u);
  // Within the first second an eighth of the nodes so far, plus 100.
  EXPECT_EQ(NodesToNextTimeCheck(80'000, 80, NO_HARD_LIMIT), 10'100u);
  EXPECT_EQ(NodesToNextTimeCheck(0, 0, NO_HARD_LIMIT), 100u);
}

TEST(TimeCheckScheduleTest, NearAHardLimitHalfTheTimeLeftAtTheMeasuredRate) {
  // 1,000 nodes a millisecond, 20 ms left: the next check after 10 ms.
  EXPECT_EQ(NodesToNextTimeCheck(1'000'000, 1000, 20), 10'000u);
  // Within the first second: 500 nodes a millisecond so far, 10 ms left.
  EXPECT_EQ(NodesToNextTimeCheck(40'000, 80, 10), 2'500u);
  // A millisecond or less left, or the limit reached: 100 nodes on.
  EXPECT_EQ(NodesToNextTimeCheck(1'000'000, 1000, 1), 100u);
  EXPECT_EQ(NodesToNextTimeCheck(1'000'000, 1000, 0), 100u);
  EXPECT_EQ(NodesToNextTimeCheck(0, 0, 5), 100u);
  // Never later than the regular check.
  EXPECT_EQ(NodesToNextTimeCheck(2'000'000, 2000, 900), 125'100u);
}

TEST(TimeCheckScheduleTest, NodesInMillisecondsFollowsTheMeasuredRate) {
  EXPECT_EQ(NodesInMilliseconds(1'000'000, 1000, 4), 4'000u);
  EXPECT_EQ(NodesInMilliseconds(40'000, 80, 4), 2'000u);
  // Within the first millisecond all nodes so far count as one millisecond.
  EXPECT_EQ(NodesInMilliseconds(5'000, 0, 4), 20'000u);
  // Never fewer than 100 nodes, and at most a second ahead.
  EXPECT_EQ(NodesInMilliseconds(1'000, 1000, 4), 100u);
  EXPECT_EQ(NodesInMilliseconds(1'000'000, 1000, 5000), 1'000'000u);
}

// A search at a steady node rate, checked as the schedule says from the
// tree's first countdown of 100 nodes on, with the elapsed time in whole
// milliseconds as the search reads it. Returns the microseconds from the
// hard limit to the first check at or past it, and counts the checks made
// between first_ms and last_ms.
int64_t SimulateChecks(uint64_t nodes_per_ms, int64_t limit_ms, int64_t first_ms, int64_t last_ms,
                       int* checks) {
  uint64_t nodes = 0;
  uint64_t countdown = 100;
  *checks = 0;
  for (;;) {
    nodes += countdown;
    const int64_t elapsed_us = int64_t(nodes * 1000 / nodes_per_ms);
    const int64_t elapsed_ms = elapsed_us / 1000;
    if (elapsed_ms >= first_ms && elapsed_ms < last_ms) ++*checks;
    if (elapsed_ms >= limit_ms) return elapsed_us - limit_ms * 1000;
    countdown = NodesToNextTimeCheck(nodes, elapsed_ms, limit_ms - elapsed_ms);
  }
}

TEST(TimeCheckScheduleTest, AShortHardLimitHoldsWithinAMillisecond) {
  for (uint64_t rate : {100u, 1000u, 3000u}) {
    for (int64_t limit : {1, 5, 56, 90, 150, 700, 1500, 4000}) {
      int checks = 0;
      const int64_t overshoot_us = SimulateChecks(rate, limit, 0, 0, &checks);
      EXPECT_GE(overshoot_us, 0) << rate << " nodes/ms, " << limit << " ms";
      EXPECT_LE(overshoot_us, 1000) << rate << " nodes/ms, " << limit << " ms";
    }
  }
}

TEST(TimeCheckScheduleTest, ALongHardLimitKeepsEightChecksASecondUntilItNears) {
  int checks = 0;
  // 1,000 nodes a millisecond, a 10 s limit: seconds 1 to 9 see 8 a second.
  SimulateChecks(1000, 10'000, 1000, 9000, &checks);
  EXPECT_GE(checks, 60);
  EXPECT_LE(checks, 68);
}

}  // namespace
