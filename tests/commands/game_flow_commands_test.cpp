// Game-flow commands: sides and modes, stops and second runs, results,
// draws and hints.
#include "commands/engine_fixture.h"

namespace engine_test {
namespace {

// No setup of its own: each test calls MakeDriver, true for the console front end and false for
// XBoard.
class GameFlow : public DriverTest {};

TEST_F(GameFlow, FreshEnginePlaysBlackAgainstTheStandardOpponent) {
  MakeDriver(true);
  EXPECT_EQ(E().white.name, "Incognito");
  EXPECT_EQ(E().white.rating, 0);
  EXPECT_FALSE(E().white.played_by_engine || E().white.active);
  EXPECT_EQ(E().black.name, "Orvex");
  EXPECT_TRUE(E().black.played_by_engine && E().black.active);
  EXPECT_FALSE(E().settings.ponder);
  EXPECT_EQ(E().settings.search_state, SEARCH_STATE_IDLE);
  EXPECT_EQ(E().settings.game_mode, GAME_MODE_ONE_SIDE);
  EXPECT_EQ(E().settings.fixed_time_ms, 0);
  EXPECT_EQ(E().settings.depth_limit, 0);
  // The hint search's time limit, checked in the hint test below.
  EXPECT_EQ(E().settings.hint_time_ms, 1000);
  EXPECT_EQ(E().predicted_move, PREDICTED_NONE);
  EXPECT_FALSE(E().clock.IsRunning());
  EXPECT_TRUE(log.empty());  // nothing written at start
}

// ReplaceProtocol takes the pointer by reference and sets it to null, so the engine now owns the
// new front end. Personality and identity carry over, while post starts off again.
TEST_F(GameFlow, ReplacingTheFrontEndKeepsPersonalityAndIdentity) {
  MakeDriver(true);
  E().protocol->personality = 40;
  E().protocol->id_text = "##Tester";
  E().protocol->post = true;
  BasicProtocol* xboard = new RecordingFrontEnd(false);
  E().ReplaceProtocol(xboard);
  EXPECT_EQ(xboard, nullptr);
  EXPECT_EQ(E().protocol->personality, 40);
  EXPECT_EQ(E().protocol->id_text, "##Tester");
  EXPECT_FALSE(E().protocol->post);
  EXPECT_TRUE(E().protocol->IsXBoard());
}

TEST_F(GameFlow, ResultWordsAndReasonsFromTheComment) {
  using OrvexInterfaces::Command_Result;
  struct Case {
    const char* line;
    int result;
    int reason;
  };
  // Each comment is matched for a reason: "mutal consent" counts as agreement, "agreed" alone does
  // not, and braces that are not closed give no reason at all.
  const Case cases[] = {
      {"result 1/2-1/2 {Draw by mutual agreement}", RESULT_DRAWN, REASON_AGREEMENT},
      {"result 1/2-1/2 {Mutual agreement}", RESULT_DRAWN, REASON_AGREEMENT},
      {"result 1/2-1/2 {mutal consent}", RESULT_DRAWN, REASON_AGREEMENT},
      {"result 1-0 {Black resigns}", RESULT_WHITE_WON, REASON_RESIGNATION},
      {"result 0-1 {White forfeits on TIME}", RESULT_BLACK_WON, REASON_TIME},
      {"result 1-0 {agreed}", RESULT_WHITE_WON, REASON_UNSPECIFIED},
      {"result * {Interrupted}", RESULT_NONE, REASON_ABORTED},
      {"result 1-0", RESULT_WHITE_WON, REASON_UNSPECIFIED},
      {"result 1-0 {resign", RESULT_WHITE_WON, REASON_UNSPECIFIED},
      {"result 1-0 resign}", RESULT_WHITE_WON, REASON_UNSPECIFIED},
  };
  for (const Case& c : cases) {
    MakeDriver(false);
    EXPECT_EQ(Run(c.line), "") << c.line;
    EXPECT_EQ(E().game.current.result, c.result) << c.line;
    EXPECT_EQ(E().game.current.reason, c.reason) << c.line;
    // Any result, however its reason is read, puts the engine in force mode.
    EXPECT_EQ(E().settings.game_mode, GAME_MODE_FORCE);
  }
  // At most 510 characters between the braces are read.
  const std::string within = "result 1-0 {" + std::string(504, 'x') + "resign}";
  // Inside the braces, "within" holds 504 + 6 = 510 characters, so "resign" is read whole;
  // "beyond" holds 511, so its last letter falls past the limit and no reason is found.
  const std::string beyond = "result 1-0 {" + std::string(505, 'x') + "resign}";
  EXPECT_EQ(Command_Result::ReasonFromComment(RESULT_WHITE_WON, within), REASON_RESIGNATION);
  EXPECT_EQ(Command_Result::ReasonFromComment(RESULT_WHITE_WON, beyond), REASON_UNSPECIFIED);
}

TEST_F(GameFlow, ResultRefusalsAndAFinishedGame) {
  MakeDriver(true);
  // The letter O in place of zero is refused, and the mode is left unchanged.
  EXPECT_EQ(Run("result 1-O"), "ErrorCommand Error (invalid argument(s)): result 1-O");
  EXPECT_EQ(E().settings.game_mode, GAME_MODE_ONE_SIDE);
  EXPECT_EQ(Run("result 1-0 {Black resigns}"), "");
  E().settings.game_mode = GAME_MODE_ONE_SIDE;
  // The mode and a running clock are restored so the ignored second result can be seen stopping
  // the clock and forcing the mode again, while the first result stays.
  E().clock.Start();
  EXPECT_EQ(Run("result 0-1"), "");
  EXPECT_TRUE(Logged("ReportCommandIgnored game over"));
  EXPECT_EQ(E().game.current.result, RESULT_WHITE_WON);
  EXPECT_EQ(E().settings.game_mode, GAME_MODE_FORCE);
  EXPECT_FALSE(E().clock.IsRunning());
  EXPECT_EQ(Run("draw"), "ErrorCommand Error (game over): draw");
  // A move on a finished game is reported as an illegal move, without the "Error (...)" form.
  EXPECT_EQ(Run("usermove e2e4"), "ErrorCommand Illegal move: usermove e2e4");
}

// new clears the move list, st, sd, the stored prediction and the advisor's search count, and
// gives the engine Black again.
TEST_F(GameFlow, NewStartsAGameAndKeepsAnalyzeMode) {
  MakeDriver(false);
  Run("e2e4");
  Run("st 5");
  Run("sd 7");
  E().predicted_move = 1234;
  E().advisor.searches = 3;
  EXPECT_EQ(Run("new"), "");
  EXPECT_TRUE(E().game.moves.empty());
  EXPECT_EQ(E().settings.fixed_time_ms, 0);
  EXPECT_EQ(E().settings.depth_limit, 0);
  EXPECT_EQ(E().predicted_move, PREDICTED_NONE);
  EXPECT_EQ(E().advisor.searches, 0);
  EXPECT_EQ(E().white.name, "Incognito");
  EXPECT_TRUE(E().black.played_by_engine && E().black.active);
  EXPECT_EQ(E().settings.game_mode, GAME_MODE_ONE_SIDE);

  Run("analyze");
  // In analyze mode new keeps that mode and asks for an analysis search (request type 1) on the
  // new game.
  EXPECT_EQ(Run("new"), "request 1");
  EXPECT_EQ(E().settings.game_mode, GAME_MODE_ANALYZE);
  EXPECT_FALSE(E().black.active);
  // While a search runs, new stops it first.
  E().settings.search_state = SEARCH_STATE_ANALYZE;
  // A running analysis is aborted and discarded first, so new starts from idle.
  EXPECT_EQ(Run("new"), "abort discard");
}

TEST_F(GameFlow, NewGivesTheRecordsTheStoredNamesAndRatings) {
  MakeDriver(false);
  // standard_opponent is shared by every driver, so it is saved and put back at the end.
  const StandardOpponent saved = standard_opponent;
  // Name, the opponent's rating, then the engine's own rating: White gets 2100 and Black 2300.
  standard_opponent = {"Tester", 2100, 2300};
  Run("new");
  EXPECT_EQ(E().white.name, "Tester");
  EXPECT_EQ(E().white.rating, 2100);
  EXPECT_FALSE(E().white.played_by_engine);
  EXPECT_EQ(E().black.name, "Orvex");
  EXPECT_EQ(E().black.rating, 2300);
  standard_opponent = saved;
}

TEST_F(GameFlow, GoTakesTheSideToMoveAndStopsOnlyPondering) {
  MakeDriver(false);
  // go is refused while the engine searches on its own move or analyzes.
  for (const SearchState state : {SEARCH_STATE_NORMAL, SEARCH_STATE_ANALYZE}) {
    E().settings.search_state = state;
    EXPECT_EQ(Run("go"), "ErrorCommand Error (command not legal now): go");
  }
  E().settings.search_state = SEARCH_STATE_PONDERING;
  OrvexInterfaces::Command_Go go("go");
  // Only a ponder search is stopped, and its result is discarded; the same command object is then
  // run again.
  EXPECT_EQ(RunOnce(go), "abort discard");
  // The precondition is not looked at again after the stop.
  E().settings.search_state = SEARCH_STATE_IDLE;
  // The engine takes White, the side to move, starts the clock and asks for a normal search
  // (request type 0).
  EXPECT_EQ(RunOnce(go), "request 0");
  EXPECT_TRUE(E().white.active && E().white.played_by_engine);
  EXPECT_FALSE(E().black.played_by_engine);
  EXPECT_TRUE(E().clock.IsRunning());
}

TEST_F(GameFlow, BlackWhenWhiteIsToMoveStartsANewGameWithBlackToMove) {
  MakeDriver(false);
  Run("force");
  Run("e2e4");
  Run("g8f6");  // no en-passant square left to contradict the other side
  E().predicted_move = 777;
  // White was to move, so black starts a new game with Black to move, and the engine takes White.
  EXPECT_EQ(Run("black"), "");
  EXPECT_EQ(E().game.current.board.side_to_move, BLACK);
  EXPECT_TRUE(E().game.moves.empty());
  EXPECT_EQ(E().predicted_move, PREDICTED_NONE);
  EXPECT_TRUE(E().white.played_by_engine && E().white.active);
  EXPECT_FALSE(E().black.played_by_engine);
  EXPECT_EQ(E().settings.game_mode, GAME_MODE_ONE_SIDE);
  // A side change that would leave the side not to move in check.
  SetUpPosition("4k3/8/8/8/8/8/4q3/4K3 w - - 0 1");
  // Giving the move to Black would leave White, the side not to move, in check, so black is
  // refused, while white keeps White to move and is accepted.
  EXPECT_EQ(Run("black"), "ErrorCommand Error (cannot change sides): black");
  EXPECT_EQ(Run("white"), "");
}

TEST_F(GameFlow, PlayotherPondersWhenAsked) {
  MakeDriver(false);
  E().settings.ponder = true;
  // Request type 3 is the short search that finds a move to ponder on.
  EXPECT_EQ(Run("playother"), "request 3");  // no prediction: the short search first
  EXPECT_TRUE(E().black.active && E().black.played_by_engine);
  E().predicted_move = int(M("e4"));
  // With a prediction the engine ponders (request type 2) on a game that already holds the
  // predicted move.
  EXPECT_EQ(Run("playother"), "request 2");
  EXPECT_EQ(last_request_game->moves.size(), 1u);
  E().predicted_move = PREDICTED_NO_MOVE_FOUND;
  // When no move could be found, no search is asked for.
  EXPECT_EQ(Run("playother"), "");
  E().game.current.result = RESULT_DRAWN;
  EXPECT_EQ(Run("playother"), "ErrorCommand Error (game over): playother");
}

TEST_F(GameFlow, AnalyzeExitAndMoveNow) {
  MakeDriver(true);
  EXPECT_EQ(Run("exit"), "ErrorCommand Error (must be in analyze mode): exit");
  EXPECT_EQ(Run("analyze"), "request 1");
  E().settings.search_state = SEARCH_STATE_ANALYZE;
  OrvexInterfaces::Command_Exit exit_command("exit");
  // During an analysis search exit aborts it and discards the result; run again from idle, it
  // leaves analyze for force mode.
  EXPECT_EQ(RunOnce(exit_command), "abort discard");
  E().settings.search_state = SEARCH_STATE_IDLE;
  EXPECT_EQ(RunOnce(exit_command), "");
  EXPECT_EQ(E().settings.game_mode, GAME_MODE_FORCE);

  E().game.current.result = RESULT_DRAWN;
  // analyze on a finished game is ignored with a note, not refused.
  EXPECT_EQ(Run("analyze"), "");
  EXPECT_TRUE(Logged("ReportCommandIgnored game over"));

  // ? acts only on a search for the engine's own move; idle, pondering and analysis are all
  // ignored.
  for (const SearchState state : {SEARCH_STATE_IDLE, SEARCH_STATE_PONDERING, SEARCH_STATE_ANALYZE}) {
    E().settings.search_state = state;
    EXPECT_EQ(Run("?"), "");
  }
  EXPECT_TRUE(Logged("ReportCommandIgnored no search running"));
  E().settings.search_state = SEARCH_STATE_NORMAL;
  OrvexInterfaces::Command_MoveNow now("?");
  // The search is stopped with its result kept, so the best move found so far is played.
  EXPECT_EQ(RunOnce(now), "abort keep");
  EXPECT_TRUE(now.done);
}

TEST_F(GameFlow, EasyEndsPonderingHardChangesOnlyTheFlag) {
  MakeDriver(false);
  E().settings.ponder = true;
  E().settings.search_state = SEARCH_STATE_PONDERING;
  OrvexInterfaces::Command_Easy easy("easy");
  // easy clears the ponder flag and discards the running ponder search; a second run from idle
  // completes it.
  EXPECT_EQ(RunOnce(easy), "abort discard");
  EXPECT_FALSE(E().settings.ponder);
  E().settings.search_state = SEARCH_STATE_IDLE;
  EXPECT_EQ(RunOnce(easy), "");
  EXPECT_TRUE(easy.done);
  E().settings.search_state = SEARCH_STATE_NORMAL;
  // hard only sets the flag, even while a normal search runs.
  EXPECT_EQ(Run("hard"), "");
  EXPECT_TRUE(E().settings.ponder);
}

TEST_F(GameFlow, QuitStopsASearchThenEnds) {
  MakeDriver(false);
  E().settings.search_state = SEARCH_STATE_NORMAL;
  OrvexInterfaces::Command_Quit quit("quit");
  // A running search is aborted first, and the second run ends the process.
  EXPECT_EQ(RunOnce(quit), "abort discard");
  E().settings.search_state = SEARCH_STATE_IDLE;
  EXPECT_EQ(RunOnce(quit), "quit");
}

TEST_F(GameFlow, DrawOffersNeedAGameTheEnginePlaysIn) {
  MakeDriver(false);
  // In a one-side game the offer is stored for the advisor, and the user is told the answer comes
  // after the next move.
  EXPECT_EQ(Run("draw"), "");
  EXPECT_TRUE(E().advisor.opponent_draw_offer);
  EXPECT_TRUE(Logged("TellUser Orvex is thinking about the draw offer and will decide after the next move."));
  log.clear();
  Run("computer");
  // In a computer game the offer is still accepted but nothing is written to the user.
  EXPECT_EQ(Run("draw"), "");
  EXPECT_TRUE(log.empty());
  Run("force");
  // In force mode the engine plays in no game, so the offer is refused.
  EXPECT_EQ(Run("draw"), "ErrorCommand Error (command not legal now): draw");
}

TEST_F(GameFlow, PostAndNopostSwitchThinkingOutput) {
  MakeDriver(false);
  EXPECT_FALSE(E().protocol->post);
  Run("post");
  EXPECT_TRUE(E().protocol->post);
  Run("nopost");
  EXPECT_FALSE(E().protocol->post);
}

TEST_F(GameFlow, HintAnswersThePredictionOrSearchesForOne) {
  MakeDriver(true);
  Run("force");
  E().predicted_move = int(M("e4"));
  // A stored prediction is answered at once as the hint.
  EXPECT_EQ(Run("hint"), "");
  EXPECT_TRUE(Logged("SendHint e4"));

  E().predicted_move = PREDICTED_NONE;
  OrvexInterfaces::Command_Hint hint("hint");
  // Without a prediction, hint asks for a short search and marks the prediction pending, with 1000
  // ms as its longest time, equal to hint_time_ms.
  EXPECT_EQ(RunOnce(hint), "request 3");
  // Not done yet: the same command object is run again once the search has filled in a prediction.
  EXPECT_FALSE(hint.done);
  EXPECT_EQ(E().predicted_move, PREDICTED_HINT_PENDING);
  EXPECT_EQ(last_request.max_time_limit, 1000);
  EXPECT_EQ(last_request.variable_time_limit, 750);
  // The driver stores the move the hint search found; the hint answers it.
  E().predicted_move = int(M("d4"));
  EXPECT_EQ(RunOnce(hint), "");
  EXPECT_TRUE(hint.done);
  EXPECT_TRUE(Logged("SendHint d4"));

  E().predicted_move = PREDICTED_NONE;
  E().settings.search_state = SEARCH_STATE_NORMAL;
  // During a normal search no hint search can start, so it is refused; while pondering, the stored
  // prediction still answers.
  EXPECT_EQ(Run("hint"), "ErrorCommand Error (command not legal now): hint");
  E().settings.search_state = SEARCH_STATE_PONDERING;
  E().predicted_move = int(M("c4"));
  EXPECT_EQ(Run("hint"), "");
  EXPECT_TRUE(Logged("SendHint c4"));
}

// A hint on a finished game: its search is dropped, the hint answers that
// no move was found, and nothing stops the process.
TEST_F(GameFlow, HintOnAFinishedGame) {
  MakeDriver(true);
  E().game.current.result = RESULT_BLACK_WON;
  OrvexInterfaces::Command_Hint hint("hint");
  EXPECT_EQ(RunOnce(hint), "request 3");
  // The driver runs the hint search on the finished game, which stores that no move was found and
  // leaves no search running.
  driver->StartSearch(last_request, *last_request_game);
  EXPECT_EQ(E().predicted_move, PREDICTED_NO_MOVE_FOUND);
  EXPECT_EQ(RunOnce(hint), "");
  // Nothing follows the word, so the hint carries empty text.
  EXPECT_TRUE(Logged("SendHint "));
  EXPECT_EQ(E().settings.search_state, SEARCH_STATE_IDLE);
}

}  // namespace
}  // namespace engine_test
