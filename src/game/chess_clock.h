// Chess clock: each side's remaining time under a time control made of
// periods. The clock only measures; it never ends a game on time.
#pragma once

#include <cstdint>
#include <vector>

#include "util/timer.h"

struct TimeControlPeriod {
  int moves;         // -1: the rest of the game
  int time_ms;       // added when the period starts
  int increment_ms;  // added after each move made in the period
  int repeat;        // further plays of the period; -1 for ever
};

inline constexpr TimeControlPeriod DEFAULT_TIME_CONTROL_PERIOD = {40, 300000, 0, -1};

class PlayerClock {
 public:
  PlayerClock();
  // The list must not be empty.
  explicit PlayerClock(const std::vector<TimeControlPeriod>& time_control);

  void Restart();
  // Charges a completed move and moves on through the periods.
  void MoveDone(int used_ms);
  // Charges time without counting a move.
  void Consume(int used_ms);

  std::vector<TimeControlPeriod> periods;
  int moves_left;  // -1 while the period lasts for the rest of the game
  int64_t remaining_ms;
  int period_index;
  int repeats_left;
};

class GameClock {
 public:
  GameClock();
  GameClock(const PlayerClock& both, int side);
  GameClock(const PlayerClock& white, const PlayerClock& black, int side);

  void Reset(int side);
  void Start();
  // Milliseconds since the last stamp (0 when stopped); restamps.
  int TakeLap();
  // Charges the running side without counting a move, then stops.
  int Stop();
  // Counts a move for the side to move and hands the clock to the other side.
  void SwitchSide();
  // Charges the running side, then runs (or, stopped, stands) for `side`
  // without counting a move: the game's side to move changed without one.
  void HandTo(int side);
  void SwapSides();

  bool IsRunning() const { return timer.running; }

  Timer timer;
  PlayerClock clocks[2];
  int side_to_move;
};
