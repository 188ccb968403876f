/*
 * Tests Timer and TimeStamp arithmetic on stamps of whole seconds plus microseconds. StampedAt
 * builds timers with a chosen start stamp, so MillisecondsUntil can be checked on exact
 * differences, including negative and very large ones. A live timer is checked against
 * std::chrono::steady_clock, and AddMilliseconds is checked for carrying and borrowing between
 * microseconds and seconds.
 */
#include "util/timer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

Timer StampedAt(std::int64_t seconds, std::int64_t microseconds) {
  Timer timer;
  timer.start = TimeStamp{seconds, microseconds};
  return timer;
}

}  // namespace

TEST(Timer, MillisecondsUntilTruncatesTowardZero) {
  struct Case {
    std::int64_t s1, u1, s2, u2, expected;
  };
  // The expected value is the microsecond difference truncated toward zero: 10.900000 to 11.100000
  // is 200000 µs, so 200; 5.001000 to 5.000000 is −1000 µs, so −1, while −999 µs gives 0. The last
  // case is above 2^32 milliseconds.
  const Case cases[] = {{10, 900000, 11, 100000, 200},
                        {10, 999999, 11, 0, 1},
                        {5, 0, 5, 999, 0},
                        {5, 999, 5, 0, 0},
                        {5, 1000, 5, 0, -1},
                        {11, 100000, 10, 900000, -200},
                        {7, 123456, 7, 123456, 0},
                        {0, 0, 4294968, 0, 4294968000}};
  for (const Case& c : cases)
    EXPECT_EQ(StampedAt(c.s1, c.u1).MillisecondsUntil(StampedAt(c.s2, c.u2)), c.expected)
        << c.s1 << "." << c.u1 << " -> " << c.s2 << "." << c.u2;
}

// Measured against the standard library's monotonic clock read around it,
// which a busy machine delays just as much.
TEST(Timer, NewTimerRunsAndMeasuresElapsedTime) {
  const auto before = std::chrono::steady_clock::now();
  Timer timer;
  EXPECT_TRUE(timer.running);
  EXPECT_EQ(timer.MillisecondsUntil(timer), 0);
  const Timer copy = timer;
  SleepMilliseconds(30);
  const std::int64_t elapsed = timer.ElapsedMilliseconds();
  const auto around =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  EXPECT_GE(elapsed, 30);
  // The stamps are whole microseconds, so the timer may count one more.
  EXPECT_LE(elapsed, around.count() + 1);
  timer.running = false;
  timer.Start();
  EXPECT_TRUE(timer.running);
  // Start restamps the timer, so the copy taken before the sleep is at least 30 ms behind the new
  // start.
  EXPECT_GE(copy.MillisecondsUntil(timer), 30);
}

TEST(Timer, AddMillisecondsCarriesIntoSeconds) {
  const struct {
    TimeStamp stamp;
    std::int64_t milliseconds;
    TimeStamp expected;
  } cases[] = {
      {{5, 999500}, 1, {6, 500}},     // carry
      {{5, 500}, -1, {4, 999500}},    // borrow
      {{5, 0}, 2500, {7, 500000}},    // whole seconds
      {{5, 250000}, 0, {5, 250000}},  // nothing
  };
  for (const auto& c : cases) {
    // 5.999500 plus 1 ms carries to 6.000500; 5.000500 minus 1 ms borrows to 4.999500.
    const TimeStamp got = AddMilliseconds(c.stamp, c.milliseconds);
    EXPECT_EQ(got.seconds, c.expected.seconds) << c.stamp.seconds << "." << c.stamp.microseconds;
    EXPECT_EQ(got.microseconds, c.expected.microseconds) << c.stamp.seconds << "." << c.stamp.microseconds;
  }
}
