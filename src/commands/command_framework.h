// Helpers every command shares: stopping a running search, and the checks
// that the first run of a command makes.
#pragma once

#include <string>

#include "engine/command.h"

class Engine;

namespace OrvexInterfaces {

// Throws search_aborted_exception(discard) when the engine's search state
// is not idle; returns otherwise. With discard set the command stays not
// done and runs again once the search has unwound.
void AbortSearchIfRunning(const Engine& engine, bool discard);

// Whether the engine is in force mode (game mode 0).
bool IsForceMode(const Engine& engine);
// Throws ErrorCommand "must be in force mode" for the command unless the
// engine is in force mode.
void RequireForceMode(const Engine& engine, const Command& command);

}  // namespace OrvexInterfaces
