// The endgame database commands: the status list of "tb", the opening of the
// Nalimov tablebases by "tb nalimov SIZE DIRS...", and "probe FEN". None of
// them looks at the search: they run at once, also while one runs.
#include "commands/tablebase_commands.h"

#include <climits>
#include <string>

#include "bitbases/bitbases.h"
#include "commands/command_framework.h"
#include "engine/engine.h"
#include "tablebases/tablebase_probe.h"
#include "util/conversions.h"
#include "util/header_constants.h"
#include "util/output_log.h"

namespace OrvexInterfaces {

namespace {

// Written to the log only, by NalimovCacheSize, when a requested size does not fit in an int.
const std::string MSG_CACHE_SIZE_OVERFLOW =
    "NalimovInitializer: Cannot allocate the requested memory, because of an integer overflow. "
    "Allocating maximum memory instead.";

const std::string MSG_PROBING_BITBASES = "\nProbing bitbases: ";
const std::string MSG_PROBING_TABLEBASES = "\nProbing tablebases: ";
const std::string MSG_PROBE_RESULT = "result=";
const std::string MSG_PROBE_NOT_FOUND = "not found";
const std::string MSG_TABLEBASES_NOT_LOADED = "disabled (not loaded)";

// The answers of the tablebase probe.
constexpr int TABLEBASES_NOT_LOADED = 0;
// ProbeTablebases may give answers other than these two, and WriteTablebaseAnswer reports all of
// them as not found.
constexpr int TABLEBASE_FOUND = 1;

// The one initialiser: opens the tables through the tablebase front end.
class NalimovInitializer : public Command_InitTablebases::Initializer {
 public:
  // The 64-bit size parsed from the command is narrowed here to the int the Nalimov layer takes,
  // so a request above INT_MAX opens the largest int-sized cache instead of failing.
  void Initialize(const std::string& paths, std::uint64_t cache_size) override {
    OrvexTablebases::InitNalimovTablebases(paths, NalimovCacheSize(cache_size));
  }
};

// Marked noreturn so the catch blocks that call it leave Execute without falling through; the
// error carries the command's own text.
[[noreturn]] void Refuse(const std::string& reason, const Command& command) {
  throw ErrorCommand(ERROR_KIND_ERROR, reason, command.text);
}

// Closes the parenthesis that the status list opens before each bitbase answer.
std::string LoadedText(bool loaded) { return loaded ? "loaded)" : "not loaded)"; }

// The score is written only when the bitbase lookup succeeds; otherwise its starting zero is never
// shown.
void WriteBitbaseAnswer(const Board& board) {
  int score = 0;
  if (OrvexBitbases::ProbeBitbases(board, score))
    output_log << MSG_PROBE_RESULT << score;
  else
    output_log << MSG_PROBE_NOT_FOUND;
}

void WriteTablebaseAnswer(const Board& board) {
  int score = 0;
  switch (OrvexTablebases::ProbeTablebases(board, score)) {
    case TABLEBASES_NOT_LOADED:
      output_log << MSG_TABLEBASES_NOT_LOADED;
      break;
    case TABLEBASE_FOUND:
      output_log << MSG_PROBE_RESULT << score;
      break;
    default:
      output_log << MSG_PROBE_NOT_FOUND;
      break;
  }
}

}  // namespace

// Example with a 32-bit int: a request of 3,000,000,000 exceeds 2,147,483,647, so it is logged and
// becomes 2,147,483,647; a request of 0 passes through as 0.
int NalimovCacheSize(std::uint64_t requested) {
  if (requested <= std::uint64_t{INT_MAX}) return static_cast<int>(requested);
  LogOnly(MSG_CACHE_SIZE_OVERFLOW);
  return INT_MAX;
}

// A bitbase file counts as loaded exactly when its data pointer is not null.
void Command_DisplayTablebasesStatus::Execute(Engine& /*engine*/) {
  output_log << "Supported bitbases/tablebases:\n"
             << "Nalimov tablebases (type=" << TABLEBASE_TYPE_NALIMOV << ")\n"
             << "King+pawn vs king bitbases (built-in)\n"
             << "King+pawn vs king+pawn bitbases ("
             << LoadedText(OrvexBitbases::two_pawns_bitbase_data != nullptr) << "\n"
             << "King+pawn+pawn vs king+pawn with pawn ram bitbases ("
             << LoadedText(OrvexBitbases::rammed_pawn_bitbase_data != nullptr) << "\n";
  done = true;
  output_log.Flush();
}

// The kind check, the initialiser, the size parse and the force-mode check run only on the first
// Execute; a later Execute of the same command goes straight to opening the tables with the stored
// size and paths.
void Command_InitTablebases::Execute(Engine& engine) {
  if (!preconditions_checked) {
    if (tablebase_kind != TABLEBASE_TYPE_NALIMOV) Refuse(ERR_PARSE_TYPE, *this);
    initializer = std::make_unique<NalimovInitializer>();
    try {
      cache_size = ParseSize(size_text);
    } catch (const string_conversion_error&) {
      Refuse(ERR_PARSE_NEW_SIZE, *this);
    }
    RequireForceMode(engine, *this);
    preconditions_checked = true;
  }
  // A failed opening leaves done unset and is rethrown as an ignorable error rather than passed on
  // through Refuse.
  try {
    initializer->Initialize(path_list, cache_size);
  } catch (const OrvexTablebases::TB_Exception& failure) {
    // Start-up may go on without tablebases.
    throw IgnorableErrorCommand(failure.What(), text);
  }
  done = true;
}

// The FEN is read only once. io_error is caught before user_exception, so it keeps its own message
// even if the broader handler would also match it.
void Command_Probe::Execute(Engine& /*engine*/) {
  if (!preconditions_checked) {
    try {
      game.SetFen(fen);
    } catch (const UserBoard::io_error&) {
      Refuse(ERR_FEN_INCONSISTENT, *this);
    } catch (const UserBoard::user_exception&) {
      // invalid_position, and anything else the game refuses the FEN with.
      Refuse(MSG_ILLEGAL_POSITION, *this);
    }
    preconditions_checked = true;
  }
  // Both probes read the same board of the command's own game, after that game is shown.
  const Board& board = game.current.board;
  game.Display(true);
  output_log << MSG_PROBING_BITBASES;
  WriteBitbaseAnswer(board);
  output_log << MSG_PROBING_TABLEBASES;
  WriteTablebaseAnswer(board);
  output_log << "\n";
  done = true;
  output_log.Flush();
}

}  // namespace OrvexInterfaces
