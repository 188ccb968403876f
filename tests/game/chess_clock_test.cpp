// Chess clock: periods, repeats and increments, and the stopped and running
// states of the game clock.
#include "game/chess_clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "util/timer.h"

namespace {

TEST(PlayerClock, DefaultClockAddsTimeEveryFortyMoves) {
  PlayerClock clock;
  EXPECT_EQ(clock.moves_left, 40);
  EXPECT_EQ(clock.remaining_ms, 300000);
  for (int i = 0; i < 40; ++i) clock.MoveDone(1000);
  EXPECT_EQ(clock.remaining_ms, 2 * 300000 - 40000);
  EXPECT_EQ(clock.moves_left, 40);
  EXPECT_EQ(clock.period_index, 0);
  EXPECT_EQ(clock.repeats_left, -1);
}

TEST(PlayerClock, MovesOnToTheRestOfTheGame) {
  PlayerClock clock({{40, 7200000, 0, 0}, {-1, 3600000, 0, 0}});
  for (int i = 0; i < 39; ++i) clock.MoveDone(0);
  EXPECT_EQ(clock.moves_left, 1);
  clock.MoveDone(0);
  EXPECT_EQ(clock.period_index, 1);
  EXPECT_EQ(clock.moves_left, -1);
  EXPECT_EQ(clock.remaining_ms, 7200000 + 3600000);
  for (int i = 0; i < 100; ++i) clock.MoveDone(10);
  EXPECT_EQ(clock.period_index, 1);
  EXPECT_EQ(clock.moves_left, -1);
  EXPECT_EQ(clock.remaining_ms, 7200000 + 3600000 - 1000);
}

TEST(PlayerClock, RepeatedPeriodAndIncrements) {
  // Ten moves in a minute with one second per move, played three times.
  PlayerClock clock({{10, 60000, 1000, 2}, {-1, 600000, 5000, 0}});
  int expected = 60000;
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(clock.period_index, 0) << round;
    for (int i = 0; i < 10; ++i) clock.MoveDone(2000);
    expected += 10 * (1000 - 2000) + (round < 2 ? 60000 : 600000);
    EXPECT_EQ(clock.remaining_ms, expected) << round;
  }
  EXPECT_EQ(clock.period_index, 1);
  EXPECT_EQ(clock.moves_left, -1);
  clock.MoveDone(0);  // the new period's increment
  EXPECT_EQ(clock.remaining_ms, expected + 5000);
  clock.Consume(100000000);
  EXPECT_LT(clock.remaining_ms, 0);  // negative time stays; the clock never flags
  clock.Restart();
  EXPECT_EQ(clock.remaining_ms, 60000);
  EXPECT_EQ(clock.repeats_left, 2);
  EXPECT_EQ(clock.moves_left, 10);
}

TEST(PlayerClock, LastPeriodThatEndsIsPlayedAgain) {
  // A list whose last period has a move count must not run off its end.
  PlayerClock clock({{2, 1000, 0, 0}});
  for (int i = 0; i < 6; ++i) clock.MoveDone(0);
  EXPECT_EQ(clock.period_index, 0);
  EXPECT_EQ(clock.remaining_ms, 4000);
  EXPECT_EQ(clock.moves_left, 2);
}

TEST(GameClock, StoppedClockChargesNothing) {
  GameClock clock;
  EXPECT_FALSE(clock.IsRunning());
  EXPECT_EQ(clock.Stop(), 0);
  EXPECT_EQ(clock.TakeLap(), 0);
  EXPECT_EQ(clock.clocks[0].remaining_ms, 300000);
  // A stopped clock still counts the move.
  clock.SwitchSide();
  EXPECT_EQ(clock.side_to_move, 1);
  EXPECT_EQ(clock.clocks[0].moves_left, 39);
  EXPECT_EQ(clock.clocks[0].remaining_ms, 300000);
  EXPECT_FALSE(clock.IsRunning());
}

TEST(GameClock, RunningClockChargesTheSideToMove) {
  GameClock clock(PlayerClock({{-1, 60000, 0, -1}}), 0);
  clock.Start();
  ASSERT_TRUE(clock.IsRunning());
  // Move the stamp back instead of sleeping.
  clock.timer.start.seconds -= 2;
  clock.SwitchSide();
  EXPECT_TRUE(clock.IsRunning());
  EXPECT_EQ(clock.side_to_move, 1);
  EXPECT_NEAR(double(clock.clocks[0].remaining_ms), 58000.0, 200.0);
  clock.timer.start.seconds -= 3;
  const int used = clock.Stop();
  EXPECT_NEAR(used, 3000, 200);
  EXPECT_FALSE(clock.IsRunning());
  EXPECT_EQ(clock.clocks[1].remaining_ms, 60000 - used);
  EXPECT_EQ(clock.clocks[1].moves_left, -1);
}

TEST(GameClock, FractionsOfAMillisecondAddUpOverLaps) {
  // Forty moves of 0.6 ms each cost 24 ms, not nothing: at fast controls a
  // clock that drops the fraction at every move drifts behind the real one.
  GameClock clock(PlayerClock({{-1, 60000, 0, -1}}), 0);
  const Timer real;
  clock.Start();
  int charged = 0;
  for (int i = 0; i < 40; ++i) {
    clock.timer.start.microseconds -= 600;
    if (clock.timer.start.microseconds < 0) {
      clock.timer.start.microseconds += 1000000;
      --clock.timer.start.seconds;
    }
    charged += clock.TakeLap();
  }
  EXPECT_GE(charged, 24);
  // Beyond the shifts only the real time passed, however long a busy
  // machine held the test up.
  EXPECT_LE(charged, 24 + real.ElapsedMilliseconds() + 1);
}

TEST(GameClock, LapsBeyondTheIntRangeAreChargedInPartsNotWrapped) {
  // Thirty days on the clock: more milliseconds than an int holds.
  constexpr int64_t days_ms = int64_t{30} * 24 * 3600 * 1000;
  GameClock clock(PlayerClock({{-1, 60000, 0, -1}}), 0);
  const Timer real;
  clock.Start();
  clock.timer.start.seconds -= days_ms / 1000;
  EXPECT_EQ(clock.TakeLap(), INT_MAX);
  // The rest stays on the clock for the next lap.
  const int rest = clock.Stop();
  EXPECT_GE(rest, days_ms - INT_MAX);
  EXPECT_LE(rest, days_ms - INT_MAX + real.ElapsedMilliseconds() + 1);
  EXPECT_EQ(clock.clocks[0].remaining_ms, 60000 - rest);
}

TEST(GameClock, ConstructorsRestartTheClocksTheyCopy) {
  PlayerClock used({{10, 60000, 0, 1}, {-1, 1000, 0, -1}});
  for (int i = 0; i < 13; ++i) used.MoveDone(500);
  ASSERT_EQ(used.moves_left, 7);
  ASSERT_EQ(used.repeats_left, 0);
  const GameClock both(used, 1);
  const GameClock pair(used, PlayerClock(), 0);
  for (const PlayerClock* copy : {&both.clocks[0], &both.clocks[1], &pair.clocks[0]}) {
    EXPECT_EQ(copy->moves_left, 10);
    EXPECT_EQ(copy->remaining_ms, 60000);
    EXPECT_EQ(copy->repeats_left, 1);
    EXPECT_EQ(copy->period_index, 0);
    EXPECT_EQ(copy->periods.size(), 2u);
  }
  EXPECT_EQ(pair.clocks[1].moves_left, 40);
  EXPECT_EQ(both.side_to_move, 1);
  EXPECT_FALSE(both.IsRunning());
  EXPECT_FALSE(pair.IsRunning());
}

TEST(GameClock, ResetSwapAndSeparateClocks) {
  GameClock clock(PlayerClock({{40, 1000, 0, -1}}), PlayerClock({{20, 2000, 0, -1}}), 1);
  EXPECT_EQ(clock.side_to_move, 1);
  clock.SwitchSide();
  EXPECT_EQ(clock.clocks[1].moves_left, 19);
  clock.SwapSides();
  EXPECT_EQ(clock.clocks[0].moves_left, 19);
  EXPECT_EQ(clock.clocks[1].remaining_ms, 1000);
  EXPECT_EQ(clock.side_to_move, 0);
  clock.Start();
  clock.Reset(1);
  EXPECT_FALSE(clock.IsRunning());
  EXPECT_EQ(clock.side_to_move, 1);
  EXPECT_EQ(clock.clocks[0].moves_left, 20);
  // Black is charged first after a reset to Black.
  clock.SwitchSide();
  EXPECT_EQ(clock.clocks[1].moves_left, 39);
  EXPECT_EQ(clock.clocks[0].moves_left, 20);
}

}  // namespace
