/*
 * Makes new player records from the current name and ratings in standard_opponent; the engine
 * record takes ENGINE_NAME and may start active.
 */
#include "engine/players.h"

#include "util/header_constants.h"

StandardOpponent standard_opponent{PERSONALITY_INCOGNITO, 0, 0};

PlayerInfo PlayerInfo::MakeStandardOpponent() {
  return PlayerInfo{standard_opponent.name, standard_opponent.opponent_rating, false, false};
}

PlayerInfo PlayerInfo::MakeEngine(bool active) {
  return PlayerInfo{ENGINE_NAME, standard_opponent.engine_rating, true, active};
}
