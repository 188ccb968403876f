// The driver's end-of-search handler: the engine's move, draw offers both
// ways, resignation, game end, and what it ponders on next.
#include "commands/engine_fixture.h"

namespace engine_test {
namespace {

constexpr int MATED_IN_2 = -32764;
// After 1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6: White mates with Qxf7.
const std::string SCHOLARS_MATE = "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";

class EndOfSearch : public DriverTest {
 protected:
  // XBoard with pondering on, after 1. e4.
  void XBoardPonderingAfterE4() {
    MakeDriver(false);
    E().settings.ponder = true;
    E().game.MakeMove(M("e4"));
  }
};

TEST_F(EndOfSearch, NormalSearchPlaysAndAnnouncesTheMove) {
  MakeDriver(true);
  E().PlayUserMove(M("e4"));
  E().clock.Start();
  EXPECT_EQ(FinishSearch(SEARCH_STATE_NORMAL, M("e5"), 10, {M("e5")}), "");
  EXPECT_EQ(log, (std::vector<std::string>{"SendMove e5", "ShowBoardAfterChange"}));
  EXPECT_EQ(E().game.moves.size(), 2u);
  EXPECT_EQ(E().settings.search_state, SEARCH_STATE_IDLE);
  EXPECT_EQ(E().clock.side_to_move, WHITE);
  EXPECT_EQ(E().advisor.searches, 1);
}

TEST_F(EndOfSearch, DrawAcceptedOnTheConsoleEndsTheGameAndClearsTheOffer) {
  MakeDriver(true);
  E().game.MakeMove(M("e4"));
  E().advisor.opponent_draw_offer = true;
  E().clock.Start();
  // Lost at once: the advisor accepts.
  EXPECT_EQ(FinishSearch(SEARCH_STATE_NORMAL, M("e5"), -900, {M("e5")}), "");
  EXPECT_EQ(log, (std::vector<std::string>{"AcceptDraw", "SendGameOver 3 6 1"}));
  EXPECT_EQ(E().game.current.result, RESULT_DRAWN);
  EXPECT_EQ(E().game.current.reason, REASON_AGREEMENT);
  EXPECT_EQ(E().game.moves.size(), 1u);
  EXPECT_FALSE(E().clock.IsRunning());
  // No later search may take up the answered offer again.
  EXPECT_FALSE(E().advisor.opponent_draw_offer);
}

TEST_F(EndOfSearch, DrawAcceptedUnderXBoardStillPlaysTheMove) {
  MakeDriver(false);
  E().game.MakeMove(M("e4"));
  E().advisor.opponent_draw_offer = true;
  EXPECT_EQ(FinishSearch(SEARCH_STATE_NORMAL, M("e5"), -900, {M("e5")}), "");
  EXPECT_EQ(log, (std::vector<std::string>{"AcceptDraw", "SendMove e5", "ShowBoardAfterChange"}));
  EXPECT_TRUE(E().game.IsRunning());
  EXPECT_FALSE(E().advisor.opponent_draw_offer);
}

TEST_F(EndOfSearch, DrawRejectedTellsAHumanAndNotAComputer) {
  for (const bool computer : {false, true}) {
    MakeDriver(false);
    E().game.MakeMove(M("e4"));
    E().advisor.opponent_is_computer = computer;
    E().advisor.opponent_draw_offer = true;
    FinishSearch(SEARCH_STATE_NORMAL, M("e5"), 60, {M("e5")});
    const bool told = Logged("TellUser Orvex rejects the draw offer and wants to play on.");
    EXPECT_EQ(told, !computer);
    EXPECT_TRUE(Logged("SendMove e5"));
    EXPECT_FALSE(Logged("AcceptDraw"));
    EXPECT_FALSE(E().advisor.opponent_draw_offer);
  }
}

TEST_F(EndOfSearch, MateByTheEngineEndsTheGame) {
  MakeDriver(false);
  SetUpPosition(SCHOLARS_MATE);
  E().clock.Start();
  FinishSearch(SEARCH_STATE_NORMAL, M("Qxf7"), 32766, {M("Qxf7")});
  EXPECT_EQ(log, (std::vector<std::string>{"SendMove Qxf7#", "ShowBoardAfterChange", "SendGameOver 1 0 1"}));
  EXPECT_FALSE(E().clock.IsRunning());
}

TEST_F(EndOfSearch, ResignationEndsTheGameOnlyOnTheConsole) {
  MakeDriver(true);
  E().game.MakeMove(M("e4"));
  FinishSearch(SEARCH_STATE_NORMAL, M("e5"), MATED_IN_2, {M("e5")});
  // The engine plays Black: White wins by resignation.
  EXPECT_EQ(
      log, (std::vector<std::string>{"SendMove e5", "ShowBoardAfterChange", "Resign", "SendGameOver 1 1 1"}));
  EXPECT_EQ(E().game.current.result, RESULT_WHITE_WON);
  EXPECT_EQ(E().game.current.reason, REASON_RESIGNATION);

  XBoardPonderingAfterE4();
  const Move e5 = M("e5");
  E().game.MakeMove(e5);
  const Move nf3 = M("Nf3");
  E().game.UndoMove();
  // Under XBoard the game goes on, so the engine ponders on.
  EXPECT_EQ(FinishSearch(SEARCH_STATE_NORMAL, e5, MATED_IN_2, {e5, nf3}), "request 2");
  EXPECT_TRUE(Logged("Resign"));
  EXPECT_TRUE(E().game.IsRunning());
}

// A root move that beat a mate against the engine, and whose own search
// was cut short, is played on its lower bound: no resignation on the score
// of the move it beat. Kd8 only reaches the mark before the mate; Kd7 is
// mated in four.
TEST_F(EndOfSearch, TheAdvisorJudgesThePlayedMoveNotTheOneItBeat) {
  const int kd7_mated_in_4 = -32759;
  for (const bool unscored : {true, false}) {
    SCOPED_TRACE(unscored ? "Kd8 beat Kd7's score" : "the score is Kd8's own");
    MakeDriver(false);
    SetUpPosition("2K5/8/8/8/3k4/8/8/4q3 w - - 91 1");
    const Move kd8 = M("Kd8");
    Search& search = *E().search;
    search.best_move = kd8;
    search.best_score = kd7_mated_in_4;
    search.best_move_unscored = unscored;
    search.principal_variation = {MoveWithText{kd8, ""}};
    E().settings.search_state = SEARCH_STATE_NORMAL;
    driver->OnSearchFinished(false);
    EXPECT_TRUE(Logged("SendMove Kd8"));
    EXPECT_EQ(Logged("Resign"), !unscored);
    EXPECT_EQ(E().advisor.mated, !unscored);
  }
}

TEST_F(EndOfSearch, PondersOnTheExpectedReply) {
  XBoardPonderingAfterE4();
  const Move e5 = M("e5");
  E().game.MakeMove(e5);
  const Move nf3 = M("Nf3");
  E().game.UndoMove();
  E().clock.Start();
  EXPECT_EQ(FinishSearch(SEARCH_STATE_NORMAL, e5, 0, {e5, nf3}), "request 2");
  EXPECT_EQ(E().predicted_move, int(nf3));
  ASSERT_TRUE(last_request_game);
  EXPECT_EQ(last_request_game->moves.size(), 3u);  // e4 e5 Nf3
  EXPECT_EQ(E().game.moves.size(), 2u);
  EXPECT_EQ(last_request.type, SEARCH_PONDERING);
}

// A reply the game does not allow (a stale or broken principal variation)
// must not end the process: it is pondered as if nothing were predicted.
TEST_F(EndOfSearch, UnusablePredictionStartsTheShortSearchInstead) {
  XBoardPonderingAfterE4();
  const Move e5 = M("e5");
  const Move not_legal_after_e5 = M("e6") ^ 0x7;  // a word with another from square
  for (const std::vector<Move>& pv :
       {std::vector<Move>{e5}, std::vector<Move>{e5, not_legal_after_e5}, std::vector<Move>{e5, INVALID}}) {
    XBoardPonderingAfterE4();
    EXPECT_EQ(FinishSearch(SEARCH_STATE_NORMAL, e5, 0, pv), "request 3") << pv.size();
    EXPECT_EQ(E().predicted_move, PREDICTED_NONE);
    EXPECT_EQ(last_request.max_time_limit, 1000);
    EXPECT_EQ(last_request.variable_time_limit, 750);
    EXPECT_EQ(last_request_game->moves.size(), 2u);
  }
}

TEST_F(EndOfSearch, PuzzleSearchEnds) {
  XBoardPonderingAfterE4();
  const Move e5 = M("e5");
  // The short search before pondering: ponder on its move.
  E().predicted_move = PREDICTED_NONE;
  EXPECT_EQ(FinishSearch(SEARCH_STATE_PUZZLE, e5, 0, {e5}), "request 2");
  EXPECT_EQ(E().predicted_move, int(e5));
  EXPECT_EQ(last_request_game->moves.size(), 2u);
  // A hint search: keep the move for the hint command, ponder on nothing.
  E().predicted_move = PREDICTED_HINT_PENDING;
  EXPECT_EQ(FinishSearch(SEARCH_STATE_PUZZLE, e5, 0, {e5}), "");
  EXPECT_EQ(E().predicted_move, int(e5));
  // No move found.
  E().predicted_move = PREDICTED_NONE;
  EXPECT_EQ(FinishSearch(SEARCH_STATE_PUZZLE, INVALID, 0, {}), "");
  EXPECT_EQ(E().predicted_move, PREDICTED_NO_MOVE_FOUND);
  // A dropped hint search settles the hint as no move found.
  E().predicted_move = PREDICTED_HINT_PENDING;
  EXPECT_EQ(FinishSearch(SEARCH_STATE_PUZZLE, e5, 0, {e5}, true), "");
  EXPECT_EQ(E().predicted_move, PREDICTED_NO_MOVE_FOUND);
  EXPECT_TRUE(log.empty());
  // A predicted move that ends the game leaves nothing to ponder on.
  SetUpPosition(SCHOLARS_MATE);
  E().predicted_move = PREDICTED_NONE;
  EXPECT_EQ(FinishSearch(SEARCH_STATE_PUZZLE, M("Qxf7"), 0, {}), "");
  EXPECT_EQ(E().predicted_move, int(M("Qxf7")));
}

TEST_F(EndOfSearch, DiscardedPonderingAndAnalysisPlayNothing) {
  MakeDriver(false);
  E().game.MakeMove(M("e4"));
  const Move e5 = M("e5");
  for (const SearchState state : {SEARCH_STATE_PONDERING, SEARCH_STATE_ANALYZE}) {
    EXPECT_EQ(FinishSearch(state, e5, 0, {e5}), "");
    EXPECT_EQ(E().settings.search_state, SEARCH_STATE_IDLE);
  }
  EXPECT_EQ(FinishSearch(SEARCH_STATE_NORMAL, e5, 0, {e5}, true), "");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(E().game.moves.size(), 1u);
  EXPECT_EQ(E().advisor.searches, 0);
}

TEST_F(EndOfSearch, EngineOffersADrawWhenTheAdvisorSaysSo) {
  MakeDriver(false);
  E().advisor.opponent_is_computer = true;
  E().game.MakeMove(M("e4"));
  const Move e5 = M("e5");
  E().advisor.Update(E().game.current.board, 0);  // one earlier search at contempt
  FinishSearch(SEARCH_STATE_NORMAL, e5, 0, {e5});
  EXPECT_EQ(log, (std::vector<std::string>{"SendMove e5", "ShowBoardAfterChange", "OfferDraw"}));
  EXPECT_EQ(E().advisor.since_engine_draw_offer, 0);
}

}  // namespace
}  // namespace engine_test
