// Millisecond stopwatch. Stamps come from a monotonic clock, so a change of
// the system time never shows up as elapsed (or negative) time.
#pragma once

#include <cstdint>

struct TimeStamp {
  std::int64_t seconds = 0;
  std::int64_t microseconds = 0;
};

// The stamp the given milliseconds later.
TimeStamp AddMilliseconds(TimeStamp stamp, std::int64_t milliseconds);

class Timer {
 public:
  Timer() { Start(); }

  void Start();
  void Restart() { Start(); }

  // Milliseconds from this timer's stamp to the other's, truncated toward zero.
  std::int64_t MillisecondsUntil(const Timer& other) const {
    const std::int64_t ds = other.start.seconds - start.seconds;
    const std::int64_t du = other.start.microseconds - start.microseconds;
    return ds * 1000 + du / 1000;
  }
  std::int64_t ElapsedMilliseconds() const;

  // Owned by the user of the timer (the chess clock sets and clears it).
  bool running = false;
  TimeStamp start;
};

// The one way the engine waits.
void SleepMilliseconds(int milliseconds);
