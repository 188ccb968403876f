// How a search runs: iterations under depth limits, analysis and pondering
// that never stop on time, the ponder hit, the pace of the time checks, the
// contempt and personality setters, repeatable node counts and a node search
// that allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "common/allocation_counter.h"
#include "core/hash.h"
#include "eval/position_type.h"
#include "search/fresh_state.h"
#include "search/search.h"
#include "search/search_bench.h"
#include "search/search_tree.h"
#include "search/silent_driver.h"
#include "search_test_util.h"
#include "util/timer.h"

namespace {

using search_test::GameFromFen;
using search_test::ScriptedDriver;

constexpr const char* MIDDLEGAME = "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7";

SearchRequest Request(SearchMode type, int max_depth, int max_time = 0, int variable_time = 0) {
  SearchRequest request;
  request.type = type;
  request.max_depth = max_depth;
  request.max_time_limit = max_time;
  request.variable_time_limit = variable_time;
  return request;
}

// The input reads of a search as a test sees them, and each gap between two
// reads in the search's own time: the nodes searched in it, at the node rate
// the search measured when it scheduled it, plus the pauses it asked for.
// The search measured that rate between the read before the gap and the
// gap's first read, so the elapsed times of those two reads bound the gap
// from below and from above. A busy machine stretches elapsed time, not
// node counts or pauses, so however busy it is the gap the search scheduled
// lies within the bounds.
class InputReads {
 public:
  struct Gap {
    int64_t scheduled_after_ms;  // the search scheduled the gap after this
    double lower_ms;
    double upper_ms;
  };

  void Read(const Search& search) {
    const int64_t elapsed = search.ElapsedTime();
    if (reads > 0) {
      // Nodes since the last read, in parts of the nodes counted by then.
      const double share = double(search.node_count - last_nodes) / double(std::max<uint64_t>(last_nodes, 1));
      gaps.push_back({elapsed_before_last, share * double(elapsed_before_last) + paused_ms,
                      share * double(last_elapsed) + paused_ms});
    }
    ++reads;
    last_nodes = search.node_count;
    elapsed_before_last = last_elapsed;
    last_elapsed = elapsed;
    paused_ms = 0;
  }
  void Pause(int milliseconds) {
    ++pauses;
    paused_ms += milliseconds;
  }
  double LongestLowerBound() const {
    double longest = 0;
    for (const Gap& gap : gaps) longest = std::max(longest, gap.lower_ms);
    return longest;
  }

  int reads = 0;
  int pauses = 0;
  std::vector<Gap> gaps;

 private:
  uint64_t last_nodes = 0;
  int64_t last_elapsed = 0;
  int64_t elapsed_before_last = 0;
  int paused_ms = 0;
};

TEST(SearchIterations, ADepthLimitRunsExactlyThatManyIterations) {
  for (int limit : {1, 2, 5}) {
    SCOPED_TRACE(limit);
    Search search;
    ScriptedDriver driver;
    ResetToFreshSearchState();
    search.Start(Request(SEARCH_NORMAL, limit), GameFromFen(MIDDLEGAME), driver);
    EXPECT_EQ(driver.reporter.depth_calls, limit);
    EXPECT_EQ(driver.reporter.last_depth, limit);
    EXPECT_EQ(search.iteration_depth, limit);
    EXPECT_EQ(driver.finished, 1);
    EXPECT_FALSE(driver.discarded);
    EXPECT_EQ(driver.reporter.statistics, 1);
    EXPECT_FALSE(search.searching);
    EXPECT_EQ(search.root_moves_left, 0);
  }
}

TEST(SearchIterations, ASingleLegalMoveIsStillSearchedIterationByIteration) {
  Search search;
  ScriptedDriver driver;
  ResetToFreshSearchState();
  // The black king on h8 has one move.
  search.Start(Request(SEARCH_NORMAL, 4), GameFromFen("7k/8/6K1/8/8/8/8/R7 b - - 0 1"), driver);
  EXPECT_EQ(search.root_move_count, 1);
  EXPECT_EQ(driver.reporter.depth_calls, 4);
}

TEST(SearchIterations, AnalysisIgnoresTheDepthLimitAndRunsUntilACommandEndsIt) {
  Search search;
  ScriptedDriver driver;
  driver.on_poll = [&] {
    if (driver.reporter.last_depth >= 4) throw search_aborted_exception(true);
  };
  ResetToFreshSearchState();
  search.Start(Request(SEARCH_ANALYZE, 2), GameFromFen(MIDDLEGAME), driver);
  EXPECT_GE(driver.reporter.last_depth, 4);
  EXPECT_EQ(driver.finished, 1);
  EXPECT_TRUE(driver.discarded);
}

TEST(SearchIterations, PonderingAtItsDepthLimitWaitsUntilAPonderHitEndsIt) {
  Search search;
  ScriptedDriver driver;
  int polls_before_hit = 3;
  driver.on_poll = [&] {
    if (--polls_before_hit == 0) search.PonderHit();
  };
  ResetToFreshSearchState();
  search.Start(Request(SEARCH_PONDERING, 2), GameFromFen(MIDDLEGAME), driver);
  EXPECT_EQ(driver.reporter.depth_calls, 2);
  EXPECT_GE(driver.polls, 3);
  EXPECT_EQ(search.request.type, SEARCH_NORMAL);
  EXPECT_TRUE(search.ponder_hit_timer.running);
  EXPECT_EQ(driver.finished, 1);
  EXPECT_FALSE(driver.discarded);
  EXPECT_NE(search.best_move, 0u);
}

TEST(SearchIterations, AFinishedGameIsNotSearched) {
  Search search;
  ScriptedDriver driver;
  // Black is stalemated.
  search.Start(Request(SEARCH_NORMAL, 3), GameFromFen("k7/8/1Q6/8/8/8/8/7K b - - 0 1"), driver);
  EXPECT_EQ(driver.finished, 1);
  EXPECT_TRUE(driver.discarded);
  EXPECT_EQ(driver.reporter.depth_calls, 0);
  EXPECT_EQ(search.root_move_count, 0);
  EXPECT_EQ(search.best_move, 0u);
  EXPECT_EQ(search.best_score, 0);
  EXPECT_TRUE(search.principal_variation.empty());
}

TEST(SearchIterations, AnAbortKeepsTheBestMoveFoundSoFar) {
  Search search;
  ScriptedDriver driver;
  driver.on_poll = [&] {
    if (driver.reporter.last_depth >= 3) throw search_aborted_exception(false);
  };
  ResetToFreshSearchState();
  search.Start(Request(SEARCH_ANALYZE, 0), GameFromFen(MIDDLEGAME), driver);
  EXPECT_FALSE(driver.discarded);
  EXPECT_NE(search.best_move, 0u);
  ASSERT_FALSE(search.principal_variation.empty());
  EXPECT_EQ(search.principal_variation[0].move, search.best_move);
  EXPECT_TRUE(search.game.IsLegalMove(search.best_move));
}

// A root move that beat the best score is played when the search ends
// before its own score: the search says that the score is the beaten
// move's, and what the played move is proved to be worth.
TEST(SearchIterations, AnAbortAfterAMoveBeatTheBestScoreMarksItAsUnscored) {
  Search search;
  ScriptedDriver driver;
  std::string candidate;
  driver.reporter.on_candidate = [&](const std::string& text) {
    if (search.iteration_depth < 2) return;
    candidate = text;
    throw search_aborted_exception(false);
  };
  ResetToFreshSearchState();
  search.Start(Request(SEARCH_NORMAL, 8), GameFromFen(MIDDLEGAME), driver);
  ASSERT_FALSE(candidate.empty());
  EXPECT_FALSE(driver.discarded);
  EXPECT_EQ(search.root_moves[0].text, candidate);
  EXPECT_EQ(search.best_move, search.root_moves[0].move);
  EXPECT_TRUE(search.best_move_unscored);
  EXPECT_EQ(search.BestMoveLowerBound(), Search::ScoreToBeat(search.best_score));

  // Once the move's own search has ended, the score is its own.
  Search whole;
  ScriptedDriver quiet;
  ResetToFreshSearchState();
  whole.Start(Request(SEARCH_NORMAL, 8), GameFromFen(MIDDLEGAME), quiet);
  EXPECT_GT(quiet.reporter.candidates, 0);
  EXPECT_FALSE(whole.best_move_unscored);
}

// Time checks follow the node rate: about eight a second, whatever the
// speed of the node search. Analysis reads input at each of them.
TEST(SearchTimeChecksLong, AnalysisPollsAboutEightTimesASecond) {
  Search search;
  ScriptedDriver driver;
  InputReads reads;
  // Within the first second the interval grows with the nodes counted so
  // far; from then on it follows the measured rate.
  const auto later = [&] {
    std::vector<InputReads::Gap> gaps;
    for (const InputReads::Gap& gap : reads.gaps)
      if (gap.scheduled_after_ms >= 1000) gaps.push_back(gap);
    return gaps;
  };
  driver.on_poll = [&] {
    reads.Read(search);
    if (later().size() == 8) throw search_aborted_exception(true);
  };
  ResetToFreshSearchState();
  search.Start(Request(SEARCH_ANALYZE, 0), GameFromFen(MIDDLEGAME), driver);
  ASSERT_EQ(later().size(), 8u);
  for (const InputReads::Gap& gap : later()) {
    // Five reads a second at least, twelve at most.
    EXPECT_LE(gap.lower_ms, 200.0);
    EXPECT_GE(gap.upper_ms, 83.0);
  }
}

// The opponent's move ends a pondering search, and the engine's clock runs
// from when the move is read: pondering reads its input every few
// milliseconds, while searching and while it waits at its depth limit. A
// search for a move to ponder on looks whether input waits as often.
TEST(SearchTimeChecks, PonderingReadsItsInputEveryFewMilliseconds) {
  constexpr int READS = 100;
  // Eight reads a second would leave 125 ms between them.
  constexpr double LONGEST_GAP_MS = 60;
  struct Case {
    SearchMode type;
    int depth_limit;
    bool waits;
  };
  for (const Case& c :
       {Case{SEARCH_PONDERING, 0, false}, Case{SEARCH_PONDERING, 2, true}, Case{SEARCH_PUZZLE, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", depth limit " << c.depth_limit);
    Search search;
    ScriptedDriver driver;
    InputReads reads;
    // The first gap too long ends the search: a failure need not wait for
    // the rest at the slow pace.
    const auto enough = [&] { return reads.reads == READS || reads.LongestLowerBound() > LONGEST_GAP_MS; };
    driver.on_poll = [&] {
      reads.Read(search);
      if (enough()) throw search_aborted_exception(true);
    };
    driver.puzzle_yields_to_input = true;
    driver.input_waiting = [&] {
      reads.Read(search);
      return enough();
    };
    driver.on_pause = [&](int milliseconds) { reads.Pause(milliseconds); };
    ResetToFreshSearchState();
    search.Start(Request(c.type, c.depth_limit), GameFromFen(MIDDLEGAME), driver);
    EXPECT_EQ(driver.finished, 1);
    EXPECT_EQ(reads.pauses > 0, c.waits);
    ASSERT_FALSE(reads.gaps.empty());
    EXPECT_LE(reads.LongestLowerBound(), LONGEST_GAP_MS);
  }
}

TEST(SearchTimeChecks, PuzzleSearchesReadNoInput) {
  Search search;
  ScriptedDriver driver;
  ResetToFreshSearchState();
  search.Start(Request(SEARCH_PUZZLE, 0, 1000, 750), GameFromFen("8/1k6/8/1K6/8/8/8/7R w - - 0 1"), driver);
  EXPECT_EQ(driver.polls, 0);
  EXPECT_EQ(driver.finished, 1);
  EXPECT_FALSE(driver.discarded);
  EXPECT_NE(search.best_move, 0u);
}

// The search for a move to ponder on runs while the opponent's clock runs:
// it looks at the input every few milliseconds (see above) and ends at the
// look that finds input waiting, so the opponent's move is read at once. A
// hint's puzzle search never looks at the input.
TEST(SearchTimeChecks, APuzzleSearchForAMoveToPonderOnEndsWhenInputWaits) {
  for (bool yields : {true, false}) {
    SCOPED_TRACE(yields);
    Search search;
    ScriptedDriver driver;
    driver.puzzle_yields_to_input = yields;
    // The look at which input came; 0 while none has.
    int input_came_at_look = 0;
    driver.input_waiting = [&] {
      if (input_came_at_look == 0 && search.ElapsedTime() >= 100) input_came_at_look = driver.input_looks;
      return input_came_at_look != 0;
    };
    ResetToFreshSearchState();
    search.Start(Request(SEARCH_PUZZLE, 0, 1000, 750), GameFromFen(MIDDLEGAME), driver);
    EXPECT_EQ(driver.polls, 0);
    EXPECT_EQ(driver.finished, 1);
    EXPECT_FALSE(driver.discarded);
    EXPECT_NE(search.best_move, 0u);
    if (yields) {
      ASSERT_NE(input_came_at_look, 0);
      EXPECT_EQ(driver.input_looks, input_came_at_look);
    } else {
      EXPECT_EQ(driver.input_looks, 0);
    }
  }
}

TEST(SearchTimeChecks, PonderingBeforeAPonderHitCountsSeventyPercent) {
  Search search;
  // Started 40 s ago, ponder hit 10 s ago: 40,000 - 0.3 x 30,000.
  search.start_timer.Start();
  search.ponder_hit_timer.Start();
  search.start_timer.start.seconds -= 40;
  search.ponder_hit_timer.start.seconds -= 10;
  search.ponder_hit_timer.running = true;
  EXPECT_NEAR(double(search.ElapsedTime()), 31000.0, 50.0);
  search.ponder_hit_timer.running = false;
  EXPECT_NEAR(double(search.ElapsedTime()), 40000.0, 50.0);
}

TEST(SearchTimeChecks, ANormalSearchStopsOnTimeButAlwaysFinishesItsFirstIteration) {
  Search search;
  ScriptedDriver driver;
  ResetToFreshSearchState();
  // Limits far below what even the first iteration takes on this position.
  search.Start(Request(SEARCH_NORMAL, 0, 1, 1), GameFromFen(MIDDLEGAME), driver);
  EXPECT_EQ(driver.finished, 1);
  EXPECT_FALSE(driver.discarded);
  EXPECT_GE(search.iteration_depth, 1);
  EXPECT_LE(search.iteration_depth, 2);
  EXPECT_NE(search.best_move, 0u);
}

TEST(SearchSettings, ContemptClearsTheTablesOnlyWhenItChanges) {
  Search search;
  const TRANSPOSITION_ENTRY entry(0x1234567890abcdefull, MakeMoveWord(12, 28, PAWN), 0, 0, false, false);
  auto stored = [] {
    int move = 0, depth = 0;
    return transposition_table.ProbeMove(0x1234567890abcdefull, move, depth);
  };
  transposition_table.Store(entry);
  search.SetContempt(0);
  EXPECT_TRUE(stored());
  search.SetContempt(25);
  EXPECT_FALSE(stored());
  EXPECT_EQ(search.contempt, 25);
  EXPECT_EQ(search.Tree().evaluator->settings->draw_score, 25);

  transposition_table.Store(entry);
  search.SetPersonality(0);
  EXPECT_FALSE(stored());
  search.SetContempt(0);
}

TEST(SearchRepeatability, TwoFreshSearchesCountTheSameNodes) {
  for (const char* fen : {MIDDLEGAME, "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40",
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"}) {
    SCOPED_TRACE(fen);
    Search first;
    Search second;
    ASSERT_TRUE(SearchFenToDepth(first, fen, 6));
    ASSERT_TRUE(SearchFenToDepth(second, fen, 6));
    EXPECT_EQ(first.node_count, second.node_count);
    EXPECT_EQ(first.best_move, second.best_move);
    EXPECT_EQ(first.best_score, second.best_score);
  }
}

TEST(SearchAllocation, TheNodeSearchAllocatesNothing) {
  Search search;
  SilentDriver driver;
  ResetToFreshSearchState();
  search.Start(Request(SEARCH_NORMAL, 2), GameFromFen(MIDDLEGAME), driver);
  SearchTree& tree = search.Tree();
  const int type = ClassifyPositionType(tree.board, POSITION_TYPE_NONE);
  allocation_count = 0;
  counting_allocations = true;
  int answers = 0;
  for (int t : {-50, 0, 50})
    for (std::size_t i = 0; i < search.root_moves.size(); ++i)
      answers += tree.SearchChildZeroWindow(search.root_moves[i].move, t, 6, type) - t;
  counting_allocations = false;
  EXPECT_EQ(allocation_count.load(), 0);
  EXPECT_LE(answers, 0);
}

TEST(SearchRoot, MoveToFrontShiftsTheMovesBeforeIt) {
  RootMoveList list;
  list.Build(GameFromFen(MIDDLEGAME));
  ASSERT_GE(list.size(), 5u);
  const Move m0 = list[0].move, m1 = list[1].move, m2 = list[2].move, m3 = list[3].move, m4 = list[4].move;
  MoveToFront(list, 3);
  EXPECT_EQ(list[0].move, m3);
  EXPECT_EQ(list[1].move, m0);
  EXPECT_EQ(list[2].move, m1);
  EXPECT_EQ(list[3].move, m2);
  EXPECT_EQ(list[4].move, m4);
}

TEST(SearchRoot, NarrowWindowsAwayFromDrawAndMateEndWithoutSearching) {
  Search search;
  SilentDriver driver;
  ResetToFreshSearchState();
  search.Start(Request(SEARCH_NORMAL, 1), GameFromFen(MIDDLEGAME), driver);
  const int type = ClassifyPositionType(search.Tree().board, POSITION_TYPE_NONE);
  const uint64_t nodes = search.node_count;
  EXPECT_EQ(search.SearchRootMove(search.root_moves[0], type, 2, 100, 111, 105), 105);
  EXPECT_EQ(search.SearchRootMove(search.root_moves[0], type, 2, -120, -101, -110), -110);
  EXPECT_EQ(search.node_count, nodes);
  // A window that holds the draw score, or touches the mate range, is
  // narrowed until the bounds meet.
  const int near_draw = search.SearchRootMove(search.root_moves[0], type, 2, -5, 5, 0);
  EXPECT_GT(search.node_count, nodes);
  EXPECT_GE(near_draw, -5);
  EXPECT_LE(near_draw, 5);
}

TEST(SearchRoot, AfterAMateInOneNoOtherMoveCanPassTheTest) {
  Search search;
  SilentDriver driver;
  ResetToFreshSearchState();
  search.Start(Request(SEARCH_NORMAL, 1), GameFromFen("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"), driver);
  const int type = ClassifyPositionType(search.Tree().board, POSITION_TYPE_NONE);
  for (std::size_t i = 0; i < search.root_moves.size(); ++i)
    EXPECT_TRUE(search.TestRootMove(search.root_moves[i], type, 32766, 3));
  // Against a best score of 0 the mating move passes.
  EXPECT_FALSE(search.TestRootMove(search.root_moves[0], type, 0, 3));
}

// The benchmark's signature: a change that moves it changes the search.
TEST(SearchBenchLong, NodeCountOfTheFixedPositionSet) {
  const SearchBenchResult result = RunSearchBench();
  EXPECT_EQ(result.nodes, 1349025u);
}

}  // namespace
