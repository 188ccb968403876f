// Search requests: what a search of each kind is asked to do, with the time
// budget of a move computed from the chess clock.
#pragma once

#include <cstdint>

#include "search/search_request.h"

class Engine;
class UserBoard;

// The caller's choice of search.
enum SearchRequestKind : int {
  REQUEST_NORMAL = 1,
  REQUEST_PONDERING = 2,
  REQUEST_ANALYSIS = 3,
  REQUEST_HINT = 4,
};

// Time budget of one move from a clock: moves_to_go -1 means the rest of
// the game, remaining_ms the side's remaining time, fixed_time_ms the st
// value (0 none), moves_played the side's moves of the game so far (the
// time an interface charges beyond what the engine's own clock measured
// grows with them).
struct TimeBudget {
  int max_time_limit;
  int variable_time_limit;
};
TimeBudget ComputeTimeBudget(int moves_to_go, int64_t remaining_ms, int fixed_time_ms, int moves_played = 0);

// The request a search of the given kind gets from the engine's clock and
// settings.
SearchRequest BuildSearchRequest(const Engine& engine, SearchRequestKind kind);
// Throws search_request_received_exception with the request and a copy of
// the game; never returns.
[[noreturn]] void RequestSearch(const Engine& engine, SearchRequestKind kind, const UserBoard& game);
// Starts pondering on the predicted move (or on the move of a short puzzle
// search when there is none); returns when there is nothing to ponder on.
void RequestPonderSearch(const Engine& engine);
