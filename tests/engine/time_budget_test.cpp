// The time budget of a move from the chess clock: the published vectors,
// the floor, the fixed move time and the cap at the time left less the
// reserve.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/engine.h"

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
// budget stays inside the 15 % reserve, below the floor when it must.
TEST(TimeBudget, LastMoveBeforeTheControlKeepsTheReserve) {
  const BudgetCase cases[] = {
      {"ten seconds", 1, 10000, 0, 8500, 2500},
      {"one second", 1, 1000, 0, 850, 250},
      {"a tenth of a second", 1, 100, 0, 85, 150},
      {"one millisecond", 1, 1, 0, 1, 150},
      {"two moves, three seconds", 2, 3000, 0, 1500, 500},
  };
  for (const BudgetCase& c : cases) {
    const TimeBudget budget = ComputeTimeBudget(c.moves_to_go, c.remaining_ms, c.fixed_time_ms);
    EXPECT_EQ(budget.max_time_limit, c.max_time_limit) << c.what;
    EXPECT_EQ(budget.variable_time_limit, c.variable_time_limit) << c.what;
    EXPECT_LE(budget.max_time_limit, c.remaining_ms) << c.what;
  }
}

TEST(TimeBudget, RemainingTimeIsReadAsItsLow32Bits) {
  const TimeBudget wrapped = ComputeTimeBudget(-1, (int64_t{1} << 32) + 300000, 0);
  EXPECT_EQ(wrapped.max_time_limit, 165000);
  // A value whose low 32 bits are negative counts as no time left.
  const TimeBudget negative = ComputeTimeBudget(-1, int64_t{0xFFFFFFFF}, 0);
  EXPECT_EQ(negative.max_time_limit, 150);
  EXPECT_EQ(negative.variable_time_limit, 150);
}

TEST(TimeBudget, HugeMoveCountsNeitherOverflowNorDivideByZero) {
  const TimeBudget budget = ComputeTimeBudget(1000000000, 300000, 0);
  EXPECT_EQ(budget.max_time_limit, 150);
  EXPECT_EQ(budget.variable_time_limit, 150);
}

}  // namespace
