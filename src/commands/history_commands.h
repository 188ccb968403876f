// Moving through the game's history: undo, next (redo) and remove.
#pragma once

#include <string>

#include "engine/command.h"

class Engine;

namespace OrvexInterfaces {

// The count that undo and next take for the argument "all".
constexpr int HISTORY_COUNT_ALL = 1000000;

// Takes back count moves (all for HISTORY_COUNT_ALL) in force or analyze
// mode; the moves go to the redo list.
class Command_Undo : public Command {
 public:
  Command_Undo(int move_count, const std::string& command_text) : Command(command_text), count(move_count) {}
  void Execute(Engine& engine) override;

  int count;
};

// Replays count moves of the redo list in force or analyze mode.
class Command_Next : public Command {
 public:
  Command_Next(int move_count, const std::string& command_text) : Command(command_text), count(move_count) {}
  void Execute(Engine& engine) override;

  int count;
};

// Takes back the last two moves, so the user can replay a move against the
// engine.
class Command_Remove : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

}  // namespace OrvexInterfaces
