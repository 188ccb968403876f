// Games and positions between the engine and files: FEN and PGN, read and
// written.
#pragma once

#include <string>

#include "engine/command.h"

class Engine;

namespace OrvexInterfaces {

// read_fen checks for force mode on the first run only, because the command runs again after an
// aborted search. It reads six whitespace-separated words of at most 256 characters each and
// replaces the engine's game only if they parse.
class Command_ReadFEN : public Command {
 public:
  Command_ReadFEN(const std::string& name_of_file, const std::string& command_text)
      : Command(command_text), file_name(name_of_file) {}
  void Execute(Engine& engine) override;

  std::string file_name;
};

// Same steps as read_fen, but a whole PGN game replaces the engine's game, and the header info
// read with it is shown afterwards.
class Command_ReadPGN : public Command {
 public:
  Command_ReadPGN(const std::string& name_of_file, const std::string& command_text)
      : Command(command_text), file_name(name_of_file) {}
  void Execute(Engine& engine) override;

  std::string file_name;
};

class Command_WriteFEN : public Command {
 public:
  Command_WriteFEN(const std::string& name_of_file, const std::string& command_text)
      : Command(command_text), file_name(name_of_file) {}
  void Execute(Engine& engine) override;

  std::string file_name;
};

// Writes the engine's game with the white and black player names as its header information; the
// target file changes only through an atomic write.
class Command_WritePGN : public Command {
 public:
  Command_WritePGN(const std::string& name_of_file, const std::string& command_text)
      : Command(command_text), file_name(name_of_file) {}
  void Execute(Engine& engine) override;

  std::string file_name;
};

}  // namespace OrvexInterfaces
