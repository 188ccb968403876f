/*
 * Plays a user move and then decides what the search does next. The first run checks and plays the
 * move; later runs skip that, guarded by preconditions_checked. If the game has ended, the result
 * is sent, the clock stops and the engine drops to force mode. A pondering search on the move the
 * engine predicted carries on as the normal search; any other running search is aborted and a new
 * one is requested for the mode.
 */
#include "commands/move_commands.h"

#include "commands/command_framework.h"
#include "engine/basic_protocol.h"
#include "engine/engine.h"
#include "engine/search_requests.h"
#include "search/search.h"
#include "util/header_constants.h"

namespace OrvexInterfaces {

namespace {

// Only the bits under MOVE_BITS_MASK are compared, and only when predicted is above
// PREDICTED_HINT_PENDING.
bool SameMove(int predicted, Move move) {
  return predicted > PREDICTED_HINT_PENDING && (Move(predicted) & MOVE_BITS_MASK) == (move & MOVE_BITS_MASK);
}

}  // namespace

// Matches and plays the move; the refusals come before the game is touched.
void Command_Move::PlayOnFirstRun(Engine& engine) {
  // Both refusals throw before preconditions_checked is set, so a refused move leaves the game
  // untouched.
  if (engine.game.ParseMoveText(move_text, move) != 0) throw ErrorCommand(ERROR_KIND_ILLEGAL_MOVE, "", text);
  if (engine.settings.search_state == SEARCH_STATE_NORMAL)
    throw ErrorCommand(ERROR_KIND_ERROR, ERR_NOT_YOUR_TURN, text);
  preconditions_checked = true;
  engine.PlayUserMove(move);
  engine.protocol->ShowBoardAfterChange(engine.game);
  if (engine.settings.game_mode == GAME_MODE_ONE_SIDE) engine.clock.Start();
}

void Command_Move::AfterGameEnd(Engine& engine) {
  AbortSearchIfRunning(engine, true);
  const GamePosition& position = engine.game.current;
  engine.protocol->SendGameOver(position.result, position.reason, engine.settings.game_mode);
  engine.clock.Stop();
  // An XBoard interface in analyze mode gets one more analysis, of the final position, before the
  // mode becomes force.
  if (engine.settings.game_mode == GAME_MODE_ANALYZE && engine.protocol->IsXBoard()) {
    done = true;
    RequestSearch(engine, REQUEST_ANALYSIS, engine.game);
  }
  engine.settings.game_mode = GAME_MODE_FORCE;
  engine.white.active = false;
  engine.black.active = false;
  done = true;
}

void Command_Move::Execute(Engine& engine) {
  int predicted_before = PREDICTED_NONE;
  if (!preconditions_checked) {
    // The predicted move is read before the move is played, so it is the prediction held when this
    // move arrived.
    predicted_before = engine.predicted_move;
    PlayOnFirstRun(engine);
  }
  if (!engine.game.IsRunning()) {
    AfterGameEnd(engine);
    return;
  }
  const SearchState state = engine.settings.search_state;
  if (state == SEARCH_STATE_PONDERING && SameMove(predicted_before, move)) {
    // Ponder hit: the pondering search goes on as the normal search.
    engine.search->PonderHit();
    engine.settings.search_state = SEARCH_STATE_NORMAL;
    engine.protocol->ReportPredictedMoveMade(move_text);
    done = true;
    return;
  }
  // Any other search is for a position that is gone: drop it, run again.
  AbortSearchIfRunning(engine, true);
  done = true;
  if (engine.settings.game_mode == GAME_MODE_ANALYZE) RequestSearch(engine, REQUEST_ANALYSIS, engine.game);
  if (engine.settings.game_mode == GAME_MODE_ONE_SIDE) RequestSearch(engine, REQUEST_NORMAL, engine.game);
}

}  // namespace OrvexInterfaces
