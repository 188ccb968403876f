// The commands that move through the game's history (undo, next, remove),
// move games between the engine and files (FEN, PGN), name and rate the
// players, reach the search settings, and show or tune the engine's state.
#pragma once

#include <cstdint>
#include <string>

#include "engine/command.h"

class ABSTRACT_HASH_TABLE;
class Engine;

namespace OrvexInterfaces {

// The count that undo and next take for the argument "all".
constexpr int HISTORY_COUNT_ALL = 1000000;

// ---- History

// Takes back count moves (all for HISTORY_COUNT_ALL) in force or analyze
// mode; the moves go to the redo list.
class Command_Undo : public Command {
 public:
  Command_Undo(int move_count, const std::string& command_text) : Command(command_text), count(move_count) {}
  void Execute(Engine& engine) override;

  int count;
  bool preconditions_checked = false;
};

// Replays count moves of the redo list in force or analyze mode.
class Command_Next : public Command {
 public:
  Command_Next(int move_count, const std::string& command_text) : Command(command_text), count(move_count) {}
  void Execute(Engine& engine) override;

  int count;
  bool preconditions_checked = false;
};

// Takes back the last two moves, so the user can replay a move against the
// engine.
class Command_Remove : public Command {
 public:
  explicit Command_Remove(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;

  bool preconditions_checked = false;
};

// ---- Game files

class Command_ReadFEN : public Command {
 public:
  Command_ReadFEN(const std::string& name_of_file, const std::string& command_text)
      : Command(command_text), file_name(name_of_file) {}
  void Execute(Engine& engine) override;

  std::string file_name;
  bool preconditions_checked = false;
};

class Command_ReadPGN : public Command {
 public:
  Command_ReadPGN(const std::string& name_of_file, const std::string& command_text)
      : Command(command_text), file_name(name_of_file) {}
  void Execute(Engine& engine) override;

  std::string file_name;
  bool preconditions_checked = false;
};

class Command_WriteFEN : public Command {
 public:
  Command_WriteFEN(const std::string& name_of_file, const std::string& command_text)
      : Command(command_text), file_name(name_of_file) {}
  void Execute(Engine& engine) override;

  std::string file_name;
};

class Command_WritePGN : public Command {
 public:
  Command_WritePGN(const std::string& name_of_file, const std::string& command_text)
      : Command(command_text), file_name(name_of_file) {}
  void Execute(Engine& engine) override;

  std::string file_name;
};

// ---- Players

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
  bool preconditions_checked = false;
};

// ---- Search settings

// "name=value" items separated by ";", applied all together or not at all.
class Command_ModifySettingVariables : public Command {
 public:
  Command_ModifySettingVariables(const std::string& assignment_text, const std::string& command_text)
      : Command(command_text), assignments(assignment_text) {}
  void Execute(Engine& engine) override;

  std::string assignments;
  bool preconditions_checked = false;
};

// The names separated by ";", or "all".
class Command_DisplaySettingVariables : public Command {
 public:
  Command_DisplaySettingVariables(const std::string& name_text, const std::string& command_text)
      : Command(command_text), names(name_text) {}
  void Execute(Engine& engine) override;

  std::string names;
};

class Command_ReadSearchSettings : public Command {
 public:
  Command_ReadSearchSettings(const std::string& name_of_file, const std::string& command_text)
      : Command(command_text), file_name(name_of_file) {}
  void Execute(Engine& engine) override;

  std::string file_name;
  bool preconditions_checked = false;
};

class Command_WriteSearchSettings : public Command {
 public:
  Command_WriteSearchSettings(const std::string& name_of_file, const std::string& command_text)
      : Command(command_text), file_name(name_of_file) {}
  void Execute(Engine& engine) override;

  std::string file_name;
};

// ---- Information and tuning

class Command_Contempt : public Command {
 public:
  Command_Contempt(int contempt_value, const std::string& command_text)
      : Command(command_text), value(contempt_value) {}
  void Execute(Engine& engine) override;

  int value;
  bool preconditions_checked = false;
};

class Command_Display : public Command {
 public:
  explicit Command_Display(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
};

class Command_DisplayHashtableStatus : public Command {
 public:
  explicit Command_DisplayHashtableStatus(const std::string& command_text) : Command(command_text) {}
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
  bool preconditions_checked = false;
};

class Command_DisplayPersonality : public Command {
 public:
  explicit Command_DisplayPersonality(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
};

class Command_SetPersonality : public Command {
 public:
  Command_SetPersonality(int personality_value, const std::string& command_text)
      : Command(command_text), value(personality_value) {}
  void Execute(Engine& engine) override;

  int value;
  bool preconditions_checked = false;
};

// "eval: N", the exact static score of the current position.
class Command_Eval : public Command {
 public:
  explicit Command_Eval(const std::string& command_text) : Command(command_text) {}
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
  explicit Command_Version(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
};

class Command_Help : public Command {
 public:
  explicit Command_Help(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
};

// ".": the status line of the running search.
class Command_SendSearchStatus : public Command {
 public:
  explicit Command_SendSearchStatus(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
};

// Asks for a square and reports where the piece on it would stand best by
// static evaluation.
class Command_OptimizePiece : public Command {
 public:
  explicit Command_OptimizePiece(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
};

}  // namespace OrvexInterfaces
