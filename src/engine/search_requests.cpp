// Search requests: what a search of each kind is asked to do, with the
// time budget of a move computed from the chess clock.
#include <algorithm>
#include <cstdint>

#include "engine/command.h"
#include "engine/engine.h"

namespace {

// Neither limit goes below this, whatever the clock says.
constexpr int MIN_TIME_LIMIT_MS = 150;
// Moves to go assumed when the clock counts none.
constexpr int ASSUMED_MOVES_TO_GO = 30;
constexpr int64_t SAFETY_MS_PER_MOVE = 3000;
constexpr float RESERVE_FRACTION = 0.15f;
constexpr double HINT_TARGET_FRACTION = 0.75;

int ClockSide(const Engine& engine, int kind) {
  const int running = engine.clock.side_to_move;
  // Pondering plans the engine's next move while the opponent's clock runs.
  return kind == REQUEST_PONDERING ? 1 - running : running;
}

}  // namespace

// The budget keeps a reserve of 15 % and 3 s per move to go, never falls
// below the floor, and uses at least the share of one move when the moves
// to go are counted. It never reaches into the reserve, not even when only
// one move is left, so the last move before the control cannot lose on time.
TimeBudget ComputeTimeBudget(int moves_to_go, int64_t remaining_ms, int fixed_time_ms) {
  const bool moves_counted = moves_to_go != -1;
  const int64_t m = moves_counted ? moves_to_go : ASSUMED_MOVES_TO_GO;
  const int32_t h = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(remaining_ms)));
  TimeBudget budget{MIN_TIME_LIMIT_MS, MIN_TIME_LIMIT_MS};
  if (h > 0 && m > 0) {
    const int64_t reserve = static_cast<int64_t>(RESERVE_FRACTION * static_cast<float>(h));
    int64_t limit = std::max<int64_t>(MIN_TIME_LIMIT_MS, h - reserve - SAFETY_MS_PER_MOVE * m);
    if (moves_counted) limit = std::max<int64_t>(limit, h / m);
    limit = std::min<int64_t>(limit, h - reserve);
    budget.max_time_limit = static_cast<int>(limit);
    budget.variable_time_limit = static_cast<int>(std::max<int64_t>(MIN_TIME_LIMIT_MS, h / (2 * m + 2)));
  } else if (h > 0) {
    // A clock that counts no move left (only a broken period list does):
    // think as if the rest of the game were to come, within the reserve.
    return ComputeTimeBudget(-1, remaining_ms, fixed_time_ms);
  }
  if (fixed_time_ms != 0) budget.max_time_limit = std::min(budget.max_time_limit, fixed_time_ms);
  return budget;
}

SearchRequest BuildSearchRequest(const Engine& engine, int kind) {
  SearchRequest request;
  switch (kind) {
    case REQUEST_NORMAL:
    case REQUEST_PONDERING: {
      const PlayerClock& clock = engine.clock.clocks[ClockSide(engine, kind)];
      const TimeBudget budget =
          ComputeTimeBudget(clock.moves_left, clock.remaining_ms, engine.settings.fixed_time_ms);
      request.type = kind == REQUEST_NORMAL ? SEARCH_NORMAL : SEARCH_PONDERING;
      request.max_depth = engine.settings.depth_limit;
      request.max_time_limit = budget.max_time_limit;
      request.variable_time_limit = budget.variable_time_limit;
      break;
    }
    case REQUEST_ANALYSIS:
      request.type = SEARCH_ANALYZE;
      break;
    default:
      request.type = SEARCH_PUZZLE;
      request.max_time_limit = engine.settings.hint_time_ms;
      request.variable_time_limit = static_cast<int>(engine.settings.hint_time_ms * HINT_TARGET_FRACTION);
      break;
  }
  return request;
}

void RequestSearch(const Engine& engine, int kind, const UserBoard& game) {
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
