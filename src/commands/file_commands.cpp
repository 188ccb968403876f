// read_fen, read_pgn, write_fen and write_pgn. A read fills a fresh game and
// replaces the engine's game only after a complete success; a write goes
// through a temporary file, so a failure keeps the old file.
#include "commands/file_commands.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "commands/command_framework.h"
#include "engine/basic_protocol.h"
#include "engine/engine.h"
#include "game/game_info.h"
#include "game/user_board.h"
#include "util/atomic_file.h"
#include "util/header_constants.h"

namespace OrvexInterfaces {

namespace {

// No FEN field comes near this length (the placement has at most 71
// characters); a longer word is malformed, so a file of one endless word is
// refused instead of filling memory.
constexpr std::size_t MAX_FEN_WORD_LENGTH = 256;
constexpr int FEN_FIELD_COUNT = 6;

[[noreturn]] void Refuse(const std::string& reason, const std::string& text) {
  throw ErrorCommand(ERROR_KIND_ERROR, reason, text);
}

// The next whitespace-delimited word, at most MAX_FEN_WORD_LENGTH long.
// False at the end of the input or for a longer word.
bool ReadBoundedWord(std::istream& in, std::string& word) {
  word.clear();
  int c = in.get();
  while (c != EOF && std::isspace(c)) c = in.get();
  while (c != EOF && !std::isspace(c)) {
    if (word.size() == MAX_FEN_WORD_LENGTH) return false;
    word += static_cast<char>(c);
    c = in.get();
  }
  return !word.empty();
}

// The six FEN fields joined by single blanks, as the game's FEN reader
// takes them from a stream.
void ReadFenFromFile(std::istream& in, UserBoard& game) {
  std::string fen;
  std::string word;
  for (int i = 0; i < FEN_FIELD_COUNT; ++i) {
    if (!ReadBoundedWord(in, word) || in.bad()) throw UserBoard::io_error();
    if (i > 0) fen += ' ';
    fen += word;
  }
  game.SetFen(fen);
}

// The start of a read: the force-mode check (made on the first run only,
// as the command runs again after an aborted search), then the file opened.
void OpenForReading(const Engine& engine, Command& command, const std::string& file_name, std::ifstream& in) {
  if (!command.preconditions_checked) {
    RequireForceMode(engine, command);
    command.preconditions_checked = true;
  }
  if (!OrvexUtils::OpenRegularFileForReading(file_name, in)) Refuse(ERR_OPEN_FILE, command.Text());
}

void WriteOrRefuse(const std::string& file_name, const std::string& contents, const std::string& write_reason,
                   const std::string& text) {
  const OrvexUtils::AtomicWriteResult result = OrvexUtils::WriteFileAtomically(file_name, contents);
  if (!result.Ok()) Refuse(OrvexUtils::AtomicWriteFailureText(result, ERR_OPEN_FILE, write_reason), text);
}

}  // namespace

void Command_ReadFEN::Execute(Engine& engine) {
  std::ifstream in;
  OpenForReading(engine, *this, file_name, in);
  UserBoard game;
  try {
    ReadFenFromFile(in, game);
  } catch (const UserBoard::invalid_position&) {
    Refuse(MSG_ILLEGAL_POSITION, text);
  } catch (const UserBoard::user_exception&) {
    Refuse(ERR_READ_FEN, text);
  }
  engine.game = game;
  engine.protocol->ShowBoardAfterChange(engine.game);
  done = true;
}

void Command_ReadPGN::Execute(Engine& engine) {
  std::ifstream in;
  OpenForReading(engine, *this, file_name, in);
  UserBoard game;
  GameInfo info;
  try {
    game.ReadPgn(in, info);
  } catch (const UserBoard::invalid_move&) {
    Refuse(MSG_ILLEGAL_MOVE, text);
  } catch (const UserBoard::invalid_position&) {
    Refuse(MSG_ILLEGAL_POSITION, text);
  } catch (const UserBoard::user_exception&) {
    Refuse(ERR_READ_PGN, text);
  }
  engine.game = game;
  engine.protocol->ShowBoardAfterChange(engine.game);
  engine.protocol->ShowGameInfo(info);
  done = true;
}

void Command_WriteFEN::Execute(Engine& engine) {
  std::ostringstream out;
  try {
    engine.game.WriteFen(out);
  } catch (const UserBoard::user_exception&) {
    Refuse(ERR_WRITE_FEN, text);
  }
  WriteOrRefuse(file_name, out.str(), ERR_WRITE_FEN, text);
  done = true;
}

void Command_WritePGN::Execute(Engine& engine) {
  GameInfo info;
  info.white = engine.white.name;
  info.black = engine.black.name;
  std::ostringstream out;
  try {
    engine.game.WritePgn(out, info);
  } catch (const UserBoard::user_exception&) {
    Refuse(ERR_WRITE_PGN, text);
  }
  WriteOrRefuse(file_name, out.str(), ERR_WRITE_PGN, text);
  done = true;
}

}  // namespace OrvexInterfaces
