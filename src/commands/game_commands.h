// The commands that play a game: search requests and their time budgets,
// moves, game flow (new, go, force, sides, analysis, draws, results, hints),
// clocks and time controls, and setting up positions (setboard, edit).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/chess_clock.h"
#include "engine/command.h"
#include "engine/engine.h"
#include "engine/user_board.h"
#include "search/search_request.h"

class EditBoard;

namespace OrvexInterfaces {

// ---- Moves

class Command_Move : public Command {
 public:
  Command_Move(const std::string& text_of_move, const std::string& command_text)
      : Command(command_text), move_text(text_of_move) {}
  void Execute(Engine& engine) override;
  // Whether the move came as "usermove" (protocol 2).
  virtual bool IsNewStyle() const = 0;

  std::string move_text;
  Move move = 0;
  bool preconditions_checked = false;

 private:
  void PlayOnFirstRun(Engine& engine);
  void AfterGameEnd(Engine& engine);
};

class Command_UsermoveOldStyle : public Command_Move {
 public:
  using Command_Move::Command_Move;
  bool IsNewStyle() const override { return false; }
};

class Command_UsermoveNewStyle : public Command_Move {
 public:
  using Command_Move::Command_Move;
  bool IsNewStyle() const override { return true; }
};

// ---- Game flow

class Command_New : public Command {
 public:
  explicit Command_New(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
};

class Command_Go : public Command {
 public:
  explicit Command_Go(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
  bool preconditions_checked = false;
};

class Command_Force : public Command {
 public:
  explicit Command_Force(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
};

// white and black: the named side moves, the engine plays the other.
class Command_SetSide : public Command {
 public:
  Command_SetSide(const std::string& command_text, int colour) : Command(command_text), side(colour) {}
  void Execute(Engine& engine) override;
  int side;
  bool preconditions_checked = false;
};

class Command_White : public Command_SetSide {
 public:
  explicit Command_White(const std::string& command_text) : Command_SetSide(command_text, WHITE) {}
};

class Command_Black : public Command_SetSide {
 public:
  explicit Command_Black(const std::string& command_text) : Command_SetSide(command_text, BLACK) {}
};

class Command_Playother : public Command {
 public:
  explicit Command_Playother(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
  bool preconditions_checked = false;
};

class Command_Analyze : public Command {
 public:
  explicit Command_Analyze(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
};

class Command_Exit : public Command {
 public:
  explicit Command_Exit(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
  bool preconditions_checked = false;
};

// "?": move now.
class Command_MoveNow : public Command {
 public:
  explicit Command_MoveNow(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
};

class Command_Quit : public Command {
 public:
  explicit Command_Quit(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
};

// easy and hard: pondering off and on.
class Command_SetPondering : public Command {
 public:
  Command_SetPondering(const std::string& command_text, bool ponder_on)
      : Command(command_text), on(ponder_on) {}
  void Execute(Engine& engine) override;
  bool on;
};

class Command_Easy : public Command_SetPondering {
 public:
  explicit Command_Easy(const std::string& command_text) : Command_SetPondering(command_text, false) {}
};

class Command_Hard : public Command_SetPondering {
 public:
  explicit Command_Hard(const std::string& command_text) : Command_SetPondering(command_text, true) {}
};

// post and nopost: thinking output on and off.
class Command_SetOutput : public Command {
 public:
  Command_SetOutput(const std::string& command_text, bool post_on) : Command(command_text), on(post_on) {}
  void Execute(Engine& engine) override;
  bool on;
};

class Command_Nopost : public Command_SetOutput {
 public:
  explicit Command_Nopost(const std::string& command_text) : Command_SetOutput(command_text, false) {}
};

class Command_Post : public Command_SetOutput {
 public:
  explicit Command_Post(const std::string& command_text) : Command_SetOutput(command_text, true) {}
};

class Command_Computer : public Command {
 public:
  explicit Command_Computer(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
};

class Command_Draw : public Command {
 public:
  explicit Command_Draw(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
  bool preconditions_checked = false;
};

class Command_Result : public Command {
 public:
  Command_Result(const std::string& word, const std::string& command_text)
      : Command(command_text), result_word(word) {}
  void Execute(Engine& engine) override;

  // The result code of a result word (1 to 4), 0 for any other word.
  static int ResultCode(const std::string& word);
  // The reason code a result gets from the braced comment of the line.
  static int ReasonFromComment(int result_code, const std::string& line);

  std::string result_word;
  int result_code = 0;
  bool preconditions_checked = false;
};

class Command_Hint : public Command {
 public:
  explicit Command_Hint(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
  bool preconditions_checked = false;
};

// Empty lines and the protocol words that are accepted and ignored.
class Command_DoNothing : public Command {
 public:
  explicit Command_DoNothing(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
};

// ---- Clocks and time controls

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
  bool preconditions_checked = false;
};

class Command_sd : public Command {
 public:
  Command_sd(int depth_limit, const std::string& command_text) : Command(command_text), depth(depth_limit) {}
  void Execute(Engine& engine) override;
  int depth;
  bool preconditions_checked = false;
};

// level and tc share the installation of the new clocks.
class Command_SetTimeControl : public Command {
 public:
  explicit Command_SetTimeControl(const std::string& command_text) : Command(command_text) {}
  // A new stopped clock from the two lists, for the game's side to move.
  static void SetTimeControls(Engine& engine, const PlayerClock& white_clock, const PlayerClock& black_clock);
};

class Command_Level : public Command_SetTimeControl {
 public:
  Command_Level(int moves_per_period, int base_seconds_per_period, int increment_per_move,
                const std::string& command_text)
      : Command_SetTimeControl(command_text),
        moves(moves_per_period),
        base_seconds(base_seconds_per_period),
        increment_seconds(increment_per_move) {}
  void Execute(Engine& engine) override;
  // The one period level installs for both sides.
  TimeControlPeriod Period() const;

  int moves;
  int base_seconds;
  int increment_seconds;
  bool preconditions_checked = false;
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
  bool preconditions_checked = false;
};

// The clock report of time and otim, to the log only.
void LogClocks(const Engine& engine);

// ---- Setting up positions

class Command_SetupBoardCommands : public Command {
 public:
  enum PrepareResult { PREPARE_READY = 0, PREPARE_ILLEGAL_POSITION = 1, PREPARE_ABORTED = 2 };

  explicit Command_SetupBoardCommands(const std::string& command_text) : Command(command_text) {}
  void Execute(Engine& engine) override;
  // Fills the new game; returns a PrepareResult.
  virtual int PrepareGame(Engine& engine, UserBoard& game) = 0;

  UserBoard new_game;
  int prepare_result = PREPARE_READY;
  bool preconditions_checked = false;
};

// The edit-mode reader's answers.
enum EditModeCode {
  EDIT_CLEAR = 0,
  EDIT_COLOUR = 1,
  EDIT_PLACE = 2,
  EDIT_EMPTY_SQUARE = 3,
  EDIT_RESTORE = 4,
  EDIT_SIDE = 5,
  EDIT_DONE = 6,
  EDIT_CANCEL = 7,
  EDIT_HELP = 8,
  EDIT_VERIFY = 9,
  EDIT_DISPLAY = 10,
  EDIT_QUIT = 11,
};

// Edit mode reads its lines through the edit-mode reader of the front-end
// layer, which the program installs (see src/protocols/edit_mode.h);
// without a reader edit mode ends at once as if cancelled.
using EditModeInputReader = int (*)(BasicProtocol& front_end, EditBoard& board, int& square, int& piece);
void SetEditModeInputReader(EditModeInputReader reader);

class Command_Edit : public Command_SetupBoardCommands {
 public:
  explicit Command_Edit(const std::string& command_text) : Command_SetupBoardCommands(command_text) {}
  int PrepareGame(Engine& engine, UserBoard& game) override;
};

class Command_Setboard : public Command_SetupBoardCommands {
 public:
  Command_Setboard(const std::string& fen_text, const std::string& command_text)
      : Command_SetupBoardCommands(command_text), fen(fen_text) {}
  int PrepareGame(Engine& engine, UserBoard& game) override;
  std::string fen;
};

}  // namespace OrvexInterfaces
