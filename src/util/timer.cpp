/*
 * Turns CLOCK_MONOTONIC readings into second and microsecond stamps for Timer, keeps stamp
 * arithmetic normalized, and sleeps through signal interruptions. ElapsedMilliseconds stamps "now"
 * by constructing a fresh Timer and measures from this timer's stamp to it.
 */
#include "util/timer.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace {

TimeStamp MonotonicNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return TimeStamp{static_cast<std::int64_t>(now.tv_sec), static_cast<std::int64_t>(now.tv_nsec / 1000)};
}

}  // namespace

TimeStamp AddMilliseconds(TimeStamp stamp, std::int64_t milliseconds) {
  constexpr std::int64_t MICROSECONDS_PER_SECOND = 1000000;
  const std::int64_t microseconds = stamp.microseconds + milliseconds * 1000;
  std::int64_t carry = microseconds / MICROSECONDS_PER_SECOND;
  std::int64_t rest = microseconds % MICROSECONDS_PER_SECOND;
  // C++ % keeps the dividend's sign: 200000 µs minus 500 ms gives -300000 µs, so carry 0 and rest
  // -300000 become carry -1 and rest 700000.
  if (rest < 0) {
    rest += MICROSECONDS_PER_SECOND;
    --carry;
  }
  return TimeStamp{stamp.seconds + carry, rest};
}

void Timer::Start() {
  start = MonotonicNow();
  running = true;
}

std::int64_t Timer::ElapsedMilliseconds() const {
  Timer now;
  return MillisecondsUntil(now);
}

void SleepMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  // nanosleep rather than usleep: usleep may reject a full second or more.
  timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  // On EINTR, nanosleep leaves the remaining time in wait, so the loop sleeps only what is left;
  // any other error ends the wait.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}
