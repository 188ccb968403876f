// The engine object every command executes against: the game in play, the
// chess clock and the last clocks the interface sent, the current front end,
// the two player records, the settings block, the search, the draw and resign
// advisor and the predicted move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/board.h"
#include "engine/draw_resign_advisor.h"
#include "engine/players.h"
#include "game/chess_clock.h"
#include "game/user_board.h"

class Search;
namespace OrvexInterfaces {
class BasicProtocol;
struct EngineServices;
}  // namespace OrvexInterfaces

// What the search is doing.
enum SearchState : int {
  SEARCH_STATE_IDLE = 0,
  SEARCH_STATE_NORMAL = 1,
  SEARCH_STATE_PONDERING = 2,
  SEARCH_STATE_ANALYZE = 3,
  SEARCH_STATE_PUZZLE = 4,
};

// Whom the engine moves for.
enum GameMode : int {
  GAME_MODE_FORCE = 0,
  GAME_MODE_ONE_SIDE = 1,
  GAME_MODE_BOTH_SIDES = 2,
  GAME_MODE_ANALYZE = 3,
};

// Special values of Engine::predicted_move; any other value is a move word.
enum PredictedMoveCode {
  PREDICTED_NONE = 0,
  PREDICTED_NO_MOVE_FOUND = 1,
  PREDICTED_HINT_PENDING = 2,
};

// The last time and otim values. A front end's two clocks belong to the
// engine and to its opponent, whichever colour the engine plays, and it sends
// them before go as well, while the engine may still play the other side:
// they are set again on the clocks when the engine takes a side, as long as
// no move has been made since they came (white and black make none).
struct FrontEndClocks {
  std::optional<int64_t> engine_ms;
  std::optional<int64_t> opponent_ms;
  uint64_t position_key = 0;
  std::size_t move_count = 0;
};

struct EngineSettings {
  bool ponder = false;
  SearchState search_state = SEARCH_STATE_IDLE;  // written by the driver (and a ponder hit)
  GameMode game_mode = GAME_MODE_ONE_SIDE;
  int fixed_time_ms = 0;  // st; 0: none
  int depth_limit = 0;    // sd; 0: none
  int hint_time_ms = 1000;
};

class Engine {
 public:
  // Takes ownership of the front end (the pointer is left empty) and lends
  // it the services, which must outlive the engine. When building the
  // engine fails, the front end is deleted.
  Engine(OrvexInterfaces::BasicProtocol*& front_end, const OrvexInterfaces::EngineServices& services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- Playing moves (both must be legal in the game's position)
  // The opponent's move: clock to the other side, move made, logged.
  void PlayUserMove(Move move);
  // The engine's move: as above, then announced through the front end.
  void PlayEngineMove(Move move);

  // ---- Front end
  // Installs a new front end, which takes over the old one's personality and
  // identity and is lent the services; the old one is deleted. The pointer is left empty. When taking
  // over the state throws, nothing changes and the pointer still owns it.
  void ReplaceProtocol(OrvexInterfaces::BasicProtocol*& front_end);

  // The search object (owned for the whole run).
  Search& GetSearch() { return *search; }
  const Search& GetSearch() const { return *search; }

  UserBoard game;
  GameClock clock;
  FrontEndClocks front_end_clocks;
  OrvexInterfaces::BasicProtocol* protocol = nullptr;
  PlayerInfo white;
  PlayerInfo black;
  EngineSettings settings;
  Search* search = nullptr;
  DrawResignAdvisor advisor;
  int predicted_move = PREDICTED_NONE;
  // What the layers above lend: the front-end factory, the parser, the
  // edit-mode reader, the help screens and the driver's line source.
  const OrvexInterfaces::EngineServices& services;

 private:
  // Clock, move and prediction; returns the move's text.
  std::string PlayMove(Move move);
};
