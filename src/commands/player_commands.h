// The players' names and ratings.
#pragma once

#include <string>

#include "engine/command.h"

class Engine;

namespace OrvexInterfaces {

// The opponent's name: the standard opponent's, and the opponent record's
// when the engine plays the standard opponent.
class Command_Name : public Command {
 public:
  Command_Name(const std::string& opponent_name, const std::string& command_text)
      : Command(command_text), name(opponent_name) {}
  void Execute(Engine& engine) override;

  std::string name;
};

class Command_Rating : public Command {
 public:
  Command_Rating(int rating_of_engine, int rating_of_opponent, const std::string& command_text)
      : Command(command_text), engine_rating(rating_of_engine), opponent_rating(rating_of_opponent) {}
  void Execute(Engine& engine) override;

  int engine_rating;
  int opponent_rating;
};

}  // namespace OrvexInterfaces
