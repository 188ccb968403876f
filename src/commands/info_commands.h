// The commands that show the engine's state or tune it: contempt, display,
// hash, personality, eval, id, version, help, "." and optimize_piece.
#pragma once

#include <cstdint>
#include <string>

#include "engine/command.h"

class ABSTRACT_HASH_TABLE;
class Engine;

namespace OrvexInterfaces {

class Command_Contempt : public Command {
 public:
  Command_Contempt(int contempt_value, const std::string& command_text)
      : Command(command_text), value(contempt_value) {}
  void Execute(Engine& engine) override;

  int value;
};

class Command_Display : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

class Command_DisplayHashtableStatus : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

// "hash KIND SIZE": resizes the transposition ("trans"), pawn ("pawn") or
// evaluation ("eval") hash table.
class Command_ResizeHashtable : public Command {
 public:
  Command_ResizeHashtable(const std::string& kind, const std::string& size, const std::string& command_text)
      : Command(command_text), table_kind(kind), size_text(size) {}
  void Execute(Engine& engine) override;

  std::string table_kind;
  std::string size_text;
  ABSTRACT_HASH_TABLE* table = nullptr;  // one of the global tables, not owned
  std::uint64_t size_in_bytes = 0;
};

class Command_DisplayPersonality : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

class Command_SetPersonality : public Command {
 public:
  Command_SetPersonality(int personality_value, const std::string& command_text)
      : Command(command_text), value(personality_value) {}
  void Execute(Engine& engine) override;

  int value;
};

// "eval: N", the exact static score of the current position.
class Command_Eval : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

class Command_Id : public Command {
 public:
  Command_Id(const std::string& text_of_id, const std::string& command_text)
      : Command(command_text), id_text(text_of_id) {}
  void Execute(Engine& engine) override;

  std::string id_text;
};

class Command_Version : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

class Command_Help : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

// ".": the status line of the running search.
class Command_SendSearchStatus : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

// Asks for a square and reports where the piece on it would stand best by
// static evaluation.
class Command_OptimizePiece : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

}  // namespace OrvexInterfaces
