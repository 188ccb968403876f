// The time budget of a move from the chess clock: the published vectors,
// the floor, the fixed move time, the cap at the time left less the
// reserve (at least 40 ms), and the cap of short clocks at one move's share
// less the overshoot margin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/engine.h"
#include "engine/search_requests.h"

namespace {

struct BudgetCase {
  const char* what;
  int moves_to_go;
  int64_t remaining_ms;
  int fixed_time_ms;
  int max_time_limit;
  int variable_time_limit;
};

TEST(TimeBudget, VectorsOfTheClock) {
  const BudgetCase cases[] = {
      {"rest of the game", -1, 300000, 0, 165000, 4838},
      {"40 moves to go", 40, 300000, 0, 135000, 3658},
      {"short clock: one move's share", 40, 60000, 0, 1500, 731},
      {"no time left", -1, 0, 0, 150, 150},
      {"overstepped", 40, -2500, 0, 150, 150},
      {"overstepped with st 5", -1, -2500, 5000, 150, 150},
      {"st 2 with an ample clock", -1, 300000, 2000, 2000, 4838},
      {"st above the budget changes nothing", 40, 60000, 5000, 1500, 731},
      {"increment clock, 20 moves", 20, 30000, 0, 1500, 714},
  };
  for (const BudgetCase& c : cases) {
    const TimeBudget budget = ComputeTimeBudget(c.moves_to_go, c.remaining_ms, c.fixed_time_ms);
    EXPECT_EQ(budget.max_time_limit, c.max_time_limit) << c.what;
    EXPECT_EQ(budget.variable_time_limit, c.variable_time_limit) << c.what;
  }
}

// With one move to go the share of that move would be the whole clock; the
// budget stays inside the 15 % reserve, which is at least 40 ms, below the
// floor when it must.
TEST(TimeBudget, LastMoveBeforeTheControlKeepsTheReserve) {
  const BudgetCase cases[] = {
      {"ten seconds", 1, 10000, 0, 8500, 2500},
      {"one second", 1, 1000, 0, 850, 250},
      {"a tenth of a second", 1, 100, 0, 60, 80},
      {"one millisecond", 1, 1, 0, 1, 1},
      {"two moves, three seconds", 2, 3000, 0, 1500, 500},
  };
  for (const BudgetCase& c : cases) {
    const TimeBudget budget = ComputeTimeBudget(c.moves_to_go, c.remaining_ms, c.fixed_time_ms);
    EXPECT_EQ(budget.max_time_limit, c.max_time_limit) << c.what;
    EXPECT_EQ(budget.variable_time_limit, c.variable_time_limit) << c.what;
    EXPECT_LE(budget.max_time_limit, c.remaining_ms) << c.what;
  }
}

// A clock beyond the int range counts as the largest one there is: a long
// budget (about 21 days, the target 9.6 hours), never a wrapped one; and a
// clock overstepped beyond that range is no time left.
TEST(TimeBudget, HugeClocksSaturate) {
  const TimeBudget longest = ComputeTimeBudget(-1, INT32_MAX, 0);
  EXPECT_EQ(longest.max_time_limit, 2147483647 - 322122560 - 90000);
  EXPECT_EQ(longest.variable_time_limit, 2147483647 / 62);
  for (const int64_t ms : {int64_t{INT32_MAX} + 1, int64_t{21474836470}, (int64_t{1} << 32) + 300000,
                           int64_t{0xFFFFFFFF}, INT64_MAX}) {
    const TimeBudget budget = ComputeTimeBudget(-1, ms, 0);
    EXPECT_EQ(budget.max_time_limit, longest.max_time_limit) << ms;
    EXPECT_EQ(budget.variable_time_limit, longest.variable_time_limit) << ms;
  }
  EXPECT_EQ(ComputeTimeBudget(40, int64_t{21474836470}, 0).max_time_limit,
            ComputeTimeBudget(40, INT32_MAX, 0).max_time_limit);
  EXPECT_EQ(ComputeTimeBudget(-1, int64_t{21474836470}, 5000).max_time_limit, 5000);
  for (const int64_t ms : {int64_t{INT32_MIN} - 1, int64_t{-21474836470}, int64_t{-21474836460}, INT64_MIN}) {
    const TimeBudget budget = ComputeTimeBudget(-1, ms, 0);
    EXPECT_EQ(budget.max_time_limit, 150) << ms;
    EXPECT_EQ(budget.variable_time_limit, 150) << ms;
  }
}

// A billion moves to go leave no share at all: both limits take the
// smallest limit there is, 1 ms (0 would be no limit).
TEST(TimeBudget, HugeMoveCountsNeitherOverflowNorDivideByZero) {
  const TimeBudget budget = ComputeTimeBudget(1000000000, 300000, 0);
  EXPECT_EQ(budget.max_time_limit, 1);
  EXPECT_EQ(budget.variable_time_limit, 1);
}

// Short controls: where one move's share of the clock (30 moves when they
// are not counted) is below the 150 ms floor, neither limit goes above the
// share less the 20 ms overshoot margin, and never below 1 ms.
TEST(TimeBudget, ShortClocksCapBothLimitsAtTheShareLessTheMargin) {
  const BudgetCase cases[] = {
      {"40 moves in 4 s: 100 ms a move", 40, 4000, 0, 80, 80},
      {"2 s sudden death: 66 ms a move", -1, 2000, 0, 46, 46},
      {"40/4 s, half the period played", 20, 1900, 0, 75, 75},
      {"last move of the period, 100 ms left", 1, 100, 0, 60, 80},
      {"sudden death, 600 ms left", -1, 600, 0, 1, 1},
      {"ten moves in a tenth of a second", 10, 100, 0, 1, 1},
      {"share just below the floor", 40, 5999, 0, 129, 129},
      {"sudden death, share just below the floor", -1, 4499, 0, 129, 129},
      {"st above the cap changes nothing", -1, 2000, 5000, 46, 46},
      {"st below the cap", -1, 2000, 20, 20, 46},
      // From a share of 150 ms on the figures stay as they were, but for the
      // reserve of at least 40 ms before the control.
      {"share at the floor", 40, 6000, 0, 150, 150},
      {"sudden death, share at the floor", -1, 4500, 0, 150, 150},
      {"last move, 150 ms left: 40 ms reserve", 1, 150, 0, 110, 150},
      {"last move, 266 ms left: 40 ms reserve", 1, 266, 0, 226, 150},
      {"last move, 267 ms left: 15 % reserve", 1, 267, 0, 227, 150},
      {"two moves, 300 ms left: the share", 2, 300, 0, 150, 150},
  };
  for (const BudgetCase& c : cases) {
    const TimeBudget budget = ComputeTimeBudget(c.moves_to_go, c.remaining_ms, c.fixed_time_ms);
    EXPECT_EQ(budget.max_time_limit, c.max_time_limit) << c.what;
    EXPECT_EQ(budget.variable_time_limit, c.variable_time_limit) << c.what;
  }
}

// The engine keeps its own clock, and an interface charges every move a
// little more than that clock measures (pipes, its own work, whole
// milliseconds): the reserve is at least 40 ms and 10 ms for every move the
// side has played, where 15 % of the clock is less than that.
TEST(TimeBudget, TheReserveGrowsWithTheMovesPlayed) {
  const struct {
    const char* what;
    int moves_to_go;
    int64_t remaining_ms;
    int fixed_time_ms;
    int moves_played;
    int max_time_limit;
    int variable_time_limit;
  } cases[] = {
      {"last move of a 40-move period, 400 ms left, 39 played", 1, 400, 0, 39, 1, 150},
      {"the same with 600 ms left", 1, 600, 0, 39, 170, 150},
      {"three to go, 450 ms left, 37 played", 3, 450, 0, 37, 40, 150},
      {"mid-period, 20 played: the share binds, not the reserve", 20, 1900, 0, 20, 75, 75},
      {"sudden death after 60 moves, 1 s left", -1, 1000, 0, 60, 13, 13},
      {"sudden death after 100 moves, 1 s left: the reserve binds", -1, 1000, 0, 100, 1, 13},
      // Long clocks keep their figures: 15 % of them is more.
      {"5 minutes, 40 to go, 79 played", 40, 300000, 0, 79, 135000, 3658},
      {"5 minutes, rest of the game, 200 played", -1, 300000, 0, 200, 165000, 4838},
      {"one minute, 40 to go, 39 played", 40, 60000, 0, 39, 1500, 731},
      {"st 2 with an ample clock, 80 played", -1, 300000, 2000, 80, 2000, 4838},
  };
  for (const auto& c : cases) {
    const TimeBudget budget =
        ComputeTimeBudget(c.moves_to_go, c.remaining_ms, c.fixed_time_ms, c.moves_played);
    EXPECT_EQ(budget.max_time_limit, c.max_time_limit) << c.what;
    EXPECT_EQ(budget.variable_time_limit, c.variable_time_limit) << c.what;
  }
  // No moves played: the same as without the argument.
  EXPECT_EQ(ComputeTimeBudget(40, 4000, 0, 0).max_time_limit, ComputeTimeBudget(40, 4000, 0).max_time_limit);
}

// The budget rules as they stood before the short-clock cap, for the comparison below.
TimeBudget UncappedBudget(int moves_to_go, int64_t h) {
  const int64_t m = moves_to_go == -1 ? 30 : moves_to_go;
  const int64_t reserve = static_cast<int64_t>(0.15f * static_cast<float>(h));
  int64_t limit = std::max<int64_t>(150, h - reserve - 3000 * m);
  if (moves_to_go != -1) limit = std::max<int64_t>(limit, h / m);
  limit = std::min<int64_t>(limit, h - reserve);
  return TimeBudget{static_cast<int>(limit), static_cast<int>(std::max<int64_t>(150, h / (2 * m + 2)))};
}

// Over a grid of clocks and moves played: a clock that pays 150 ms a move or
// more keeps its budget and target exactly (where 15 % of it is at least the
// least reserve, 40 ms and 10 ms a move played); a shorter one never lets a
// move (limit plus margin) take more than its share, so the moves to go are
// paid for; and no limit reaches into the least reserve.
TEST(TimeBudget, TheCapAppliesExactlyWhereTheClockCannotPayTheFloor) {
  for (int played : {0, 10, 40, 80}) {
    for (int moves_to_go : {-1, 1, 2, 3, 5, 10, 20, 30, 39, 40, 60}) {
      for (int64_t h = 1; h <= 400000; h += (h < 10000 ? 7 : 997)) {
        const int64_t m = moves_to_go == -1 ? 30 : moves_to_go;
        const int64_t least_reserve = 40 + 10 * played;
        const TimeBudget budget = ComputeTimeBudget(moves_to_go, h, 0, played);
        const TimeBudget uncapped = UncappedBudget(moves_to_go, h);
        ASSERT_LE(budget.max_time_limit, std::max<int64_t>(1, h - least_reserve)) << moves_to_go << " " << h;
        if (h / m >= 150 && static_cast<int64_t>(0.15f * static_cast<float>(h)) >= least_reserve) {
          ASSERT_EQ(budget.max_time_limit, uncapped.max_time_limit) << moves_to_go << " " << h;
          ASSERT_EQ(budget.variable_time_limit, uncapped.variable_time_limit) << moves_to_go << " " << h;
        } else if (h / m < 150) {
          ASSERT_GE(budget.max_time_limit, 1) << moves_to_go << " " << h;
          ASSERT_LE(budget.max_time_limit, std::max<int64_t>(1, h / m - 20)) << moves_to_go << " " << h;
          ASSERT_LE(budget.variable_time_limit, std::max<int64_t>(1, h / m - 20)) << moves_to_go << " " << h;
          ASSERT_LE(budget.max_time_limit, uncapped.max_time_limit) << moves_to_go << " " << h;
        }
      }
    }
  }
}

}  // namespace
