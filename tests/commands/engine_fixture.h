// A front end that records what the engine asks of it, a small parser for
// the words the tests use, the services that lend both to the engine, and
// an engine driver reading a pipe, so the commands and the driver can be run
// and watched without a real front end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands/clock_commands.h"
#include "commands/game_flow_commands.h"
#include "commands/move_commands.h"
#include "commands/setup_commands.h"
#include "common/capture_stdout.h"
#include "common/input_pipe.h"
#include "core/move_generator.h"
#include "engine/basic_protocol.h"
#include "engine/command.h"
#include "engine/engine.h"
#include "engine/engine_driver.h"
#include "engine/engine_services.h"
#include "engine/input_reader.h"
#include "game/edit_board.h"
#include "search/search.h"
#include "util/conversions.h"

namespace engine_test {

using OrvexInterfaces::BasicProtocol;
using OrvexInterfaces::Command;
using OrvexInterfaces::EngineServices;
using OrvexInterfaces::TokenizedLine;
using test_common::CaptureStdout;

inline std::vector<std::string>* current_log = nullptr;

// Records every reply as one text ("SendMove e5", "TellUser ...").
class RecordingFrontEnd : public BasicProtocol {
 public:
  explicit RecordingFrontEnd(bool console) : BasicProtocol(console), console_(console) {}

  bool IsConsole() const override { return console_; }
  bool IsXBoard() const override { return !console_; }
  void SendHint(const std::string& text) override { Note("SendHint " + text); }
  void SendMove(const std::string& text) override { Note("SendMove " + text); }
  void SendGameOver(int result, int reason, GameMode mode) override {
    Note("SendGameOver " + std::to_string(result) + " " + std::to_string(reason) + " " +
         std::to_string(mode));
  }
  void ReportPredictedMoveMade(const std::string& text) override { Note("ReportPredictedMoveMade " + text); }
  void ReportCommandIgnored(const std::string& reason) override { Note("ReportCommandIgnored " + reason); }
  void ReportEditModeAborted() override { Note("ReportEditModeAborted"); }
  void WriteLine(const std::string& text) override { Note("WriteLine " + text); }
  void ShowPrompt(const UserBoard&) override { Note("ShowPrompt"); }
  void AcceptDraw() override { Note("AcceptDraw"); }
  void Resign() override { Note("Resign"); }
  void OfferDraw() override { Note("OfferDraw"); }
  void ShowBoardAfterChange(const UserBoard&) override { Note("ShowBoardAfterChange"); }
  void ShowEditBoard(EditBoard&) override { Note("ShowEditBoard"); }
  void ShowGameInfo(const GameInfo&) override { Note("ShowGameInfo"); }
  void TellUser(const std::string& text) override { Note("TellUser " + text); }
  void ShowEditModePrompt(EditBoard&) override {}
  void PrintThinkingLine(const Search&) override {}
  void PrintDepthLine(int) override {}
  void ShowThinking(const Search&) override {}
  void ShowDepth(int) override {}
  void ReportSearchStatistics(const Search&) override {}

 private:
  // Kept in the test's log, and on standard output for tests whose engine
  // runs in a child process.
  static void Note(const std::string& entry) {
    if (current_log != nullptr) current_log->push_back(entry);
    std::cout << entry << "\n" << std::flush;
  }
  bool console_;
};

// The words the tests use, built as the program's parser builds them.
inline Command* ParseTestLine(BasicProtocol&, const TokenizedLine& line) {
  using namespace OrvexInterfaces;
  const std::vector<std::string>& w = line.tokens;
  const std::string& t = line.text;
  if (w.empty()) return new Command_DoNothing(t);
  const std::string& word = w[0];
  try {
    if (word == "new") return new Command_New(t);
    if (word == "go") return new Command_Go(t);
    if (word == "force") return new Command_Force(t);
    if (word == "white") return new Command_White(t);
    if (word == "black") return new Command_Black(t);
    if (word == "playother") return new Command_Playother(t);
    if (word == "analyze") return new Command_Analyze(t);
    if (word == "exit") return new Command_Exit(t);
    if (word == "?") return new Command_MoveNow(t);
    if (word == "quit") return new Command_Quit(t);
    if (word == "easy") return new Command_Easy(t);
    if (word == "hard") return new Command_Hard(t);
    if (word == "post") return new Command_Post(t);
    if (word == "nopost") return new Command_Nopost(t);
    if (word == "computer") return new Command_Computer(t);
    if (word == "draw") return new Command_Draw(t);
    if (word == "hint") return new Command_Hint(t);
    if (word == "edit") return new Command_Edit(t);
    if (word == "result" && w.size() >= 2) return new Command_Result(w[1], t);
    if (word == "usermove" && w.size() == 2) return new Command_UsermoveNewStyle(w[1], t);
    if (word == "time" && w.size() == 2) return new Command_Time(TextToInt(w[1]), t);
    if (word == "otim" && w.size() == 2) return new Command_Otim(TextToInt(w[1]), t);
    if (word == "st" && w.size() == 2) return new Command_st(TextToInt(w[1]), t);
    if (word == "sd" && w.size() == 2) return new Command_sd(TextToInt(w[1]), t);
    if (word == "level" && w.size() == 4)
      return new Command_Level(TextToInt(w[1]), ParseTimeSpecMs(w[2]), ParseSecondsMs(w[3]), t);
    if (word == "tc") return new Command_Tc(OrvexInterfaces::JoinTokens(w, 1), t);
    if (word == "setboard" && w.size() >= 2)
      return new Command_Setboard(OrvexInterfaces::JoinTokens(w, 1), t);
  } catch (const string_conversion_error&) {
    throw ErrorCommand(ERROR_KIND_ERROR, "integer argument expected", t);
  }
  if (w.size() == 1) return new Command_UsermoveOldStyle(word, t);
  throw ErrorCommand(ERROR_KIND_ERROR, "unrecognized command", t);
}

inline BasicProtocol* MakeConsole(OrvexInterfaces::ProtocolKind kind) {
  return new RecordingFrontEnd(kind == OrvexInterfaces::ProtocolKind::CONSOLE);
}
inline BasicProtocol* MakeXBoard(OrvexInterfaces::ProtocolKind) { return new RecordingFrontEnd(false); }

// Recording front ends that start as the console or as an interface, and
// the parser above; no edit-mode reader and no help screens.
inline EngineServices RecordingServices(bool console) {
  EngineServices services;
  services.make_front_end = console ? &MakeConsole : &MakeXBoard;
  services.parse_command = &ParseTestLine;
  return services;
}

// An engine driver with a recording front end (console or XBoard) and its
// input from a pipe.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override { current_log = &log; }
  void TearDown() override {
    driver.reset();
    current_log = nullptr;
  }

  // The driver takes its copy of the services here, with the edit-mode
  // reader a test may have set.
  void MakeDriver(bool console, const std::vector<std::string>& arguments = {}) {
    EngineServices services = RecordingServices(console);
    services.read_edit_mode_input = edit_mode_reader;
    driver = std::make_unique<EngineDriver>(services, arguments, input.Reader());
    log.clear();
  }
  Engine& E() { return driver->GetEngine(); }

  // The legal move from the text (coordinates or SAN) in the engine's game.
  Move M(const std::string& text) {
    Move move = INVALID;
    EXPECT_EQ(E().game.ParseMoveText(text, move), 0) << text;
    return move;
  }
  void SetUpPosition(const std::string& fen) {
    E().game.SetFen(fen);
    E().clock.Reset(E().game.current.board.side_to_move);
  }

  // Runs a command once as the driver would; returns what it threw, by name.
  std::string RunOnce(Command& command) {
    try {
      command.Execute(E());
    } catch (const ErrorCommand& error) {
      return "ErrorCommand " + error.What();
    } catch (const search_request_received_exception& request) {
      last_request = request.request;
      last_request_game = std::make_unique<UserBoard>(request.game);
      return "request " + std::to_string(request.request.type);
    } catch (const search_aborted_exception& aborted) {
      return aborted.discard_result ? "abort discard" : "abort keep";
    } catch (const quit_command_received_exception&) {
      return "quit";
    }
    return "";
  }
  // Runs a freshly built command once, kept in `owned` for the test to
  // look at afterwards; what it threw, by name.
  std::string Exec(Command* command) {
    owned.reset(command);
    return RunOnce(*owned);
  }
  // What the command threw and what it wrote to standard output.
  std::pair<std::string, std::string> ExecShown(Command* command) {
    CaptureStdout capture;
    const std::string outcome = Exec(command);
    return {outcome, capture.Text()};
  }
  std::string Run(const std::string& line) {
    std::unique_ptr<Command> command(E().protocol->ParseLine(line));
    return RunOnce(*command);
  }
  // The end-of-search handler after a search of the given state; returns
  // the request it throws ("" when none).
  std::string FinishSearch(SearchState state, Move best, int score, const std::vector<Move>& pv,
                           bool discard = false) {
    E().settings.search_state = state;
    Search& search = *E().search;
    search.best_move = best;
    search.best_score = score;
    search.best_move_unscored = false;
    search.principal_variation.clear();
    for (const Move move : pv) search.principal_variation.push_back(MoveWithText{move, ""});
    try {
      driver->OnSearchFinished(discard);
    } catch (const search_request_received_exception& request) {
      last_request = request.request;
      last_request_game = std::make_unique<UserBoard>(request.game);
      return "request " + std::to_string(request.request.type);
    }
    return "";
  }
  bool Logged(const std::string& entry) const {
    for (const std::string& e : log)
      if (e == entry) return true;
    return false;
  }

  std::vector<std::string> log;
  decltype(EngineServices::read_edit_mode_input) edit_mode_reader;
  InputPipe input;
  std::unique_ptr<EngineDriver> driver;
  SearchRequest last_request;
  std::unique_ptr<UserBoard> last_request_game;
  std::unique_ptr<Command> owned;  // the command Exec ran last
};

}  // namespace engine_test
