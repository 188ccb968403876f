// The commands that run a game: new, go, force, the sides, analysis, move
// now, quit, pondering, thinking output, draws, results, hints, and the
// command that does nothing.
#pragma once

#include <string>

#include "core/types.h"
#include "engine/command.h"

class Engine;

namespace OrvexInterfaces {

class Command_New : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

class Command_Go : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

class Command_Force : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

// white and black: the named side moves, the engine plays the other.
class Command_SetSide : public Command {
 public:
  Command_SetSide(const std::string& command_text, int colour) : Command(command_text), side(colour) {}
  void Execute(Engine& engine) override;
  int side;
};

class Command_White : public Command_SetSide {
 public:
  explicit Command_White(const std::string& command_text) : Command_SetSide(command_text, WHITE) {}
};

class Command_Black : public Command_SetSide {
 public:
  explicit Command_Black(const std::string& command_text) : Command_SetSide(command_text, BLACK) {}
};

class Command_Playother : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

class Command_Analyze : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

class Command_Exit : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

// "?": move now.
class Command_MoveNow : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

class Command_Quit : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

// easy and hard: pondering off and on.
class Command_SetPondering : public Command {
 public:
  Command_SetPondering(const std::string& command_text, bool ponder_on)
      : Command(command_text), on(ponder_on) {}
  void Execute(Engine& engine) override;
  bool on;
};

class Command_Easy : public Command_SetPondering {
 public:
  explicit Command_Easy(const std::string& command_text) : Command_SetPondering(command_text, false) {}
};

class Command_Hard : public Command_SetPondering {
 public:
  explicit Command_Hard(const std::string& command_text) : Command_SetPondering(command_text, true) {}
};

// post and nopost: thinking output on and off.
class Command_SetOutput : public Command {
 public:
  Command_SetOutput(const std::string& command_text, bool post_on) : Command(command_text), on(post_on) {}
  void Execute(Engine& engine) override;
  bool on;
};

class Command_Nopost : public Command_SetOutput {
 public:
  explicit Command_Nopost(const std::string& command_text) : Command_SetOutput(command_text, false) {}
};

class Command_Post : public Command_SetOutput {
 public:
  explicit Command_Post(const std::string& command_text) : Command_SetOutput(command_text, true) {}
};

class Command_Computer : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

class Command_Draw : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

class Command_Result : public Command {
 public:
  Command_Result(const std::string& word, const std::string& command_text)
      : Command(command_text), result_word(word) {}
  void Execute(Engine& engine) override;

  // The result code of a result word (1 to 4), 0 for any other word.
  static int ResultCode(const std::string& word);
  // The reason code a result gets from the braced comment of the line.
  static int ReasonFromComment(int result_code, const std::string& line);

  std::string result_word;
  int result_code = 0;
};

class Command_Hint : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

// Empty lines and the protocol words that are accepted and ignored.
class Command_DoNothing : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

}  // namespace OrvexInterfaces
