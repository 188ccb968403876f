// The opponent's move: refusals, the move and the clock, ponder hits and
// misses, game ends in each mode, and the search that follows.
#include "commands/engine_fixture.h"

namespace engine_test {
namespace {

// White to move mates with Qxf7.
const std::string SCHOLARS_MATE = "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";

class MoveCommand : public DriverTest {};

// Each case sets the search state, runs one line and expects a refusal that quotes the whole line.
// No move may be recorded, and the clock must still show White to move, so a refusal leaves the
// game exactly as it was.
TEST_F(MoveCommand, RefusalsQuoteTheLineAndChangeNothing) {
  MakeDriver(false);
  struct Case {
    SearchState search_state;
    const char* line;
    const char* reply;
  };
  const Case cases[] = {
      {SEARCH_STATE_IDLE, "usermove e2e5", "ErrorCommand Illegal move: usermove e2e5"},
      {SEARCH_STATE_IDLE, "e2e5", "ErrorCommand Illegal move: e2e5"},
      {SEARCH_STATE_IDLE, "Qh5", "ErrorCommand Illegal move: Qh5"},
      {SEARCH_STATE_NORMAL, "usermove e2e4", "ErrorCommand Error (it is not your turn now): usermove e2e4"},
      // The text is matched first.
      {SEARCH_STATE_NORMAL, "usermove e2e5", "ErrorCommand Illegal move: usermove e2e5"},
  };
  // The cases run on one driver, so the empty move list checked after each case also shows that no
  // earlier refusal left a move behind.
  for (const Case& c : cases) {
    E().settings.search_state = c.search_state;
    EXPECT_EQ(Run(c.line), c.reply) << c.line;
    EXPECT_TRUE(E().game.moves.empty()) << c.line;
    EXPECT_EQ(E().clock.side_to_move, WHITE) << c.line;
  }
  // Once the game has a result, even a legal move is refused with the same "Illegal move" text as
  // a bad one.
  E().settings.search_state = SEARCH_STATE_IDLE;
  E().game.current.result = RESULT_DRAWN;
  EXPECT_EQ(Run("usermove e2e4"), "ErrorCommand Illegal move: usermove e2e4");
}

// In one-side mode a legal move hands the clock to Black and asks for a search ("request 0"). The
// game given to that request already holds the move, and the only log entry is the board display.
TEST_F(MoveCommand, MoveInOneSideModeStartsTheClockAndAsksForTheEnginesMove) {
  MakeDriver(false);
  EXPECT_EQ(Run("usermove e2e4"), "request 0");
  EXPECT_EQ(E().game.moves.size(), 1u);
  EXPECT_TRUE(E().clock.IsRunning());
  EXPECT_EQ(E().clock.side_to_move, BLACK);
  // The mover's move count falls by one, from 40 to 39, as the setboard test shows for a fresh
  // count.
  EXPECT_EQ(E().clock.clocks[WHITE].moves_left, 39);
  EXPECT_EQ(log, std::vector<std::string>{"ShowBoardAfterChange"});
  EXPECT_EQ(last_request_game->moves.size(), 1u);
}

// In force mode no search is asked for and the clock stays stopped, yet each side's move count
// still drops by one for its own move.
TEST_F(MoveCommand, ForceModeOnlyUpdatesTheGameAndCountsTheMove) {
  MakeDriver(false);
  Run("force");
  EXPECT_EQ(Run("e2e4"), "");
  EXPECT_EQ(Run("e7e5"), "");
  EXPECT_EQ(E().game.moves.size(), 2u);
  EXPECT_FALSE(E().clock.IsRunning());
  EXPECT_EQ(E().clock.clocks[WHITE].moves_left, 39);
  EXPECT_EQ(E().clock.clocks[BLACK].moves_left, 39);
}

// The predicted move matches the incoming one. The pondering search becomes the normal search in
// place, so the command finishes in one run with no abort, reports the hit and clears the
// prediction.
TEST_F(MoveCommand, PonderHitTurnsThePonderingIntoTheNormalSearch) {
  MakeDriver(false);
  E().game.MakeMove(M("e4"));
  E().predicted_move = int(M("e5"));
  E().settings.search_state = SEARCH_STATE_PONDERING;
  E().search->request.type = SEARCH_PONDERING;
  OrvexInterfaces::Command_UsermoveNewStyle command("e7e5", "usermove e7e5");
  EXPECT_EQ(RunOnce(command), "");
  EXPECT_TRUE(command.done);
  EXPECT_EQ(E().settings.search_state, SEARCH_STATE_NORMAL);
  EXPECT_EQ(E().search->request.type, SEARCH_NORMAL);
  EXPECT_TRUE(Logged("ReportPredictedMoveMade e7e5"));
  EXPECT_EQ(E().game.moves.size(), 2u);
  EXPECT_EQ(E().predicted_move, PREDICTED_NONE);
}

// A move other than the predicted one aborts the ponder search, and the command stays not done so
// that it runs again.
TEST_F(MoveCommand, PonderMissDropsThePonderingAndSearchesAfresh) {
  MakeDriver(false);
  E().game.MakeMove(M("e4"));
  E().predicted_move = int(M("e5"));
  E().settings.search_state = SEARCH_STATE_PONDERING;
  OrvexInterfaces::Command_UsermoveNewStyle command("d7d5", "usermove d7d5");
  EXPECT_EQ(RunOnce(command), "abort discard");
  EXPECT_FALSE(command.done);
  EXPECT_EQ(E().game.moves.size(), 2u);  // made at once
  // The search has unwound; the second run does not play the move again.
  E().settings.search_state = SEARCH_STATE_IDLE;
  EXPECT_EQ(RunOnce(command), "request 0");
  EXPECT_TRUE(command.done);
  EXPECT_EQ(E().game.moves.size(), 2u);
  EXPECT_FALSE(Logged("ReportPredictedMoveMade d7d5"));
}

// During analysis a move first aborts the running search. The retry then starts a new request
// whose game includes the move.
TEST_F(MoveCommand, MoveDuringAnalysisRestartsTheAnalysis) {
  MakeDriver(false);
  Run("analyze");
  E().settings.search_state = SEARCH_STATE_ANALYZE;
  OrvexInterfaces::Command_UsermoveNewStyle command("e2e4", "usermove e2e4");
  EXPECT_EQ(RunOnce(command), "abort discard");
  E().settings.search_state = SEARCH_STATE_IDLE;
  EXPECT_EQ(RunOnce(command), "request 1");
  EXPECT_EQ(last_request_game->moves.size(), 1u);
}

// Only analyze mode under XBoard keeps its mode and restarts a search after mate. Every other
// pairing falls back to force mode with an empty reply. In all four cases the clock stops and
// neither side stays active.
TEST_F(MoveCommand, MatingMoveEndsTheGameByMode) {
  struct Case {
    bool console;
    bool analyze;
    const char* reply;
    GameMode mode_after;
  };
  const Case cases[] = {
      {false, false, "", GAME_MODE_FORCE},
      {true, false, "", GAME_MODE_FORCE},
      {false, true, "request 1", GAME_MODE_ANALYZE},
      {true, true, "", GAME_MODE_FORCE},
  };
  for (const Case& c : cases) {
    MakeDriver(c.console);
    SetUpPosition(SCHOLARS_MATE);
    if (c.analyze) Run("analyze");
    // The clock is started so the test can show that the mate stops it.
    E().clock.Start();
    // The log is cleared so that Logged sees only what the mating move produced.
    log.clear();
    EXPECT_EQ(Run("Qxf7"), c.reply) << c.console << c.analyze;
    EXPECT_TRUE(Logged(std::string("SendGameOver 1 0 ") + (c.analyze ? "3" : "1")));
    EXPECT_FALSE(E().clock.IsRunning());
    EXPECT_EQ(E().settings.game_mode, c.mode_after);
    EXPECT_FALSE(E().white.active || E().black.active);
  }
}

// While pondering, the mate is not announced at once. The first run only aborts the search, and
// the game-over message comes on the retry once the state is idle.
TEST_F(MoveCommand, MateWhilePonderingStopsThePonderingFirst) {
  MakeDriver(false);
  SetUpPosition(SCHOLARS_MATE);
  E().settings.search_state = SEARCH_STATE_PONDERING;
  OrvexInterfaces::Command_UsermoveOldStyle command("Qxf7", "Qxf7");
  EXPECT_EQ(RunOnce(command), "abort discard");
  EXPECT_FALSE(Logged("SendGameOver 1 0 1"));
  E().settings.search_state = SEARCH_STATE_IDLE;
  EXPECT_EQ(RunOnce(command), "");
  EXPECT_TRUE(Logged("SendGameOver 1 0 1"));
  EXPECT_TRUE(command.done);
}

}  // namespace
}  // namespace engine_test
