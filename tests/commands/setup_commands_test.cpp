// Setting up positions: setboard with good, malformed and illegal FEN under
// both kinds of front end, and edit mode driven by a scripted reader.
#include "commands/engine_fixture.h"

namespace engine_test {
namespace {

// This position is also what the XBoard driver falls back to after a bad setboard.
const std::string BARE_KINGS_BLACK_TO_MOVE = "4k3/8/8/8/8/8/8/4K3 b - - 0 1";

// Edit-mode answers played back in order: code, square, piece.
struct EditStep {
  int code;
  int square;
  int piece;
};
// The reader is a plain function, so its script and position live in globals. Script and SetUp
// reset the index before each use.
std::vector<EditStep> edit_script;
std::size_t edit_step = 0;

// Each call hands out the next scripted step through the square and piece references. Once the
// script runs out it answers EDIT_QUIT, so an edit cannot run forever.
int ScriptedEditReader(BasicProtocol&, EditBoard&, const OrvexInterfaces::InputLineReader&, int& square,
                       int& piece) {
  if (edit_step >= edit_script.size()) return OrvexInterfaces::EDIT_QUIT;
  const EditStep& step = edit_script[edit_step++];
  square = step.square;
  piece = step.piece;
  return step.code;
}

class SetupCommands : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    edit_mode_reader = &ScriptedEditReader;
    edit_step = 0;
  }
  void Script(const std::vector<EditStep>& steps) {
    edit_script = steps;
    edit_step = 0;
  }
};

using namespace OrvexInterfaces;
// Squares are numbered rank*8+file from a1 = 0. So e1 = 0*8+4 = 4, e8 = 7*8+4 = 60 and e4 = 3*8+4
// = 28.
constexpr int E1 = 4, E8 = 60, E4 = 28;

// Setboard is refused before force mode. Once it succeeds it clears the prediction and the
// advisor's count, gives the clock the new side to move and resets the move count to 40.
TEST_F(SetupCommands, SetboardNeedsForceOrAnalyzeMode) {
  MakeDriver(true);
  EXPECT_EQ(Run("setboard " + BARE_KINGS_BLACK_TO_MOVE),
            "ErrorCommand Error (must be in force mode): setboard " + BARE_KINGS_BLACK_TO_MOVE);
  Run("force");
  Run("e2e4");
  E().predicted_move = 1234;
  E().advisor.searches = 4;
  EXPECT_EQ(Run("setboard " + BARE_KINGS_BLACK_TO_MOVE), "");
  EXPECT_EQ(E().game.ToFen(), BARE_KINGS_BLACK_TO_MOVE);
  EXPECT_EQ(E().predicted_move, PREDICTED_NONE);
  EXPECT_EQ(E().advisor.searches, 0);
  EXPECT_EQ(E().clock.side_to_move, BLACK);
  EXPECT_EQ(E().clock.clocks[WHITE].moves_left, 40);
  EXPECT_TRUE(Logged("ShowBoardAfterChange"));
}

TEST_F(SetupCommands, BadPositionsReportedByFrontEnd) {
  struct Case {
    bool console;
    const char* fen;
    std::vector<std::string> replies;
  };
  // On the console a bad FEN is only reported, with a malformed one getting two reports, and the
  // game is left alone. Under XBoard the user is told instead.
  const Case cases[] = {
      {true,
       "not a fen",
       {"ReportCommandIgnored input inconsistent with FEN standard",
        "ReportCommandIgnored Illegal position"}},
      {true, "8/8/8/8/8/8/8/8 w - - 0 1", {"ReportCommandIgnored Illegal position"}},
      {false,
       "not a fen",
       {"ReportCommandIgnored input inconsistent with FEN standard", "TellUser Illegal position"}},
      {false, "8/8/8/8/8/8/8/8 b - - 0 1", {"TellUser Illegal position"}},
  };
  for (const Case& c : cases) {
    MakeDriver(c.console);
    Run("force");
    Run("e2e4");
    log.clear();
    EXPECT_EQ(Run(std::string("setboard ") + c.fen), "") << c.fen;
    EXPECT_EQ(log, c.replies) << c.fen;
    if (c.console) {
      EXPECT_EQ(E().game.moves.size(), 1u);  // untouched
    } else {
      // The interface is told, and the engine falls back to the bare kings.
      EXPECT_EQ(E().game.ToFen(), BARE_KINGS_BLACK_TO_MOVE);
    }
  }
}

// During analysis, setboard first aborts the search and leaves the position as it was. The retry
// sets the position and starts an analysis of it.
TEST_F(SetupCommands, SetboardDuringAnalysisRestartsIt) {
  MakeDriver(false);
  Run("analyze");
  E().settings.search_state = SEARCH_STATE_ANALYZE;
  Command_Setboard setboard(BARE_KINGS_BLACK_TO_MOVE, "setboard ...");
  EXPECT_EQ(RunOnce(setboard), "abort discard");
  EXPECT_FALSE(setboard.done);
  EXPECT_NE(E().game.ToFen(), BARE_KINGS_BLACK_TO_MOVE);
  E().settings.search_state = SEARCH_STATE_IDLE;
  EXPECT_EQ(RunOnce(setboard), "request 1");
  EXPECT_TRUE(setboard.done);
  EXPECT_EQ(last_request_game->ToFen(), BARE_KINGS_BLACK_TO_MOVE);
}

TEST_F(SetupCommands, EditBuildsBareKingsKeepingTheSideToMove) {
  MakeDriver(true);
  Run("force");
  Run("e2e4");
  // The script clears the board, places a king on e1, switches the colour, places the other king
  // on e8 and finishes. Black stays to move, as it was after e2e4.
  Script({{EDIT_CLEAR, -1, 100},
          {EDIT_PLACE, E1, KING},
          {EDIT_COLOUR, -1, 100},
          {EDIT_PLACE, E8, KING},
          {EDIT_DONE, -1, 100}});
  log.clear();
  EXPECT_EQ(Run("edit"), "");
  EXPECT_EQ(E().game.ToFen(), BARE_KINGS_BLACK_TO_MOVE);
  EXPECT_EQ(log, (std::vector<std::string>{"ShowEditBoard", "ShowEditBoard", "ShowEditBoard",
                                           "ShowBoardAfterChange"}));
}

// Finishing at once still starts a new game from the current board. The moves are dropped, the ply
// offset returns to zero and all four castling rights (15) are set.
TEST_F(SetupCommands, EditDoneAtOnceStartsANewGameFromThePosition) {
  MakeDriver(true);
  Run("force");
  for (const char* move : {"e2e4", "c7c5", "e4e5", "d7d5"}) Run(move);
  const std::string before = E().game.ToFen();
  Script({{EDIT_DONE, -1, 100}});
  EXPECT_EQ(Run("edit"), "");
  EXPECT_TRUE(E().game.moves.empty());
  EXPECT_EQ(E().game.ply_offset, 0);
  EXPECT_EQ(E().game.current.board.side_to_move, WHITE);
  EXPECT_EQ(E().game.current.board.State().castling_rights, 15);
  EXPECT_NE(E().game.ToFen(), before);  // the move number starts again
}

// On the console, finishing with an empty board is reported and editing goes on. Cancelling then
// leaves the game equal to UserBoard().
TEST_F(SetupCommands, EditOnTheConsoleKeepsEditingAnInvalidPosition) {
  MakeDriver(true);
  Run("force");
  Script({{EDIT_CLEAR, -1, 100}, {EDIT_DONE, -1, 100}, {EDIT_CANCEL, -1, 100}});
  log.clear();
  EXPECT_EQ(Run("edit"), "");
  EXPECT_EQ(log, (std::vector<std::string>{"ShowEditBoard", "ReportCommandIgnored Illegal position",
                                           "ReportEditModeAborted"}));
  EXPECT_EQ(E().game.ToFen(), UserBoard().ToFen());
}

// Under XBoard, finishing on an invalid board tells the user and ends the edit, and the game ends
// up holding bare kings with White to move.
TEST_F(SetupCommands, EditUnderXBoardEndsOnAnInvalidPosition) {
  MakeDriver(false);
  Run("force");
  Script({{EDIT_EMPTY_SQUARE, E1, 0}, {EDIT_PLACE, E4, QUEEN}, {EDIT_SIDE, -1, 100}, {EDIT_DONE, -1, 100}});
  log.clear();
  EXPECT_EQ(Run("edit"), "");
  EXPECT_EQ(log.back(), "TellUser Illegal position");
  EXPECT_EQ(E().game.ToFen(), "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
}

TEST_F(SetupCommands, EditRestoreAndQuit) {
  MakeDriver(true);
  Run("force");
  // Restore undoes the clear before finishing.
  Script({{EDIT_CLEAR, -1, 100}, {EDIT_RESTORE, -1, 100}, {EDIT_DONE, -1, 100}});
  EXPECT_EQ(Run("edit"), "");
  EXPECT_EQ(E().game.ToFen(), UserBoard().ToFen());
  Script({{EDIT_CLEAR, -1, 100}, {EDIT_QUIT, -1, 100}});
  // A quit inside edit mode ends the command with "quit" and leaves the board as it was.
  EXPECT_EQ(Run("edit"), "quit");
  EXPECT_EQ(E().game.ToFen(), UserBoard().ToFen());
}

}  // namespace
}  // namespace engine_test
