/*
 * Declares the helpers every command uses. AbortSearchIfRunning throws whenever the search state
 * is not idle, and RequireForceMode throws ErrorCommand unless the game mode is force.
 */
#include "commands/command_framework.h"

#include "engine/engine.h"
#include "util/header_constants.h"

namespace OrvexInterfaces {

void AbortSearchIfRunning(const Engine& engine, bool discard) {
  if (engine.settings.search_state != SEARCH_STATE_IDLE) throw search_aborted_exception(discard);
}

bool IsForceMode(const Engine& engine) { return engine.settings.game_mode == GAME_MODE_FORCE; }

void RequireForceMode(const Engine& engine, const Command& command) {
  if (!IsForceMode(engine)) throw ErrorCommand(ERROR_KIND_ERROR, ERR_NEED_FORCE_MODE, command.text);
}

}  // namespace OrvexInterfaces
