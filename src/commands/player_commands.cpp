// name and rating: the standard opponent's record always changes; the
// current player records only when the engine plays the standard opponent.
#include "commands/player_commands.h"

#include <string>
#include <utility>

#include "engine/engine.h"
#include "util/header_constants.h"

namespace OrvexInterfaces {

namespace {

class no_match_engine_vs_standard_opponent {};

// (engine's record, opponent's record) when the engine plays exactly one
// side against a record that bears the standard opponent's name.
std::pair<PlayerInfo*, PlayerInfo*> FindEngineAndStandardOpponent(Engine& engine) {
  const std::string opponent_name = PlayerInfo::MakeStandardOpponent().name;
  PlayerInfo& white = engine.white;
  PlayerInfo& black = engine.black;
  if (white.played_by_engine && !black.played_by_engine && black.name == opponent_name)
    return {&white, &black};
  if (black.played_by_engine && !white.played_by_engine && white.name == opponent_name)
    return {&black, &white};
  throw no_match_engine_vs_standard_opponent();
}

}  // namespace

void Command_Name::Execute(Engine& engine) {
  try {
    FindEngineAndStandardOpponent(engine).second->name = name;
  } catch (const no_match_engine_vs_standard_opponent&) {
    // Only the standard opponent changes; the next player setup uses it.
  }
  standard_opponent.name = name;
  done = true;
}

void Command_Rating::Execute(Engine& engine) {
  if (!preconditions_checked) {
    if (engine_rating < 0 || opponent_rating < 0)
      throw ErrorCommand(ERROR_KIND_ERROR, ERR_ARGUMENT_OUT_OF_BOUNDS, text);
    preconditions_checked = true;
  }
  try {
    const auto [engine_record, opponent_record] = FindEngineAndStandardOpponent(engine);
    engine_record->rating = engine_rating;
    opponent_record->rating = opponent_rating;
  } catch (const no_match_engine_vs_standard_opponent&) {
    // As for name: only the standard opponent changes.
  }
  standard_opponent.engine_rating = engine_rating;
  standard_opponent.opponent_rating = opponent_rating;
  done = true;
}

}  // namespace OrvexInterfaces
