/*
 * Turns a tokenized line into a new command object. The first word is looked up in a table of
 * builder functions; each builder checks the word count and converts its arguments, and any failed
 * check throws ErrorCommand through Refuse with the line's text, so no object is made. A first
 * word not in the table is taken as a move when it stands alone and refused otherwise. Each
 * builder returns an object made with new, which the caller receives.
 */
#include "protocols/command_parser.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "commands/clock_commands.h"
#include "commands/file_commands.h"
#include "commands/game_flow_commands.h"
#include "commands/history_commands.h"
#include "commands/info_commands.h"
#include "commands/job_commands.h"
#include "commands/move_commands.h"
#include "commands/player_commands.h"
#include "commands/protocol_commands.h"
#include "commands/settings_commands.h"
#include "commands/setup_commands.h"
#include "commands/tablebase_commands.h"
#include "engine/command.h"
#include "eval/personality.h"
#include "util/conversions.h"
#include "util/header_constants.h"
#include "util/output_log.h"

namespace OrvexInterfaces {

namespace {

using Builder = Command* (*)(BasicProtocol& protocol, const TokenizedLine& line);

// Being noreturn lets the builders and converters below end on a Refuse call with no return
// statement after it.
[[noreturn]] void Refuse(const std::string& reason, const TokenizedLine& line) {
  throw ErrorCommand(ERROR_KIND_ERROR, reason, line.text);
}

// Counts the command word too, so a command with one argument has two words.
std::size_t WordCount(const TokenizedLine& line) { return line.tokens.size(); }

// Argument-count rules; n counts the command word.
void RequireNoArguments(const TokenizedLine& line) {
  if (WordCount(line) != 1) Refuse(ERR_TOO_MANY_PARAMETERS, line);
}
void RequireWordCount(const TokenizedLine& line, std::size_t n) {
  if (WordCount(line) != n) Refuse(ERR_WRONG_ARGUMENT_COUNT, line);
}
void RequireSomeArguments(const TokenizedLine& line) {
  if (WordCount(line) < 2) Refuse(ERR_MISSING_PARAMETERS, line);
}

// k indexes tokens, 0 being the command word; callers check the count first, so k is in range. A
// conversion error becomes ERR_INTEGER_EXPECTED with the line attached.
int IntegerWord(const TokenizedLine& line, std::size_t k) {
  try {
    return TextToInt(line.tokens[k]);
  } catch (const string_conversion_error&) {
    Refuse(ERR_INTEGER_EXPECTED, line);
  }
}

// Minutes or minutes:seconds, in milliseconds.
int64_t TimeSpecWord(const TokenizedLine& line, std::size_t k) {
  // A time word that fails to convert is refused with the same integer-expected error as
  // IntegerWord, and so is a failed seconds word below.
  try {
    return ParseTimeSpecMs(line.tokens[k]);
  } catch (const string_conversion_error&) {
    Refuse(ERR_INTEGER_EXPECTED, line);
  }
}

// Seconds, perhaps with a fraction, in milliseconds.
int64_t SecondsWord(const TokenizedLine& line, std::size_t k) {
  try {
    return ParseSecondsMs(line.tokens[k]);
  } catch (const string_conversion_error&) {
    Refuse(ERR_INTEGER_EXPECTED, line);
  }
}

// Words without arguments build their class from the line alone.
template <typename CommandClass>
Command* BuildPlain(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  // Any second word makes the line too long, and it is refused.
  RequireNoArguments(line);
  return new CommandClass(line.text);
}

template <typename CommandClass>
Command* BuildWithInteger(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  // Exactly one argument; the range of the integer is left to the command class.
  RequireWordCount(line, 2);
  return new CommandClass(IntegerWord(line, 1), line.text);
}

template <typename CommandClass>
Command* BuildWithWord(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  RequireWordCount(line, 2);
  // Exactly one word is passed on; a file name split by a blank makes three words and is refused.
  return new CommandClass(line.tokens[1], line.text);
}

template <typename CommandClass>
Command* BuildWithJoinedArguments(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  RequireSomeArguments(line);
  // JoinTokens gathers every word from index 1, so a multi-word argument such as a FEN reaches the
  // command as one string.
  return new CommandClass(JoinTokens(line.tokens, 1), line.text);
}

template <typename CommandClass>
Command* BuildWithAnyArguments(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  // No count check: a bare command word gives whatever JoinTokens makes of no words.
  return new CommandClass(JoinTokens(line.tokens, 1), line.text);
}

Command* BuildSt(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  RequireWordCount(line, 2);
  const int seconds = IntegerWord(line, 1);
  // Zero passes; only a negative number of seconds is refused.
  if (seconds < 0) Refuse(ERR_ARGUMENT_OUT_OF_BOUNDS, line);
  return new Command_st(seconds, line.text);
}

// Only the result word counts; a comment after it is the line's business.
Command* BuildResult(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  RequireSomeArguments(line);
  // Words after the result are accepted and dropped here.
  return new Command_Result(line.tokens[1], line.text);
}

Command* BuildLevel(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  RequireWordCount(line, 4);
  const int moves = IntegerWord(line, 1);
  const int64_t base_ms = TimeSpecWord(line, 2);
  // All three words convert before the command is built; the first word that fails refuses the
  // whole line.
  const int64_t increment_ms = SecondsWord(line, 3);
  return new Command_Level(moves, base_ms, increment_ms, line.text);
}

Command* BuildProtover(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  RequireWordCount(line, 2);
  const int version = IntegerWord(line, 1);
  // Example: version 1 or 0 is logged and handled as the older xboard command, 2 gives Protover2
  // silently, 5 is logged and also gets Protover2.
  if (version <= 1) {
    LogOnly(MSG_UNEXPECTED_PROTOVER);
    return new Command_Xboard(line.text);
  }
  if (version >= 3) LogOnly(MSG_FUTURE_PROTOVER);
  return new Command_Protover2(line.text);
}

// display_settings without a name shows every setting.
Command* BuildDisplaySettings(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  // Both forms build the same class; without names, ARG_ALL is passed as the name list.
  const std::string names = WordCount(line) == 1 ? ARG_ALL : JoinTokens(line.tokens, 1);
  return new Command_DisplaySettingVariables(names, line.text);
}

Command* BuildHash(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  // Only one or three words are accepted; two or four words are refused with a wrong-count error.
  if (WordCount(line) == 1) return new Command_DisplayHashtableStatus(line.text);
  RequireWordCount(line, 3);
  return new Command_ResizeHashtable(line.tokens[1], line.tokens[2], line.text);
}

Command* BuildRating(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  RequireWordCount(line, 3);
  const int engine_rating = IntegerWord(line, 1);
  const int opponent_rating = IntegerWord(line, 2);
  return new Command_Rating(engine_rating, opponent_rating, line.text);
}

// next and undo: one move without an argument, every move with "all".
int HistoryCount(const TokenizedLine& line) {
  // One word gives 1, a second word equal to ARG_ALL gives HISTORY_COUNT_ALL, and a number gives
  // itself; no range check is made here.
  if (WordCount(line) >= 3) Refuse(ERR_TOO_MANY_PARAMETERS, line);
  if (WordCount(line) == 1) return 1;
  if (line.tokens[1] == ARG_ALL) return HISTORY_COUNT_ALL;
  return IntegerWord(line, 1);
}

Command* BuildNext(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  return new Command_Next(HistoryCount(line), line.text);
}

Command* BuildUndo(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  return new Command_Undo(HistoryCount(line), line.text);
}

Command* BuildPersonality(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  if (WordCount(line) == 1) return new Command_DisplayPersonality(line.text);
  RequireWordCount(line, 2);
  int value = 0;
  // ParsePersonality writes value; a false return refuses the line.
  if (!ParsePersonality(line.tokens[1], value)) Refuse(ERR_PARSE_PERSONALITY, line);
  return new Command_SetPersonality(value, line.text);
}

// tb alone shows the status; otherwise a kind, a cache size and at least
// one directory (the rest of the line).
Command* BuildTb(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  if (WordCount(line) == 1) return new Command_DisplayTablebasesStatus(line.text);
  // Two or three words are refused as missing parameters; from the fourth word on, all words join
  // into the directory argument.
  if (WordCount(line) < 4) Refuse(ERR_MISSING_PARAMETERS, line);
  return new Command_InitTablebases(line.tokens[1], line.tokens[2], JoinTokens(line.tokens, 3), line.text);
}

Command* BuildOptimizePiece(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  // Accepts any number of words; none is read here, only the line text is kept.
  return new Command_OptimizePiece(line.text);
}

Command* RefuseNotSupported(BasicProtocol& /*protocol*/, const TokenizedLine& line) {
  // Throws, like every Refuse, so the line yields no command and is reported as an error.
  Refuse(ERR_NOT_SUPPORTED, line);
}

Command* IgnoreNotSupported(BasicProtocol& protocol, const TokenizedLine& line) {
  // Unlike RefuseNotSupported, the front end is told and a do-nothing command is returned, so the
  // line counts as handled.
  protocol.ReportCommandIgnored(ERR_NOT_SUPPORTED);
  return new Command_DoNothing(line.text);
}

const std::unordered_map<std::string, Builder>& CommandTable() {
  // A function-local static is built on the first call only and reused after; keys must match the
  // first word exactly, case included.
  static const std::unordered_map<std::string, Builder> table = {
      // No arguments.
      {CMD_MOVE_NOW, &BuildPlain<Command_MoveNow>},
      {CMD_ANALYZE, &BuildPlain<Command_Analyze>},
      {CMD_BLACK, &BuildPlain<Command_Black>},
      {CMD_COMPUTER, &BuildPlain<Command_Computer>},
      {CMD_DRAW, &BuildPlain<Command_Draw>},
      {CMD_EASY, &BuildPlain<Command_Easy>},
      {CMD_EDIT, &BuildPlain<Command_Edit>},
      {CMD_EXIT, &BuildPlain<Command_Exit>},
      {CMD_FORCE, &BuildPlain<Command_Force>},
      {CMD_GO, &BuildPlain<Command_Go>},
      {CMD_HARD, &BuildPlain<Command_Hard>},
      {CMD_HINT, &BuildPlain<Command_Hint>},
      {CMD_NEW, &BuildPlain<Command_New>},
      {CMD_NOPOST, &BuildPlain<Command_Nopost>},
      {CMD_PLAYOTHER, &BuildPlain<Command_Playother>},
      {CMD_POST, &BuildPlain<Command_Post>},
      {CMD_QUIT, &BuildPlain<Command_Quit>},
      {CMD_WHITE, &BuildPlain<Command_White>},
      {CMD_CONSOLE, &BuildPlain<Command_Console>},
      {CMD_XBOARD, &BuildPlain<Command_Xboard>},
      {CMD_FRITZ, &BuildPlain<Command_Fritz>},
      {CMD_SEARCH_STATUS, &BuildPlain<Command_SendSearchStatus>},
      {CMD_DISPLAY, &BuildPlain<Command_Display>},
      {CMD_EVAL, &BuildPlain<Command_Eval>},
      {CMD_HELP, &BuildPlain<Command_Help>},
      {CMD_REMOVE, &BuildPlain<Command_Remove>},
      {CMD_VERSION, &BuildPlain<Command_Version>},
      // One integer.
      {CMD_OTIM, &BuildWithInteger<Command_Otim>},
      {CMD_SD, &BuildWithInteger<Command_sd>},
      {CMD_ST, &BuildSt},
      {CMD_TIME, &BuildWithInteger<Command_Time>},
      {CMD_CONTEMPT, &BuildWithInteger<Command_Contempt>},
      // One word.
      {CMD_PING, &BuildWithWord<Command_Ping>},
      {CMD_USERMOVE, &BuildWithWord<Command_UsermoveNewStyle>},
      {CMD_READ_FEN, &BuildWithWord<Command_ReadFEN>},
      {CMD_READ_PGN, &BuildWithWord<Command_ReadPGN>},
      {CMD_READ_SETTINGS, &BuildWithWord<Command_ReadSearchSettings>},
      {CMD_WRITE_FEN, &BuildWithWord<Command_WriteFEN>},
      {CMD_WRITE_PGN, &BuildWithWord<Command_WritePGN>},
      {CMD_WRITE_SETTINGS, &BuildWithWord<Command_WriteSearchSettings>},
      // At least one argument.
      {CMD_SETBOARD, &BuildWithJoinedArguments<Command_Setboard>},
      {CMD_RESULT, &BuildResult},
      {CMD_MODIFY_SETTINGS, &BuildWithJoinedArguments<Command_ModifySettingVariables>},
      {CMD_NAME, &BuildWithJoinedArguments<Command_Name>},
      {CMD_PROBE, &BuildWithJoinedArguments<Command_Probe>},
      // Any number of arguments.
      {CMD_TC, &BuildWithAnyArguments<Command_Tc>},
      {CMD_ID, &BuildWithAnyArguments<Command_Id>},
      {CMD_DISPLAY_SETTINGS, &BuildDisplaySettings},
      {CMD_GENERATE, &BuildWithAnyArguments<Command_Generate>},
      {CMD_VERIFY, &BuildWithAnyArguments<Command_Verify>},
      // Rules of their own.
      {CMD_LEVEL, &BuildLevel},
      {CMD_PROTOVER, &BuildProtover},
      {CMD_HASH, &BuildHash},
      {CMD_RATING, &BuildRating},
      {CMD_NEXT, &BuildNext},
      {CMD_UNDO, &BuildUndo},
      {CMD_PERSONALITY, &BuildPersonality},
      {CMD_OPTIMIZE_PIECE, &BuildOptimizePiece},
      {CMD_TB, &BuildTb},
      {CMD_BK, &RefuseNotSupported},
      {CMD_ICS, &RefuseNotSupported},
      {CMD_PAUSE, &RefuseNotSupported},
      {CMD_RESUME, &RefuseNotSupported},
      {CMD_VARIANT, &RefuseNotSupported},
      {CMD_RANDOM, &IgnoreNotSupported},
      {CMD_ACCEPTED, &IgnoreNotSupported},
      {CMD_REJECTED, &IgnoreNotSupported},
  };
  return table;
}

}  // namespace

Command* ParseCommandLine(BasicProtocol& protocol, const TokenizedLine& line) {
  // An empty line gives a do-nothing command rather than an error.
  if (line.tokens.empty()) return new Command_DoNothing(line.text);
  const auto& table = CommandTable();
  const auto row = table.find(line.tokens[0]);
  // Table words win: a lone word that is both a command word and a move is taken as the command.
  if (row != table.end()) return row->second(protocol, line);
  // Any other lone word is a move; with arguments it is no command at all.
  if (WordCount(line) == 1) return new Command_UsermoveOldStyle(line.tokens[0], line.text);
  Refuse(ERR_UNRECOGNIZED_COMMAND, line);
}

}  // namespace OrvexInterfaces
