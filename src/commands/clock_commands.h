// The clock commands: the interface's time and otim reports, a fixed time
// (st) or depth (sd) per move, and the time controls of level and tc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/command.h"
#include "game/chess_clock.h"

class Engine;

namespace OrvexInterfaces {

// Sets the last time and otim values again, on the clocks of the side the
// engine plays now and of the other side, while the game stands where they
// came; called whenever the engine takes a side.
void ApplyFrontEndClocks(Engine& engine);
// Whether the last time and otim values still describe the game: it has not
// moved since they came.
bool FrontEndClocksStand(const Engine& engine);
// Lets them describe the game as it stands now, after a change that made no
// move.
void KeepFrontEndClocksHere(Engine& engine);
// New clocks or a new game: earlier time and otim values no longer count.
void ForgetFrontEndClocks(Engine& engine);

class Command_Time : public Command {
 public:
  Command_Time(int centiseconds_left, const std::string& command_text)
      : Command(command_text), centiseconds(centiseconds_left) {}
  void Execute(Engine& engine) override;
  int centiseconds;
};

class Command_Otim : public Command {
 public:
  Command_Otim(int centiseconds_left, const std::string& command_text)
      : Command(command_text), centiseconds(centiseconds_left) {}
  void Execute(Engine& engine) override;
  int centiseconds;
};

class Command_st : public Command {
 public:
  Command_st(int seconds_per_move, const std::string& command_text)
      : Command(command_text), seconds(seconds_per_move) {}
  void Execute(Engine& engine) override;
  int seconds;
};

class Command_sd : public Command {
 public:
  Command_sd(int depth_limit, const std::string& command_text) : Command(command_text), depth(depth_limit) {}
  void Execute(Engine& engine) override;
  int depth;
};

// level and tc share the installation of the new clocks.
class Command_SetTimeControl : public Command {
 public:
  using Command::Command;
  // A new stopped clock from the two lists, for the game's side to move.
  static void SetTimeControls(Engine& engine, const PlayerClock& white_clock, const PlayerClock& black_clock);
};

class Command_Level : public Command_SetTimeControl {
 public:
  Command_Level(int moves_per_period, int64_t base_ms_per_period, int64_t increment_ms_per_move,
                const std::string& command_text)
      : Command_SetTimeControl(command_text),
        moves(moves_per_period),
        base_ms(base_ms_per_period),
        increment_ms(increment_ms_per_move) {}
  void Execute(Engine& engine) override;
  // The one period level installs for both sides.
  TimeControlPeriod Period() const;

  int moves;
  // Milliseconds: the increment, and the seconds of the base, may have a
  // fraction.
  int64_t base_ms;
  int64_t increment_ms;
};

class Command_Tc : public Command_SetTimeControl {
 public:
  Command_Tc(const std::string& argument_text, const std::string& command_text)
      : Command_SetTimeControl(command_text), argument(argument_text) {}
  void Execute(Engine& engine) override;
  // Splits the argument at its first ";" and parses both lists; throws
  // ErrorCommand.
  void ParseTcArguments();
  // Parses one list of (moves, time, increment) triples; throws ErrorCommand.
  static void ParseTimeControlPeriods(const std::string& list_text, std::vector<TimeControlPeriod>& periods,
                                      const std::string& command_text);

  std::string argument;
  std::vector<TimeControlPeriod> white_periods;
  std::vector<TimeControlPeriod> black_periods;
  bool two_lists = false;
};

// The clock report of time and otim, to the log only.
void LogClocks(const Engine& engine);

}  // namespace OrvexInterfaces
