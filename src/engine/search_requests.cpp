#include "engine/search_requests.h"

#include <algorithm>
#include <cstdint>

#include "engine/command.h"
#include "engine/engine.h"

namespace {

// Neither limit goes below this, unless the clock cannot pay for it.
constexpr int MIN_TIME_LIMIT_MS = 150;
// Kept back from one move's share of the clock when the share is below the
// floor, for what the clock is charged beyond the hard limit: the search's
// own overshoot (under a millisecond: the time checks close in on the
// limit), the way of the move through the pipes in both directions (up to a
// few milliseconds) and, on a busy machine, the time the process waits for
// a processor while its clock runs (up to about 25 ms in 99 moves of 100
// measured under load).
constexpr int64_t OVERSHOOT_MARGIN_MS = 20;
// The reserve never keeps back less than this: on a short clock 15 % of the
// time left is too little to cover the overshoot of the last move before
// the control (15 % of 150 ms is 22 ms).
constexpr int64_t MIN_RESERVE_MS = 2 * OVERSHOOT_MARGIN_MS;
// The engine keeps its own clock (it asks for no "time" commands), and the
// interface charges each move more than that clock measures: the way of the
// moves through the pipes, the interface's own work before it passes a move
// on or reads the reply, and the whole milliseconds the engine's clock
// counts. Measured on a busy machine: 1 to 2 ms a move over pipes, 4 to 7 ms
// on average under xboard (single moves up to 57 ms). The reserve grows by
// this much for every move the side has played, so that the difference,
// which no later move makes good, is never spent.
constexpr int64_t UNSEEN_MS_PER_MOVE_PLAYED = 10;
// Moves to go assumed when the clock counts none.
constexpr int ASSUMED_MOVES_TO_GO = 30;
constexpr int64_t SAFETY_MS_PER_MOVE = 3000;
constexpr float RESERVE_FRACTION = 0.15f;
constexpr double HINT_TARGET_FRACTION = 0.75;

int ClockSide(const Engine& engine, SearchRequestKind kind) {
  const int running = engine.clock.side_to_move;
  // Pondering plans the engine's next move while the opponent's clock runs.
  return kind == REQUEST_PONDERING ? 1 - running : running;
}

}  // namespace

// The budget keeps a reserve of 15 % (at least 40 ms and 10 ms for every
// move played) and 3 s per move to go, never falls below the floor, and
// uses at least the share of one move when the moves to go are counted. It
// never reaches into the reserve, not even when only one move is left, so
// the last move before the control cannot lose on time.
//
// A clock whose share of one move (the time left over the moves to go, 30
// when they are not counted) is below the floor cannot pay for the floor on
// every move to come: then neither limit goes above that share less the
// overshoot margin. No limit goes below 1 ms, as 0 would mean no limit.
// Shares from the floor up are what the clock pays for as it is, and 15 %
// of a long clock is more than 40 ms and 10 ms a move played, so every
// figure of a clock with at least 150 ms a move and a 15 % reserve above
// that minimum stays as it was.
TimeBudget ComputeTimeBudget(int moves_to_go, int64_t remaining_ms, int fixed_time_ms, int moves_played) {
  const bool moves_counted = moves_to_go != -1;
  const int64_t m = moves_counted ? moves_to_go : ASSUMED_MOVES_TO_GO;
  // A clock beyond the int range of the limits (about 24 days) counts as
  // that much, so that a huge clock gives a long budget, not a wrapped one.
  const int64_t h = std::clamp<int64_t>(remaining_ms, INT32_MIN, INT32_MAX);
  TimeBudget budget{MIN_TIME_LIMIT_MS, MIN_TIME_LIMIT_MS};
  if (h > 0 && m > 0) {
    const int64_t least_reserve = MIN_RESERVE_MS + UNSEEN_MS_PER_MOVE_PLAYED * std::max(moves_played, 0);
    const int64_t reserve =
        std::max(static_cast<int64_t>(RESERVE_FRACTION * static_cast<float>(h)), least_reserve);
    int64_t limit = std::max<int64_t>(MIN_TIME_LIMIT_MS, h - reserve - SAFETY_MS_PER_MOVE * m);
    if (moves_counted) limit = std::max<int64_t>(limit, h / m);
    limit = std::min<int64_t>(limit, h - reserve);
    int64_t target = std::max<int64_t>(MIN_TIME_LIMIT_MS, h / (2 * m + 2));
    const int64_t share = h / m;
    if (share < MIN_TIME_LIMIT_MS) {
      const int64_t affordable = std::max<int64_t>(1, share - OVERSHOOT_MARGIN_MS);
      limit = std::min(limit, affordable);
      target = std::min(target, affordable);
    }
    limit = std::max<int64_t>(limit, 1);
    budget.max_time_limit = static_cast<int>(limit);
    budget.variable_time_limit = static_cast<int>(target);
  } else if (h > 0) {
    // A clock that counts no move left (only a broken period list does):
    // think as if the rest of the game were to come, within the reserve.
    return ComputeTimeBudget(-1, remaining_ms, fixed_time_ms, moves_played);
  }
  if (fixed_time_ms != 0) budget.max_time_limit = std::min(budget.max_time_limit, fixed_time_ms);
  return budget;
}

SearchRequest BuildSearchRequest(const Engine& engine, SearchRequestKind kind) {
  SearchRequest request;
  switch (kind) {
    case REQUEST_NORMAL:
    case REQUEST_PONDERING: {
      const PlayerClock& clock = engine.clock.clocks[ClockSide(engine, kind)];
      // The game's moves since it began (or since its position was set up):
      // half of them, rounded down, are the side's.
      const int moves_played = static_cast<int>(engine.game.moves.size() / 2);
      const TimeBudget budget = ComputeTimeBudget(clock.moves_left, clock.remaining_ms,
                                                  engine.settings.fixed_time_ms, moves_played);
      request.type = kind == REQUEST_NORMAL ? SEARCH_NORMAL : SEARCH_PONDERING;
      request.max_depth = engine.settings.depth_limit;
      request.max_time_limit = budget.max_time_limit;
      request.variable_time_limit = budget.variable_time_limit;
      break;
    }
    case REQUEST_ANALYSIS:
      request.type = SEARCH_ANALYZE;
      break;
    case REQUEST_HINT:
      request.type = SEARCH_PUZZLE;
      request.max_time_limit = engine.settings.hint_time_ms;
      request.variable_time_limit = static_cast<int>(engine.settings.hint_time_ms * HINT_TARGET_FRACTION);
      break;
  }
  return request;
}

void RequestSearch(const Engine& engine, SearchRequestKind kind, const UserBoard& game) {
  throw search_request_received_exception(BuildSearchRequest(engine, kind), game);
}

void RequestPonderSearch(const Engine& engine) {
  const int predicted = engine.predicted_move;
  if (predicted == PREDICTED_NO_MOVE_FOUND || predicted == PREDICTED_HINT_PENDING) return;
  const Move move = Move(predicted);
  if (predicted != PREDICTED_NONE && engine.game.IsLegalMove(move)) {
    UserBoard after_prediction(engine.game);
    after_prediction.MakeMove(move);
    RequestSearch(engine, REQUEST_PONDERING, after_prediction);
  }
  // No usable prediction: a short puzzle search finds the move to ponder on.
  RequestSearch(engine, REQUEST_HINT, engine.game);
}
