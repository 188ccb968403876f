// undo, next and remove: taking moves back onto the redo list and replaying
// them. The refusals come before anything changes; a running search is
// dropped and the command runs again once it has unwound.
#include "commands/history_commands.h"

#include <string>

#include "commands/command_framework.h"
#include "engine/basic_protocol.h"
#include "engine/engine.h"
#include "engine/search_requests.h"
#include "util/header_constants.h"

namespace OrvexInterfaces {

namespace {

bool InForceOrAnalyzeMode(const Engine& engine) {
  const GameMode mode = engine.settings.game_mode;
  return mode == GAME_MODE_FORCE || mode == GAME_MODE_ANALYZE;
}

// The count and mode checks undo and next share, after their own first one.
void CheckCountAndMode(const Engine& engine, int count, const std::string& text) {
  if (count <= 0) throw ErrorCommand(ERROR_KIND_ERROR, ERR_ARGUMENT_OUT_OF_BOUNDS, text);
  if (!InForceOrAnalyzeMode(engine)) throw ErrorCommand(ERROR_KIND_ERROR, ERR_NEED_FORCE_MODE, text);
}

// The user may take back while the engine waits for the user's move (it may
// be pondering meanwhile), or in force mode.
bool RemoveAllowed(const Engine& engine) {
  const GameMode mode = engine.settings.game_mode;
  if (mode == GAME_MODE_FORCE) return true;
  if (mode != GAME_MODE_ONE_SIDE) return false;
  const PlayerInfo& to_move = engine.game.current.board.side_to_move == WHITE ? engine.white : engine.black;
  return !to_move.played_by_engine;
}

}  // namespace

void Command_Undo::Execute(Engine& engine) {
  if (!preconditions_checked) {
    if (engine.game.moves.empty()) throw ErrorCommand(ERROR_KIND_ERROR, ERR_NO_MOVE_TO_UNDO, text);
    CheckCountAndMode(engine, count, text);
    preconditions_checked = true;
  }
  AbortSearchIfRunning(engine, true);
  if (count == HISTORY_COUNT_ALL) {
    engine.game.UndoAllMoves();
  } else {
    while (count > 0) {
      if (engine.game.moves.empty()) {
        engine.protocol->TellUser(MSG_COULD_NOT_UNDO + " " + std::to_string(count) + " " +
                                  MSG_UNDO_START_REACHED);
        break;
      }
      engine.game.UndoMove();
      --count;
    }
  }
  engine.predicted_move = PREDICTED_NONE;
  engine.protocol->ShowBoardAfterChange(engine.game);
  done = true;
  if (engine.settings.game_mode == GAME_MODE_ANALYZE) RequestSearch(engine, REQUEST_ANALYSIS, engine.game);
}

void Command_Next::Execute(Engine& engine) {
  if (!preconditions_checked) {
    if (engine.game.next_moves.empty()) throw ErrorCommand(ERROR_KIND_ERROR, ERR_NEXT_BUFFER_EMPTY, text);
    CheckCountAndMode(engine, count, text);
    preconditions_checked = true;
  }
  AbortSearchIfRunning(engine, true);
  if (count == HISTORY_COUNT_ALL) {
    engine.game.RedoAllMoves();
  } else {
    while (count > 0) {
      if (engine.game.next_moves.empty()) {
        engine.protocol->TellUser(std::to_string(count) + " " + MSG_NEXT_FAILED);
        break;
      }
      engine.game.RedoMove();
      --count;
    }
  }
  engine.protocol->ShowBoardAfterChange(engine.game);
  if (engine.settings.game_mode != GAME_MODE_ANALYZE) {
    done = true;
    return;
  }
  if (!engine.game.IsRunning()) {
    // The replayed moves ended the game: analysis has nothing left to do.
    engine.clock.Stop();
    engine.settings.game_mode = GAME_MODE_FORCE;
    engine.white.active = false;
    engine.black.active = false;
    done = true;
    return;
  }
  done = true;
  RequestSearch(engine, REQUEST_ANALYSIS, engine.game);
}

// The take-back happens on the first run, before a pondering search is
// stopped; the second run only finishes.
void Command_Remove::Execute(Engine& engine) {
  if (!preconditions_checked) {
    if (!RemoveAllowed(engine)) throw ErrorCommand(ERROR_KIND_ERROR, ERR_NOT_LEGAL_NOW, text);
    preconditions_checked = true;
    try {
      engine.game.UndoTwoMoves();
    } catch (const UserBoard::no_moves_to_undo&) {
      throw ErrorCommand(ERROR_KIND_ERROR, ERR_NO_MOVES_TO_REMOVE, text);
    }
    engine.predicted_move = PREDICTED_NONE;
    engine.protocol->ShowBoardAfterChange(engine.game);
  }
  AbortSearchIfRunning(engine, true);
  done = true;
  if (engine.settings.game_mode == GAME_MODE_ONE_SIDE && engine.settings.ponder) RequestPonderSearch(engine);
}

}  // namespace OrvexInterfaces
