// A move typed or sent by an interface: plain ("e2e4", "Nf3") or in the
// protocol's "usermove" form.
#pragma once

#include <string>

#include "core/types.h"
#include "engine/command.h"

class Engine;

namespace OrvexInterfaces {

class Command_Move : public Command {
 public:
  Command_Move(const std::string& text_of_move, const std::string& command_text)
      : Command(command_text), move_text(text_of_move) {}
  void Execute(Engine& engine) override;
  // Whether the move came as "usermove" (protocol 2).
  virtual bool IsNewStyle() const = 0;

  std::string move_text;
  Move move = 0;

 private:
  void PlayOnFirstRun(Engine& engine);
  void AfterGameEnd(Engine& engine);
};

class Command_UsermoveOldStyle : public Command_Move {
 public:
  using Command_Move::Command_Move;
  bool IsNewStyle() const override { return false; }
};

class Command_UsermoveNewStyle : public Command_Move {
 public:
  using Command_Move::Command_Move;
  bool IsNewStyle() const override { return true; }
};

}  // namespace OrvexInterfaces
