// Setting up a position in force or analyze mode: setboard from a FEN, and
// edit, which reads the edit-mode language line by line.
#pragma once

#include <string>

#include "engine/command.h"
#include "game/user_board.h"

class Engine;

namespace OrvexInterfaces {

class Command_SetupBoardCommands : public Command {
 public:
  enum PrepareResult { PREPARE_READY = 0, PREPARE_ILLEGAL_POSITION = 1, PREPARE_ABORTED = 2 };

  using Command::Command;
  void Execute(Engine& engine) override;
  // Fills the new game; returns a PrepareResult.
  virtual int PrepareGame(Engine& engine, UserBoard& game) = 0;

  UserBoard new_game;
  int prepare_result = PREPARE_READY;
};

// The edit-mode reader's answers.
enum EditModeCode {
  EDIT_CLEAR = 0,
  EDIT_COLOUR = 1,
  EDIT_PLACE = 2,
  EDIT_EMPTY_SQUARE = 3,
  EDIT_RESTORE = 4,
  EDIT_SIDE = 5,
  EDIT_DONE = 6,
  EDIT_CANCEL = 7,
  EDIT_HELP = 8,
  EDIT_VERIFY = 9,
  EDIT_DISPLAY = 10,
  EDIT_QUIT = 11,
};

// Reads its lines through the engine's edit-mode reader; without one edit
// mode ends at once as if cancelled.
class Command_Edit : public Command_SetupBoardCommands {
 public:
  using Command_SetupBoardCommands::Command_SetupBoardCommands;
  int PrepareGame(Engine& engine, UserBoard& game) override;
};

class Command_Setboard : public Command_SetupBoardCommands {
 public:
  Command_Setboard(const std::string& fen_text, const std::string& command_text)
      : Command_SetupBoardCommands(command_text), fen(fen_text) {}
  int PrepareGame(Engine& engine, UserBoard& game) override;
  std::string fen;
};

}  // namespace OrvexInterfaces
