// undo, next and remove: partial take-backs with their messages, the redo
// order, the refusals in their order, and how they meet a running search.
#include "commands/history_commands.h"

#include "commands/engine_fixture.h"

namespace engine_test {
namespace {

using namespace OrvexInterfaces;

// Each test starts from a driver made by the base fixture; the helpers set up history and read the
// log without going through any command.
class HistoryCommands : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    MakeDriver(true);
  }
  // Moves go straight into the game through MakeMove, so no command checks or log entries come
  // from setting up the history.
  void Play(const std::vector<std::string>& moves) {
    for (const std::string& text : moves) E().game.MakeMove(M(text));
  }
  // Keeps only log entries that begin with "TellUser " and strips that nine-character prefix, so
  // tests compare the message text alone.
  std::vector<std::string> TellUserLines() const {
    std::vector<std::string> lines;
    for (const std::string& entry : log)
      if (entry.rfind("TellUser ", 0) == 0) lines.push_back(entry.substr(9));
    return lines;
  }
};

// With three moves played, undo 5 takes all three back onto the redo list and reports the 5 - 3 =
// 2 it could not take back.
TEST_F(HistoryCommands, UndoPastTheStartTakesBackWhatItCanAndSaysHowManyAreLeft) {
  E().settings.game_mode = GAME_MODE_FORCE;
  Play({"e4", "e5", "Nf3"});
  EXPECT_EQ(Exec(new Command_Undo(5, "undo 5")), "");
  EXPECT_TRUE(E().game.moves.empty());
  EXPECT_EQ(E().game.next_moves.size(), 3u);
  EXPECT_EQ(TellUserLines(),
            std::vector<std::string>{"could not undo 2 move(s), because start position has been reached"});
  // Exactly two log entries: the message and then the board redraw.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "ShowBoardAfterChange") << "the board comes after the message";
}

// Two moves played and one undone leaves one move on the redo list, so next 4 replays it and
// reports 4 - 1 = 3 failures.
TEST_F(HistoryCommands, NextPastTheRedoListReplaysWhatItCanAndSaysHowManyFailed) {
  E().settings.game_mode = GAME_MODE_FORCE;
  Play({"d4", "d5"});
  E().game.UndoMove();
  EXPECT_EQ(Exec(new Command_Next(4, "next 4")), "");
  EXPECT_EQ(E().game.moves.size(), 2u);
  EXPECT_EQ(TellUserLines(),
            std::vector<std::string>{"3 move(s) could not be made, because next move buffer is empty"});
  EXPECT_TRUE(Logged("ShowBoardAfterChange"));
}

TEST_F(HistoryCommands, UndoAllAndNextAllRestoreTheGameInItsOrderWithoutMessages) {
  E().settings.game_mode = GAME_MODE_FORCE;
  Play({"e4", "c5", "Nf3", "d6", "d4"});
  // Kept with the position string to compare against after the round trip through undo all and
  // next all.
  const std::vector<Move> played = E().game.moves;
  const std::string fen = E().game.ToFen();
  // An arbitrary marker value, to see whether undo clears the prediction.
  E().predicted_move = 12345;

  EXPECT_EQ(Exec(new Command_Undo(HISTORY_COUNT_ALL, "undo all")), "");
  EXPECT_TRUE(E().game.moves.empty());
  EXPECT_EQ(E().predicted_move, PREDICTED_NONE);
  // A fresh marker, so the check after next shows whether next resets it.
  E().predicted_move = 777;
  EXPECT_EQ(Exec(new Command_Next(HISTORY_COUNT_ALL, "next all")), "");
  EXPECT_EQ(E().game.moves, played);
  EXPECT_EQ(E().game.ToFen(), fen);
  EXPECT_EQ(E().predicted_move, 777) << "next leaves the prediction alone";
  EXPECT_TRUE(TellUserLines().empty());

  // Step by step: undo 2 then next 1 replays the earlier of the two.
  Exec(new Command_Undo(2, "undo 2"));
  Exec(new Command_Next(1, "next"));
  // Five moves, minus the two taken back, plus the one replayed, leaves the first four: played
  // without its last move.
  EXPECT_EQ(E().game.moves, std::vector<Move>(played.begin(), played.end() - 1));
}

// Each case starts a new game, sets up moves, redo list and mode, then expects one error and an
// unchanged position.
TEST_F(HistoryCommands, RefusalsComeInTheirOrderAndChangeNothing) {
  struct Case {
    bool with_moves;
    bool with_redo;
    GameMode mode;
    bool undo;
    int count;
    std::string expected;
  };
  // Read row by row: with nothing to undo, that error wins over a zero count and a wrong mode; a
  // zero or negative count wins over the mode; for next, an empty redo list is refused even in
  // force mode, and a zero count wins over the mode once there is a move to replay.
  const Case cases[] = {
      {false, false, GAME_MODE_ONE_SIDE, true, 0, "Error (no move to undo): undo"},
      {true, false, GAME_MODE_ONE_SIDE, true, 0, "Error (argument out of bounds): undo"},
      {true, false, GAME_MODE_FORCE, true, -3, "Error (argument out of bounds): undo"},
      {true, false, GAME_MODE_ONE_SIDE, true, 1, "Error (must be in force mode): undo"},
      {true, false, GAME_MODE_BOTH_SIDES, true, 1, "Error (must be in force mode): undo"},
      {true, false, GAME_MODE_FORCE, false, 1, "Error (next move buffer is empty): undo"},
      {true, true, GAME_MODE_FORCE, false, 0, "Error (argument out of bounds): undo"},
      {true, true, GAME_MODE_ONE_SIDE, false, 1, "Error (must be in force mode): undo"},
  };
  for (const Case& c : cases) {
    E().game.NewGame();
    if (c.with_moves) Play({"e4", "e5"});
    if (c.with_redo) E().game.UndoMove();
    E().settings.game_mode = c.mode;
    const std::string fen = E().game.ToFen();
    // Both commands carry the text "undo", so every expected message ends the same way; the casts
    // give the conditional one common type.
    Command* command = c.undo ? static_cast<Command*>(new Command_Undo(c.count, "undo"))
                              : static_cast<Command*>(new Command_Next(c.count, "undo"));
    EXPECT_EQ(Exec(command), "ErrorCommand " + c.expected) << c.expected;
    // The position string is compared, so a refusal must neither make nor take back a move.
    EXPECT_EQ(E().game.ToFen(), fen);
  }
}

// While an analysis search runs, the first run only asks to abort and discard it and leaves the
// command pending; the second run, with the search idle, takes the move back and returns "request
// 1".
TEST_F(HistoryCommands, UndoDuringAnalysisStopsItThenAnalysesTheEarlierPosition) {
  Play({"e4", "e5"});
  E().settings.game_mode = GAME_MODE_ANALYZE;
  E().settings.search_state = SEARCH_STATE_ANALYZE;
  Command_Undo undo(1, "undo");
  EXPECT_EQ(RunOnce(undo), "abort discard");
  EXPECT_FALSE(undo.done);
  EXPECT_EQ(E().game.moves.size(), 2u) << "nothing is taken back before the search is gone";

  // Marks the search as stopped, so the next run of the same command can go on.
  E().settings.search_state = SEARCH_STATE_IDLE;
  EXPECT_EQ(RunOnce(undo), "request 1");
  EXPECT_TRUE(undo.done);
  EXPECT_EQ(E().game.moves.size(), 1u);
  // The new search request is made on the game after the undo, with one move left.
  EXPECT_EQ(last_request_game->moves.size(), 1u);
}

// After Qh4# is undone, replaying it in analysis mode ends the game, so the command goes back to
// force mode and clears both sides' active flags instead of requesting a search.
TEST_F(HistoryCommands, NextThatReachesMateDuringAnalysisReturnsToForceMode) {
  Play({"f3", "e5", "g4", "Qh4#"});
  E().game.UndoMove();
  E().settings.game_mode = GAME_MODE_ANALYZE;
  E().white.active = true;
  EXPECT_EQ(Exec(new Command_Next(1, "next")), "") << "no analysis of a finished game";
  EXPECT_FALSE(E().game.IsRunning());
  EXPECT_EQ(E().settings.game_mode, GAME_MODE_FORCE);
  EXPECT_FALSE(E().white.active);
  EXPECT_FALSE(E().black.active);

  // While the game goes on, analysis follows the replayed move.
  E().game.UndoMove();
  E().game.UndoMove();
  // Set again, because the mate switched the mode to force.
  E().settings.game_mode = GAME_MODE_ANALYZE;
  EXPECT_EQ(Exec(new Command_Next(1, "next")), "request 1");
  EXPECT_EQ(E().game.moves.size(), 3u);
}

// With both sides having moved it is the user's turn, so remove takes back e5 and e4 and puts both
// on the redo list.
TEST_F(HistoryCommands, RemoveTakesBackTwoMovesWhenTheUserIsToMove) {
  // At start the engine plays Black against the standard opponent.
  Play({"e4", "e5"});
  // Marker value, to check that remove clears the prediction.
  E().predicted_move = 4321;
  EXPECT_EQ(Exec(new Command_Remove("remove")), "");
  EXPECT_TRUE(E().game.moves.empty());
  EXPECT_EQ(E().game.next_moves.size(), 2u);
  EXPECT_EQ(E().predicted_move, PREDICTED_NONE);
  EXPECT_TRUE(Logged("ShowBoardAfterChange"));
}

// Every case is refused with nothing taken back: one-side mode with the engine to move, the other
// two playing modes, and force mode with fewer than two moves.
TEST_F(HistoryCommands, RemoveRefusals) {
  struct Case {
    std::vector<std::string> moves;
    GameMode mode;
    std::string expected;
  };
  const Case cases[] = {
      {{"e4"}, GAME_MODE_ONE_SIDE, "Error (command not legal now): remove"},  // the engine is to move
      {{"e4", "e5"}, GAME_MODE_BOTH_SIDES, "Error (command not legal now): remove"},
      {{"e4", "e5"}, GAME_MODE_ANALYZE, "Error (command not legal now): remove"},
      {{"e4"}, GAME_MODE_FORCE, "Error (no moves to remove): remove"},
      {{}, GAME_MODE_FORCE, "Error (no moves to remove): remove"},
  };
  for (const Case& c : cases) {
    E().game.NewGame();
    Play(c.moves);
    E().settings.game_mode = c.mode;
    EXPECT_EQ(Exec(new Command_Remove("remove")), "ErrorCommand " + c.expected) << c.expected;
    EXPECT_EQ(E().game.moves.size(), c.moves.size()) << "nothing taken back";
  }
}

// Unlike undo during analysis, remove takes the moves back on its first run and only then asks to
// abort the pondering search; the second run finishes without taking more back or redrawing the
// board.
TEST_F(HistoryCommands, RemoveWhileTheEnginePondersTakesBackFirstThenDropsThePondering) {
  Play({"e4", "e5"});
  E().settings.search_state = SEARCH_STATE_PONDERING;
  Command_Remove remove("remove");
  EXPECT_EQ(RunOnce(remove), "abort discard");
  EXPECT_TRUE(E().game.moves.empty()) << "taken back before the search is stopped";
  EXPECT_FALSE(remove.done);

  E().settings.search_state = SEARCH_STATE_IDLE;
  // Cleared so the check below sees only what the second run logs.
  log.clear();
  EXPECT_EQ(RunOnce(remove), "");
  EXPECT_TRUE(remove.done);
  EXPECT_TRUE(E().game.moves.empty()) << "the second run takes nothing more back";
  EXPECT_FALSE(Logged("ShowBoardAfterChange"));
}

}  // namespace
}  // namespace engine_test
