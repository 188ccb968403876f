// The draw and resign advisor: offers, acceptances and resignations from
// series of root scores, thresholds by material and opponent, mates.
#include "engine/draw_resign_advisor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_test_helpers.h"

namespace {

// Four positions picked for their material: the full start, the start with both queens gone, and
// king with rook or queen plus pawn against a bare king, so the thresholds below can be compared
// by material alone.
const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::string NO_QUEENS = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1";
const std::string ROOK_AND_PAWN = "8/8/4k3/8/8/4P3/8/R3K3 w - - 0 1";
const std::string QUEEN_AND_PAWN = "8/8/4k3/8/8/4P3/8/Q3K3 w - - 0 1";

// Mate against the engine n moves ahead, as the search scores it.
int MatedIn(int moves) { return -32766 + 2 * (moves - 1); }

// The flag is set before SetContempt; the reset test below shows that a changed contempt clears
// the streaks but keeps opponent_is_computer, so the order loses nothing.
DrawResignAdvisor Advisor(bool computer, int contempt = 0) {
  DrawResignAdvisor advisor;
  advisor.opponent_is_computer = computer;
  advisor.SetContempt(contempt);
  return advisor;
}

// Reports the same score for `times` searches in a row, which is how the streak counters are built
// up; zero times leaves the advisor untouched.
void Feed(DrawResignAdvisor& advisor, const Board& board, int score, int times) {
  for (int i = 0; i < times; ++i) advisor.Update(board, score);
}

// One search is not enough: offering needs two scores at contempt, and accepting needs a pending
// offer or a longer series.
TEST(DrawResignAdvisor, FreshAdvisorNeitherOffersNorAcceptsAfterOneSearch) {
  for (const bool computer : {false, true}) {
    DrawResignAdvisor advisor = Advisor(computer);
    advisor.Update(BoardFromFen(START), 0);
    EXPECT_FALSE(advisor.ShouldOfferDraw()) << computer;
    // SetContempt and Reset put this counter at 1000 and each Update adds one, so one search gives
    // 1001.
    EXPECT_EQ(advisor.since_engine_draw_offer, 1001);
    DrawResignAdvisor neutral = Advisor(computer);
    neutral.Update(BoardFromFen(START), 40);
    EXPECT_FALSE(neutral.ShouldAcceptDraw()) << computer;
  }
}

TEST(DrawResignAdvisor, TwoScoresAtContemptOfferADrawAndHumansWaitEightSearches) {
  const Board board = BoardFromFen(START);
  // With contempt -30 the offer comes at a score of -30, not at zero: "drawish" is measured
  // against contempt.
  for (const int contempt : {0, -30}) {
    DrawResignAdvisor computer = Advisor(true, contempt);
    Feed(computer, board, contempt, 2);
    EXPECT_TRUE(computer.ShouldOfferDraw()) << contempt;
    EXPECT_TRUE(computer.ShouldAcceptDraw()) << contempt;

    DrawResignAdvisor human = Advisor(false, contempt);
    Feed(human, board, contempt, 2);
    ASSERT_TRUE(human.ShouldOfferDraw());
    human.since_engine_draw_offer = 0;  // the driver's note of the offer
    for (int search = 1; search < 8; ++search) {
      human.Update(board, contempt);
      EXPECT_FALSE(human.ShouldOfferDraw()) << "search " << search << " after the offer";
    }
    // The eighth search brings the counter from 0 to 8, the first count at which a human is
    // offered a draw again; counts 1 to 7 above were refused.
    human.Update(board, contempt);
    EXPECT_TRUE(human.ShouldOfferDraw());
  }
}

// Three drawish scores would be enough to offer, so only the pending offer and then the TB_WIN
// verdict block it.
TEST(DrawResignAdvisor, NoOfferWhileTheOpponentsOfferIsPendingOrTheTablebasesSayWin) {
  const Board board = BoardFromFen(START);
  DrawResignAdvisor advisor = Advisor(true);
  Feed(advisor, board, 0, 3);
  advisor.opponent_draw_offer = true;
  EXPECT_FALSE(advisor.ShouldOfferDraw());
  advisor.opponent_draw_offer = false;
  advisor.tablebase_verdict = DrawResignAdvisor::TB_WIN;
  EXPECT_FALSE(advisor.ShouldOfferDraw());
}

TEST(DrawResignAdvisor, ResignThresholdByMaterialAndOpponent) {
  struct Case {
    // A reference to one of the namespace-scope FENs, which outlive the case array.
    const std::string& fen;
    bool computer;
    int threshold;
  };
  // Removing the queens raises both thresholds by 70, and a queen in place of the rook lowers both
  // by 70; the computer's threshold is the lower one in every row.
  const Case cases[] = {
      {START, true, -510},           {START, false, -320},          {NO_QUEENS, true, -440},
      {NO_QUEENS, false, -250},      {ROOK_AND_PAWN, true, -1040},  {ROOK_AND_PAWN, false, -450},
      {QUEEN_AND_PAWN, true, -1110}, {QUEEN_AND_PAWN, false, -520},
  };
  for (const Case& c : cases) {
    const Board board = BoardFromFen(c.fen);
    EXPECT_EQ(Advisor(c.computer).ResignThreshold(board), c.threshold) << c.fen << " computer " << c.computer;
    // A score at the threshold counts, one point above does not.
    DrawResignAdvisor at = Advisor(c.computer);
    at.Update(board, c.threshold);
    EXPECT_EQ(at.below_resign_streak, 1) << c.fen;
    DrawResignAdvisor above = Advisor(c.computer);
    above.Update(board, c.threshold + 1);
    EXPECT_EQ(above.below_resign_streak, 0) << c.fen;
  }
}

TEST(DrawResignAdvisor, LosingStreakResignsAfterSixAgainstHumansAndFiveAgainstComputers) {
  const Board board = BoardFromFen(START);
  DrawResignAdvisor human = Advisor(false);
  Feed(human, board, -320, 5);
  EXPECT_FALSE(human.ShouldResign());
  human.Update(board, -320);
  EXPECT_TRUE(human.ShouldResign());

  DrawResignAdvisor computer = Advisor(true);
  Feed(computer, board, -320, 10);
  // -320 is above the computer's -510 threshold, so ten such scores leave the streak at zero.
  EXPECT_EQ(computer.below_resign_streak, 0);  // above the computer threshold
  EXPECT_FALSE(computer.ShouldResign());
  Feed(computer, board, -510, 4);
  EXPECT_FALSE(computer.ShouldResign());
  // -600 is also at or below -510, so it makes the fifth score in a row, which is enough against a
  // computer.
  computer.Update(board, -600);
  EXPECT_TRUE(computer.ShouldResign());

  // One better score breaks the streak.
  human.Update(board, -100);
  EXPECT_FALSE(human.ShouldResign());
}

TEST(DrawResignAdvisor, MatesAgainstTheEngine) {
  const Board board = BoardFromFen(START);
  struct Case {
    int moves;
    bool computer;
    bool resigns;
  };
  // These cases put the computer's limit between mate in 10 and mate in 11, and the human's
  // between mate in 4 and mate in 7.
  const Case cases[] = {
      {4, false, true}, {4, true, true},  {7, false, false},
      {7, true, true},  {10, true, true}, {11, true, false},
  };
  for (const Case& c : cases) {
    DrawResignAdvisor advisor = Advisor(c.computer);
    // MatedIn(4) is -32766 + 6 = -32760, and the advisor reads mate_distance 4 back from it.
    advisor.Update(board, MatedIn(c.moves));
    EXPECT_TRUE(advisor.mated);
    EXPECT_EQ(advisor.mate_distance, c.moves);
    EXPECT_EQ(advisor.ShouldResign(), c.resigns) << "mate in " << c.moves << " computer " << c.computer;
  }
}

// A lower bound (the move played beat the others, its own search cut short)
// proves only that the score reaches it: no mate against the engine, no
// score at or below anything. Streaks that need one break; the one above
// contempt may still grow.
TEST(DrawResignAdvisor, ALowerBoundNeitherResignsNorDraws) {
  const Board board = BoardFromFen(START);
  DrawResignAdvisor advisor = Advisor(true);
  Feed(advisor, board, -900, 4);
  // The last exact score, 0 at contempt 0, leaves the contempt and near-zero streaks running, so
  // the check below sees the lower bounds clear them.
  advisor.Update(board, 0);
  // The offer stays pending through the loop, so ShouldAcceptDraw is checked with an offer on the
  // table.
  advisor.opponent_draw_offer = true;
  // MatedIn(2) is included to show that a mate score given only as a bound sets neither mated nor
  // a distance.
  for (const int bound : {MatedIn(2), -900, 0}) {
    advisor.Update(board, bound, DrawResignAdvisor::LOWER_BOUND);
    EXPECT_FALSE(advisor.mated) << bound;
    EXPECT_EQ(advisor.mate_distance, -1) << bound;
    EXPECT_FALSE(advisor.ShouldResign()) << bound;
    EXPECT_FALSE(advisor.ShouldAcceptDraw()) << bound;
    EXPECT_EQ(advisor.below_resign_streak + advisor.below_contempt_streak + advisor.equal_contempt_streak +
                  advisor.near_zero_streak,
              0)
        << bound;
  }
  advisor.Update(board, 60, DrawResignAdvisor::LOWER_BOUND);
  advisor.Update(board, 60, DrawResignAdvisor::LOWER_BOUND);
  EXPECT_EQ(advisor.above_contempt_streak, 2);
  // The same scores as the played move's own resign and accept as before.
  advisor.Update(board, MatedIn(2));
  EXPECT_TRUE(advisor.ShouldResign());
  EXPECT_TRUE(advisor.ShouldAcceptDraw());
}

TEST(DrawResignAdvisor, SameMateTwiceIsNoNewsAndDistantMatesNeverResignSlowly) {
  const Board board = BoardFromFen(START);
  DrawResignAdvisor advisor = Advisor(false);
  advisor.Update(board, MatedIn(4));
  advisor.Update(board, MatedIn(4));
  // Repeating the same distance clears mated; a closer mate sets it again, as the next update
  // shows.
  EXPECT_FALSE(advisor.mated);
  advisor.Update(board, MatedIn(3));  // closer again
  EXPECT_TRUE(advisor.mated);

  DrawResignAdvisor slow = Advisor(false);
  // MatedIn(19) is -32766 + 36 = -32730, below every threshold, so the streak passes six, yet the
  // human streak rule does not resign on a mate this far away.
  Feed(slow, board, MatedIn(19), 12);
  EXPECT_GE(slow.below_resign_streak, 6);
  EXPECT_FALSE(slow.ShouldResign());
  DrawResignAdvisor quick = Advisor(true);
  Feed(quick, board, MatedIn(19), 5);
  EXPECT_TRUE(quick.ShouldResign());
}

TEST(DrawResignAdvisor, TablebaseVerdictOverridesTheScores) {
  const Board board = BoardFromFen(START);
  struct Case {
    int verdict;
    bool resigns;
  };
  const Case cases[] = {
      {DrawResignAdvisor::TB_LOSS_NEAR_MATE, true},
      {DrawResignAdvisor::TB_LOSS_DISTANT_MATE, false},
      {DrawResignAdvisor::TB_DRAW, false},
      {DrawResignAdvisor::TB_WIN, false},
  };
  for (const Case& c : cases) {
    DrawResignAdvisor losing = Advisor(false);
    // Eight scores of -2000 are past the human's six-search streak, so in the non-resigning cases
    // only the verdict prevents resignation.
    Feed(losing, board, -2000, 8);
    losing.tablebase_verdict = c.verdict;
    EXPECT_EQ(losing.ShouldResign(), c.resigns) << c.verdict;
    DrawResignAdvisor fine = Advisor(false);
    // A good score with TB_LOSS_NEAR_MATE still resigns: the verdict decides in both directions.
    fine.Update(board, 100);
    fine.tablebase_verdict = c.verdict;
    EXPECT_EQ(fine.ShouldResign(), c.resigns) << c.verdict;
  }
  // Without tablebases the verdict stays unknown.
  DrawResignAdvisor advisor = Advisor(false);
  advisor.Update(BoardFromFen(ROOK_AND_PAWN), 0);
  EXPECT_EQ(advisor.tablebase_verdict, DrawResignAdvisor::TB_UNKNOWN);
}

TEST(DrawResignAdvisor, AcceptsAPendingOfferWhenLostOnceOrLongDrawish) {
  const Board board = BoardFromFen(START);
  DrawResignAdvisor lost = Advisor(false);
  // -320 is the human's threshold at the start position, and a single score there is enough to
  // accept.
  lost.Update(board, -320);
  EXPECT_TRUE(lost.ShouldAcceptDraw());

  DrawResignAdvisor slightly_worse = Advisor(false);
  // -15 is below contempt 0; five such scores fall short, and the sixth makes the advisor accept.
  Feed(slightly_worse, board, -15, 5);
  EXPECT_FALSE(slightly_worse.ShouldAcceptDraw());
  slightly_worse.Update(board, -15);
  EXPECT_TRUE(slightly_worse.ShouldAcceptDraw());

  // Fifteen scores near zero, but above a negative contempt: play on.
  DrawResignAdvisor ahead = Advisor(true, -20);
  // Each 10 counts as near zero, but every one is above contempt -20, which outweighs the
  // near-zero streak.
  Feed(ahead, board, 10, 15);
  EXPECT_EQ(ahead.near_zero_streak, 15);
  EXPECT_FALSE(ahead.ShouldAcceptDraw());
  EXPECT_FALSE(ahead.ShouldOfferDraw());
  DrawResignAdvisor level = Advisor(true);
  // Fourteen near-zero scores at contempt 0 fall one short; the fifteenth turns on both accepting
  // and offering.
  Feed(level, board, 10, 14);
  EXPECT_FALSE(level.ShouldAcceptDraw());
  level.Update(board, 10);
  EXPECT_TRUE(level.ShouldAcceptDraw());
  EXPECT_TRUE(level.ShouldOfferDraw());
}

TEST(DrawResignAdvisor, NearZeroIsWiderWithoutQueens) {
  DrawResignAdvisor with_queens = Advisor(true);
  with_queens.Update(BoardFromFen(START), 20);
  EXPECT_EQ(with_queens.near_zero_streak, 0);
  DrawResignAdvisor without = Advisor(true);
  // Without queens a score of 20 counts as near zero while -26 does not; with queens, 20 is
  // already outside the band.
  without.Update(BoardFromFen(NO_QUEENS), 20);
  EXPECT_EQ(without.near_zero_streak, 1);
  without.Update(BoardFromFen(NO_QUEENS), -26);
  EXPECT_EQ(without.near_zero_streak, 0);
}

TEST(DrawResignAdvisor, ResetAndContemptChangesKeepTheComputerFlag) {
  const Board board = BoardFromFen(START);
  DrawResignAdvisor advisor = Advisor(true);
  Feed(advisor, board, -600, 3);
  advisor.opponent_draw_offer = true;
  advisor.SetContempt(0);  // the same value: nothing changes
  EXPECT_EQ(advisor.below_resign_streak, 3);
  EXPECT_TRUE(advisor.opponent_draw_offer);
  // A different value clears the streaks, the search count, the last score and the pending
  // opponent offer, and sets the offer counter back to 1000, while contempt and the computer flag
  // carry over.
  advisor.SetContempt(25);
  EXPECT_EQ(advisor.contempt, 25);
  EXPECT_EQ(advisor.below_resign_streak, 0);
  EXPECT_EQ(advisor.searches, 0);
  EXPECT_EQ(advisor.last_score, DrawResignAdvisor::NO_SCORE);
  EXPECT_EQ(advisor.since_engine_draw_offer, 1000);
  EXPECT_FALSE(advisor.opponent_draw_offer);
  EXPECT_TRUE(advisor.opponent_is_computer);
  Feed(advisor, board, -600, 2);
  // Reset clears the streaks like a contempt change does, and also keeps contempt and the flag.
  advisor.Reset();
  EXPECT_EQ(advisor.below_resign_streak, 0);
  EXPECT_EQ(advisor.contempt, 25);
  EXPECT_TRUE(advisor.opponent_is_computer);
}

TEST(DrawResignAdvisor, OpponentKindsOtherThanTheFlagRule) {
  const Board board = BoardFromFen(START);
  DrawResignAdvisor never = Advisor(false);
  // Kind 0 turns resigning off: even a mate in two does not make it resign.
  never.opponent_kind = 0;
  Feed(never, board, MatedIn(2), 1);
  EXPECT_FALSE(never.ShouldResign());
  DrawResignAdvisor raised = Advisor(true);
  raised.opponent_kind = 1;  // raised threshold and the quick rule
  EXPECT_EQ(raised.ResignThreshold(board), -320);
  // Five scores at -320 are enough here, where a human advisor needs six.
  Feed(raised, board, -320, 5);
  EXPECT_TRUE(raised.ShouldResign());
}

}  // namespace
