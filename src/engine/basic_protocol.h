// The front end: one virtual operation per kind of reply or event, plus the
// parser that turns each input line into a command object. Commands, the
// driver and the search never write protocol text themselves; the console
// and XBoard front ends (src/protocols) answer each in their own form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/search_driver.h"

class UserBoard;
class EditBoard;
class GameInfo;
class Search;
enum GameMode : int;  // engine/engine.h

namespace OrvexInterfaces {

class Command;
struct EngineServices;

// The screens the help operations print.
enum class HelpScreen {
  COMMANDS,
  STARTUP_OPTIONS,
  EDIT_MODE,
};

// One input line and its words.
struct TokenizedLine {
  std::string text;
  std::vector<std::string> tokens;
};

// Splits a line at blanks, tabs, carriage returns and line feeds; a section
// between two double quotes or two single quotes stays in its word without
// the quotes. Throws OrvexUtils::unterminated_embedded_string_exception for
// a quote without its partner.
TokenizedLine TokenizeLine(const std::string& line);
// The words from position first on, joined by single blanks.
std::string JoinTokens(const std::vector<std::string>& words, std::size_t first);

class BasicProtocol : public SearchReporter {
 public:
  explicit BasicProtocol(bool post_on) : post(post_on) {}
  BasicProtocol(const BasicProtocol&) = delete;
  BasicProtocol& operator=(const BasicProtocol&) = delete;
  ~BasicProtocol() override = 0;

  // ---- Installation
  // Takes over the personality and the id text (never the post flag).
  virtual void CopyStateFrom(const BasicProtocol& old);
  virtual bool IsConsole() const = 0;
  virtual bool IsXBoard() const = 0;
  // Runs once after a protocol switch has installed this front end.
  virtual void OnStart() {}

  // ---- Game replies
  virtual void SendHint(const std::string& move_text) = 0;
  virtual void SendMove(const std::string& move_text) = 0;
  virtual void SendGameOver(int result, int reason, GameMode game_mode) = 0;
  virtual void ReportPredictedMoveMade(const std::string& move_text) = 0;
  virtual void ReportCommandIgnored(const std::string& reason) = 0;
  virtual void ReportEditModeAborted() = 0;
  // The text and a newline through the output object, then a flush.
  virtual void WriteLine(const std::string& text);
  virtual void ShowPrompt(const UserBoard& game) = 0;
  // Ends a prompt still open on the current line, so that the first line a
  // graphical interface reads after a protocol switch is its own.
  virtual void EndOpenPrompt() {}
  virtual void OnEmptyLine() {}

  // ---- Search output
  // A status line of the running search; with nullptr the all-zero line.
  virtual void SendSearchStatus(const Search* search);
  void ShowThinking(const Search& search) override;
  void ShowDepth(int depth) override;
  void ReportNewPvCandidate(const std::string& move_text) override;
  void ReportSearchInstability() override;
  void ReportSearchStatistics(const Search& search) override;

  // ---- Draws and resignation
  virtual void AcceptDraw() = 0;
  virtual void RejectDraw(bool opponent_is_computer);
  virtual void Resign() = 0;
  virtual void OfferDraw() = 0;
  virtual void PostponeDrawDecision(bool opponent_is_computer);

  // ---- Information
  // The help screens through the services; only the console pauses after
  // a screenful.
  virtual void PrintHelpScreen();
  virtual void PrintStartupHelpScreen();
  virtual void PrintEditModeHelpScreen();
  virtual void PrintVersion();
  virtual void DisplayBoard(const UserBoard& game, bool with_state);
  virtual void PrintPersonality();
  virtual void PrintHashTableStatus(bool detailed);
  virtual void ShowBoardAfterChange(const UserBoard& game) = 0;
  virtual void ShowEditBoard(EditBoard& board) = 0;
  virtual void ShowGameInfo(const GameInfo& info) = 0;
  virtual void TellUser(const std::string& text) = 0;
  // The value of the "myname" feature, with its double quotes.
  virtual std::string GetFullEngineName() const;
  virtual std::string GetEngineName() const;

  // ---- Parsing
  // One input line in, one new command object out (owned by the caller).
  // Throws only ErrorCommand.
  Command* ParseLine(const std::string& line);
  // The command of a line: the services' parser, to which every front end
  // forwards, so the language is the same everywhere. Throws only
  // ErrorCommand.
  virtual Command* ParseCommand(const TokenizedLine& line);

  // ---- Edit mode and line forms of each front end
  virtual void ShowEditModePrompt(EditBoard& board) = 0;
  virtual void PrintThinkingLine(const Search& search) = 0;
  virtual void PrintDepthLine(int depth) = 0;

  bool post;
  std::int16_t personality = 0;
  std::string id_text;
  // The services of the engine that owns this front end, set when the
  // engine takes it; parsing and the help screens need them.
  const EngineServices* services = nullptr;

 protected:
  // Where a front end shows boards and game information: a person reads
  // them; an interface reads only protocol lines, so they go to the log.
  enum class ShowTo { USER, LOG_ONLY };
  static void ShowBoardTo(ShowTo where, const UserBoard& game, bool with_state);
  static void ShowEditBoardTo(ShowTo where, EditBoard& board);
  static void ShowGameInfoTo(ShowTo where, const GameInfo& info);

 private:
  void PrintScreen(HelpScreen screen);
};

// The kinds of front end the factory builds.
enum class ProtocolKind {
  CONSOLE,
  XBOARD_1,
  XBOARD_2,
  FRITZ,
};

// The shared search-output texts.
// "#n" / "-#n" for mate scores, else the score in decimal.
std::string ScoreToText(int score);
// Each move text of the principal variation followed by one blank.
std::string PvToText(const Search& search);
// "normal", "analyze", "pondering", "puzzle"; "normal" for any other value.
const std::string& SearchModeName(int mode);
// "feature name=value" and a newline, then a flush.
void SendFeature(const std::string& name, const std::string& value);
// "time: s sec (k knodes, r knps)"; to the console only when asked.
void PrintSearchStatistics(const Search& search, bool to_console);

}  // namespace OrvexInterfaces
