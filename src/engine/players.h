// The two player records of a game, and the process-wide record from which
// new ones take their names and ratings.
#pragma once

#include <string>

// The process-wide record from which new player records take their names
// and ratings; the name and rating commands change it.
struct StandardOpponent {
  std::string name;
  int opponent_rating = 0;  // rating of a new record of the opponent
  int engine_rating = 0;    // rating of a new record of the engine
};

extern StandardOpponent standard_opponent;

struct PlayerInfo {
  std::string name;
  int rating = 0;
  bool played_by_engine = false;
  bool active = false;  // the engine moves for this player now

  static PlayerInfo MakeStandardOpponent();
  static PlayerInfo MakeEngine(bool active);
};
