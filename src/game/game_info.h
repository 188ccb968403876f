// The tag values of a game file: what a PGN tag section holds beside the
// moves and the result.
#pragma once

#include <string>

class GameInfo {
 public:
  GameInfo();
  ~GameInfo();
  GameInfo(const GameInfo& other) = default;
  GameInfo& operator=(const GameInfo& other) = default;

  // "?" for the free texts, "????.??.??" for the date, "-" for the round and
  // an empty FEN (the standard start position).
  void Reset();
  // Seven lines, one per field but FEN: name, a tab, the quoted value.
  // Written through output_log without a flush.
  void Print() const;

  std::string event;
  std::string site;
  std::string date;
  std::string round;
  std::string white;
  std::string black;
  std::string time_control;
  std::string fen;  // start position of the game; empty for the standard one
};
