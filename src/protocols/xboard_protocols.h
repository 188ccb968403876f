// The front ends for graphical interfaces speaking the XBoard protocol:
// version 1, version 2 with its feature list, and the fritz mode (as
// version 1). Only protocol lines reach standard output; diagrams and notes
// for a human reader go to the log.
#pragma once

#include <string>

#include "engine/basic_protocol.h"

namespace OrvexInterfaces {

class BasicXBoardProtocol : public BasicProtocol {
 public:
  BasicXBoardProtocol() : BasicProtocol(false) {}
  ~BasicXBoardProtocol() override = 0;

  bool IsConsole() const override { return false; }
  bool IsXBoard() const override { return true; }

  void SendHint(const std::string& move_text) override;
  void SendMove(const std::string& move_text) override;
  void SendGameOver(int result, int reason, GameMode game_mode) override;
  void ReportPredictedMoveMade(const std::string& move_text) override;
  void ReportCommandIgnored(const std::string& reason) override;
  void ReportEditModeAborted() override {}
  void ShowPrompt(const UserBoard& /*game*/) override {}

  void AcceptDraw() override;
  void Resign() override;
  void OfferDraw() override;

  void ShowBoardAfterChange(const UserBoard& game) override;
  void ShowEditBoard(EditBoard& board) override;
  void ShowGameInfo(const GameInfo& info) override;
  void TellUser(const std::string& text) override;

  Command* ParseCommand(const TokenizedLine& line) override;

  void ShowEditModePrompt(EditBoard& /*board*/) override {}
  void PrintThinkingLine(const Search& search) override;
  void PrintDepthLine(int /*depth*/) override {}
};

class XBoardProtocol_1 : public BasicXBoardProtocol {
 public:
  ~XBoardProtocol_1() override;
  // Non-canonical input, SIGINT and SIGTERM ignored; writes nothing.
  void OnStart() override;
  Command* ParseCommand(const TokenizedLine& line) override;
};

class XBoardProtocol_2 : public XBoardProtocol_1 {
 public:
  ~XBoardProtocol_2() override;
  // Protocol 1's start, then the 19 feature lines.
  void OnStart() override;
  Command* ParseCommand(const TokenizedLine& line) override;
};

class XBoardFritzAdapter : public XBoardProtocol_1 {
 public:
  ~XBoardFritzAdapter() override;
  Command* ParseCommand(const TokenizedLine& line) override;
};

}  // namespace OrvexInterfaces
