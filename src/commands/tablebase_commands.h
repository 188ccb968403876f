// The commands that reach the endgame databases: "tb" alone lists them, "tb
// KIND SIZE DIRS..." opens the Nalimov tablebases, and "probe FEN" shows what
// the bitbases and the tablebases say about a position.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/command.h"
#include "game/user_board.h"

class Engine;

namespace OrvexInterfaces {

// The list of supported databases and which bitbase files are loaded.
class Command_DisplayTablebasesStatus : public Command {
 public:
  using Command::Command;
  void Execute(Engine& engine) override;
};

// Opens tablebases of one kind from a directory list with a cache of a given
// size. The command names only the kind; the opening itself is the
// initialiser's, made on the first run.
class Command_InitTablebases : public Command {
 public:
  class Initializer {
   public:
    virtual ~Initializer() = default;
    // Throws OrvexTablebases::TB_Exception when the tables cannot be opened.
    virtual void Initialize(const std::string& paths, std::uint64_t cache_size) = 0;
  };

  Command_InitTablebases(const std::string& kind, const std::string& size, const std::string& paths,
                         const std::string& command_text)
      : Command(command_text), tablebase_kind(kind), path_list(paths), size_text(size) {}
  void Execute(Engine& engine) override;

  std::string tablebase_kind;
  std::string path_list;
  std::string size_text;
  std::uint64_t cache_size = 0;
  std::unique_ptr<Initializer> initializer;
};

// Probes a position given as FEN on a game of its own; the engine's game and
// search are never touched.
class Command_Probe : public Command {
 public:
  Command_Probe(const std::string& fen_text, const std::string& command_text)
      : Command(command_text), fen(fen_text) {}
  void Execute(Engine& engine) override;

  std::string fen;
  UserBoard game;
};

// The cache size handed to the Nalimov layer, which takes an int: a larger
// request is noted in the log and opens the largest cache an int can name.
int NalimovCacheSize(std::uint64_t requested);

}  // namespace OrvexInterfaces
