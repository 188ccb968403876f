// The front end for a person at a terminal: full sentences, a prompt with
// the side to move and the move number, a greeting, and a thinking line
// that is rewritten in place.
#pragma once

#include <string>

#include "engine/basic_protocol.h"

namespace OrvexInterfaces {

class ConsoleProtocol : public BasicProtocol {
 public:
  ConsoleProtocol() : BasicProtocol(true) {}
  ~ConsoleProtocol() override;

  bool IsConsole() const override { return true; }
  bool IsXBoard() const override { return false; }
  void OnStart() override;

  void SendHint(const std::string& move_text) override;
  void SendMove(const std::string& move_text) override;
  void SendGameOver(int result, int reason, GameMode game_mode) override;
  void ReportPredictedMoveMade(const std::string& move_text) override;
  void ReportCommandIgnored(const std::string& reason) override;
  void ReportEditModeAborted() override;
  void ShowPrompt(const UserBoard& game) override;
  void EndOpenPrompt() override;
  void OnEmptyLine() override;

  void SendSearchStatus(const Search* search) override;
  void ReportNewPvCandidate(const std::string& move_text) override;
  void ReportSearchInstability() override;
  void ReportSearchStatistics(const Search& search) override;

  void AcceptDraw() override;
  void Resign() override;
  void OfferDraw() override;

  void ShowBoardAfterChange(const UserBoard& game) override;
  void ShowEditBoard(EditBoard& board) override;
  void ShowGameInfo(const GameInfo& info) override;
  void TellUser(const std::string& text) override;

  Command* ParseCommand(const TokenizedLine& line) override;

  void ShowEditModePrompt(EditBoard& board) override;
  void PrintThinkingLine(const Search& search) override;
  void PrintDepthLine(int depth) override;

  // One of six greetings, with the standard opponent's name unless it is
  // the default one, and "!".
  virtual std::string Greet();

 private:
  bool prompt_open_ = false;  // a prompt was written without a line end
};

}  // namespace OrvexInterfaces
