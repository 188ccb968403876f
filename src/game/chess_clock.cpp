#include "game/chess_clock.h"

#include <algorithm>
#include <climits>
#include <utility>

// ---- PlayerClock

PlayerClock::PlayerClock() : PlayerClock(std::vector<TimeControlPeriod>{DEFAULT_TIME_CONTROL_PERIOD}) {}

PlayerClock::PlayerClock(const std::vector<TimeControlPeriod>& time_control) : periods(time_control) {
  // An empty list would leave the clock without a period to read.
  if (periods.empty()) periods.push_back(DEFAULT_TIME_CONTROL_PERIOD);
  Restart();
}

void PlayerClock::Restart() {
  period_index = 0;
  const TimeControlPeriod& first = periods[0];
  moves_left = first.moves;
  remaining_ms = first.time_ms;
  repeats_left = first.repeat;
}

void PlayerClock::MoveDone(int used_ms) {
  remaining_ms += periods[period_index].increment_ms - int64_t{used_ms};
  if (moves_left == -1) return;
  if (--moves_left != 0) return;
  // The period is used up: play it again or move on to the next one.
  if (repeats_left > 0) {
    --repeats_left;
  } else if (repeats_left == 0 && period_index + 1 < int(periods.size())) {
    ++period_index;
    repeats_left = periods[period_index].repeat;
  }
  const TimeControlPeriod& period = periods[period_index];
  remaining_ms += period.time_ms;
  moves_left = period.moves;
}

void PlayerClock::Consume(int used_ms) { remaining_ms -= used_ms; }

// ---- GameClock

GameClock::GameClock() : side_to_move(0) { timer.running = false; }

GameClock::GameClock(const PlayerClock& both, int side) : GameClock(both, both, side) {}

GameClock::GameClock(const PlayerClock& white, const PlayerClock& black, int side) : clocks{white, black} {
  Reset(side);
}

void GameClock::Reset(int side) {
  timer.running = false;
  clocks[0].Restart();
  clocks[1].Restart();
  side_to_move = side;
}

void GameClock::Start() {
  if (!timer.running) timer.Start();
}

int GameClock::TakeLap() {
  if (!timer.running) return 0;
  Timer now;
  // A lap beyond the int range (weeks) is charged in parts, the rest in
  // the next lap, rather than wrapped.
  const int64_t used = std::min<int64_t>(timer.MillisecondsUntil(now), INT_MAX);
  // Restamp by the whole milliseconds charged only: the fraction left over
  // counts in the next lap, so rounding never loses time over a game.
  timer.start = AddMilliseconds(timer.start, used);
  return int(used);
}

int GameClock::Stop() {
  const int used = TakeLap();
  clocks[side_to_move].Consume(used);
  timer.running = false;
  return used;
}

void GameClock::SwitchSide() {
  const int used = TakeLap();
  clocks[side_to_move].MoveDone(used);
  side_to_move ^= 1;
}

void GameClock::HandTo(int side) {
  clocks[side_to_move].Consume(TakeLap());
  side_to_move = side;
}

void GameClock::SwapSides() { std::swap(clocks[0], clocks[1]); }
