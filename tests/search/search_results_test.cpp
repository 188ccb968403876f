// What a search finds: exact mate scores for both sides, draw scores for
// stalemate and repetition (with contempt), king-and-pawn endings through the
// bitbase, and that corrupt hash entries cannot reach the board.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/core_test_util.h"
#include "core/hash.h"
#include "core/move_generator.h"
#include "eval/position_type.h"
#include "game/move_text.h"
#include "search/fresh_state.h"
#include "search/search.h"
#include "search/search_bench.h"
#include "search/search_tree.h"
#include "search/silent_driver.h"
#include "search_test_util.h"
#include "settings/search_parameters.h"

namespace {

using search_test::GameFromFen;

std::string Coordinate(const Board& board, Move move) {
  std::string text;
  MoveToCoordinateText(board, move, text);
  return text;
}

Move FindMove(const Board& board, const std::string& coordinate) {
  std::vector<Move> moves;
  GenerateLegalMoves(board, moves);
  for (Move m : moves)
    if (Coordinate(board, m) == coordinate) return m;
  return 0;
}

struct MateCase {
  const char* fen;
  int depth;
  int score;
  const char* best;  // nullptr: any move
};

// The search to the case's depth gives its score and best move, and the
// principal variation starts with that move.
void ExpectSearchResult(const MateCase& c) {
  SCOPED_TRACE(c.fen);
  Search search;
  ASSERT_TRUE(SearchFenToDepth(search, c.fen, c.depth));
  EXPECT_EQ(search.best_score, c.score);
  if (c.best != nullptr) {
    EXPECT_EQ(Coordinate(search.game.current.board, search.best_move), c.best);
  }
  ASSERT_FALSE(search.principal_variation.empty());
  EXPECT_EQ(search.principal_variation[0].move, search.best_move);
}

TEST(SearchMates, ScoresAreExactForTheMatingAndTheMatedSide) {
  const MateCase cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 3, 32766, "d1d8"},
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 4, 32766, "h5f7"},
      {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 5, 32764, nullptr},
      {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 5, 32764, "d5f6"},
      {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 7, 32762, "f8c5"},
      {"8/1k6/8/1K6/8/8/8/7R w - - 0 1", 9, 32760, nullptr},
      // The mated side sees the negated score.
      {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 4, -32765, nullptr},
      {"k7/8/2K5/8/8/8/8/7R b - - 0 1", 6, -32763, nullptr},
      {"k7/8/8/1K6/8/8/8/7R b - - 0 1", 10, -32759, nullptr},
      {"8/8/8/8/8/2k5/8/K1q5 w - - 0 1", 4, -32765, nullptr},
  };
  for (const MateCase& c : cases) ExpectSearchResult(c);
}

TEST(SearchMates, MateLineInThePrincipalVariationEndsInMate) {
  Search search;
  ASSERT_TRUE(SearchFenToDepth(search, "8/1k6/8/1K6/8/8/8/7R w - - 0 1", 9));
  UserBoard game = search.game;
  for (const MoveWithText& m : search.principal_variation) game.MakeMove(m.move);
  EXPECT_EQ(game.current.result, RESULT_WHITE_WON);
  EXPECT_EQ(search.principal_variation.size(), 7u);
}

// A mate stands against the draw rules: on the hundredth half-move, and with a
// minor piece each (mate is possible there with the other side's help). A
// move that only reaches the hundredth half-move still scores as the draw.
TEST(SearchMates, MateBeatsTheFiftyMoveAndMaterialDrawRules) {
  const MateCase cases[] = {
      {"7k/R7/6K1/8/8/8/8/8 w - - 99 80", 3, 32766, "a7a8"},
      {"8/8/8/8/8/6k1/r7/7K b - - 99 80", 3, 32766, "a2a1"},
      {"6nk/8/6K1/4N3/8/8/8/8 w - - 0 1", 3, 32766, "e5f7"},
      {"8/8/8/8/4n3/6k1/8/6NK b - - 0 1", 3, 32766, "e4f2"},
      {"kb6/8/1K6/8/8/8/8/5B2 w - - 0 1", 3, 32766, "f1g2"},
      {"5b2/8/8/8/8/1k6/8/KB6 b - - 0 1", 3, 32766, "f8g7"},
      // No mate in one: every move reaches the hundredth half-move.
      {"7k/R7/5K2/8/8/8/8/8 w - - 99 80", 3, 0, nullptr},
      {"8/8/8/8/8/5k2/r7/7K b - - 99 80", 3, 0, nullptr},
  };
  for (const MateCase& c : cases) ExpectSearchResult(c);
}

// A coordinate move on the board core_test::MirrorFen gives.
std::string MirroredMove(const std::string& move) {
  std::string mirrored = move;
  mirrored[1] = char('1' + '8' - move[1]);
  mirrored[3] = char('1' + '8' - move[3]);
  return mirrored;
}

bool IsCheckmate(const Board& board) { return board.State().in_check && HasNoLegalMove(board); }

// The moves of the side to move that mate at once.
std::vector<std::string> MatesInOne(const Board& board) {
  std::vector<Move> moves;
  GenerateLegalMoves(board, moves);
  std::vector<std::string> mates;
  for (Move m : moves) {
    Board after(board);
    after.MakeMove(m);
    if (IsCheckmate(after)) mates.push_back(Coordinate(board, m));
  }
  return mates;
}

// Endings the material test draws where a mate is still possible: the search
// looks for it instead of scoring the draw before any move.
//
// The defender's every reply is scored as the draw alike unless the mate the
// opponent gives next is seen: the move played must not allow one.
TEST(SearchDrawnEndings, TheDefenderDoesNotWalkIntoAMateInOne) {
  const char* const fens[] = {
      "8/8/8/8/8/B7/2K5/k1n5 b - - 0 1",   // knight against bishop: Na2 allows Bb2#
      "8/8/8/8/8/K7/b7/k3B3 b - - 0 1",    // bishop against bishop: Bb1 allows Bc3#
      "2N5/k7/8/8/1K2N3/8/8/8 b - - 0 1",  // two knights: Ka6 allows Nc5#
  };
  for (const char* fen : fens) {
    for (const std::string& position : {std::string(fen), core_test::MirrorFen(fen)}) {
      SCOPED_TRACE(position);
      Search search;
      ASSERT_TRUE(SearchFenToDepth(search, position, 4));
      EXPECT_EQ(search.best_score, 0);
      Board after(search.game.current.board);
      after.MakeMove(search.best_move);
      EXPECT_TRUE(MatesInOne(after).empty()) << Coordinate(search.game.current.board, search.best_move);
    }
  }
}

// Mates in two inside such endings, each with every defence and the mate that
// answers it: the search finds the key move with its mate score.
TEST(SearchDrawnEndings, MatesInTwoAreFoundWithTheirMateScore) {
  const struct {
    const char* fen;
    const char* key;
    std::vector<std::pair<std::string, std::string>> defences;  // reply, mate
  } cases[] = {
      // Two knights against a bishop: the king takes b1 and b2 away, so the
      // bishop must move and b3 mates.
      {"8/8/8/2N5/1N6/1K6/1b6/k7 w - - 0 1",
       "b3c2",
       {{"b2a3", "c5b3"},
        {"b2c1", "c5b3"},
        {"b2c3", "c5b3"},
        {"b2d4", "c5b3"},
        {"b2e5", "c5b3"},
        {"b2f6", "c5b3"},
        {"b2g7", "c5b3"},
        {"b2h8", "c5b3"}}},
      // Two knights against a bishop: the king shuts in its rival, and f2
      // mates whatever the bishop does.
      {"8/8/8/8/6NK/8/b3N3/7k w - - 0 1",
       "h4g3",
       {{"a2b1", "g4f2"},
        {"a2b3", "g4f2"},
        {"a2c4", "g4f2"},
        {"a2d5", "g4f2"},
        {"a2e6", "g4f2"},
        {"a2f7", "g4f2"},
        {"a2g8", "g4f2"}}},
      // Two knights against a knight: b5 takes a7, the knight must move, and
      // b6 mates.
      {"k7/2K5/8/3N4/8/N7/7n/8 w - - 0 1", "a3b5", {{"h2f1", "d5b6"}, {"h2f3", "d5b6"}, {"h2g4", "d5b6"}}},
  };
  for (const auto& c : cases) {
    for (const bool flip : {false, true}) {
      const std::string fen = flip ? core_test::MirrorFen(c.fen) : c.fen;
      auto as_played = [&](const std::string& move) { return flip ? MirroredMove(move) : move; };
      SCOPED_TRACE(fen);
      // The mate in two by hand: no mate in one, and after the key move the
      // defences are all the replies, each met by its mate.
      UserBoard game = GameFromFen(fen);
      EXPECT_TRUE(MatesInOne(game.current.board).empty());
      game.MakeMove(FindMove(game.current.board, as_played(c.key)));
      std::vector<Move> replies;
      GenerateLegalMoves(game.current.board, replies);
      EXPECT_EQ(replies.size(), c.defences.size());
      for (const auto& [reply, mate] : c.defences) {
        Board after(game.current.board);
        const Move r = FindMove(after, as_played(reply));
        ASSERT_NE(r, 0u) << reply;
        after.MakeMove(r);
        const Move m = FindMove(after, as_played(mate));
        ASSERT_NE(m, 0u) << mate;
        after.MakeMove(m);
        EXPECT_TRUE(IsCheckmate(after)) << reply << " " << mate;
      }

      Search search;
      ASSERT_TRUE(SearchFenToDepth(search, fen, 5));
      EXPECT_EQ(search.best_score, MateAtPly(3));
      EXPECT_EQ(Coordinate(search.game.current.board, search.best_move), as_played(c.key));
    }
  }
}

// Reports the score of every iteration.
class ScoreRecordingDriver : public SilentDriver, public SearchReporter {
 public:
  SearchReporter& Reporter() override { return *this; }
  void ShowDepth(int depth) override { last_depth = depth; }
  void ShowThinking(const Search& search) override { scores.push_back(search.best_score); }
  void ReportNewPvCandidate(const std::string&) override {}
  void ReportSearchInstability() override {}
  void ReportSearchStatistics(const Search&) override {}

  std::vector<int> scores;
  int last_depth = 0;
};

// Where no mate can be forced every line still scores the draw.
TEST(SearchDrawnEndings, EndingsWithoutAForcedMateScoreTheDrawAtEveryIteration) {
  for (const char* fen : {"4k3/8/3n4/8/8/8/8/2B1K3 w - - 0 1", "4k3/8/8/8/3N4/8/8/2N1K3 w - - 0 1",
                          "4k3/8/8/8/3N4/8/8/2N1K3 b - - 0 1", "8/8/4k3/8/1n6/8/3K4/2B5 b - - 0 1"}) {
    SCOPED_TRACE(fen);
    ResetToFreshSearchState();
    Search search;
    search.SetContempt(0);
    ScoreRecordingDriver driver;
    SearchRequest request;
    request.max_depth = 8;
    search.Start(request, GameFromFen(fen), driver);
    EXPECT_EQ(driver.last_depth, 8);
    ASSERT_FALSE(driver.scores.empty());
    for (int score : driver.scores) EXPECT_EQ(score, 0);
  }
}

// Root move children searched directly: the node search's own answers for
// positions without moves and for repetitions.
class ChildSearch : public ::testing::Test {
 protected:
  void SetUpGame(const std::string& fen) { SetUpGame(GameFromFen(fen)); }
  void SetUpGame(const UserBoard& game) {
    ResetToFreshSearchState();
    SearchRequest request;
    request.max_depth = 1;
    search.Start(request, game, driver);
  }
  int Child(const std::string& move, int t, int depth = 2) {
    SearchTree& tree = search.Tree();
    const Move m = FindMove(tree.board, move);
    EXPECT_NE(m, 0u) << move;
    transposition_table.Clear();
    return tree.SearchChildZeroWindow(m, t, depth, ClassifyPositionType(tree.board, POSITION_TYPE_NONE));
  }

  Search search;
  SilentDriver driver;
};

TEST_F(ChildSearch, StalemateScoresTheDrawScoreWithContemptForTheRootSide) {
  // Qc7 stalemates the black king on a8.
  SetUpGame("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1");
  EXPECT_EQ(Child("c1c7", 0), 0);
  EXPECT_EQ(Child("c1c7", 1), 0);
  // Contempt 20 for White (the root side): Black's stalemate scores -20 for
  // Black, so the move scores 20 for White.
  search.SetContempt(20);
  EXPECT_EQ(Child("c1c7", 20), 20);
  EXPECT_EQ(Child("c1c7", 21), 20);
  search.SetContempt(0);
}

TEST_F(ChildSearch, RepetitionScoresTheDrawScore) {
  UserBoard game = GameFromFen("4k3/8/8/8/8/8/R7/4K3 w - - 0 1");
  for (const char* text : {"a2b2", "e8d8", "b2a2", "d8e8", "a2b2", "e8d8", "b2a2"}) {
    Move m = FindMove(game.current.board, text);
    ASSERT_NE(m, 0u) << text;
    game.MakeMove(m);
  }
  SetUpGame(game);
  // d8e8 repeats a position already on the board's record.
  EXPECT_EQ(Child("d8e8", 0, 4), 0);
  EXPECT_EQ(Child("d8e8", 1, 4), 0);
  // Against that, a move that does not repeat loses as Black would.
  EXPECT_LT(Child("d8c8", -100, 4), -100);
}

TEST(SearchEndings, KingAndPawnEndingsScoreDrawOrWinThroughTheBitbase) {
  // outcome for the side to move: 1 win, 0 draw, -1 loss
  const struct {
    const char* fen;
    int outcome;
  } cases[] = {
      {"4k3/8/4P3/4K3/8/8/8/8 b - - 0 1", 0}, {"8/8/1k6/8/8/8/P7/K7 w - - 0 1", 0},
      {"8/8/8/4k3/8/8/3KP3/8 b - - 0 1", 0},  {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 1},
      {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", 1}, {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    Search search;
    ASSERT_TRUE(SearchFenToDepth(search, c.fen, 5));
    const int outcome = search.best_score >= MATE_THRESHOLD    ? 1
                        : search.best_score <= -MATE_THRESHOLD ? -1
                                                               : 0;
    EXPECT_EQ(outcome, c.outcome) << search.best_score;
    if (c.outcome == 0) {
      EXPECT_EQ(search.best_score, 0);
    }
  }
}

// An entry whose move belongs to another position (a key collision) must not
// be made: the search goes on and leaves the board as it found it.
TEST(SearchHashCollisions, IllegalStoredMovesNeverReachTheBoard) {
  Search search;
  SilentDriver driver;
  const UserBoard game = GameFromFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  ResetToFreshSearchState();
  // For every position after one and two moves: an entry offering a knight
  // move from an empty square, whose bounds decide nothing.
  const Board& root = game.current.board;
  std::vector<Move> first;
  GenerateLegalMoves(root, first);
  const Move bogus = MakeMoveWord(35, 50, KNIGHT, 0, 0, 0);
  for (Move m : first) {
    Board b(root);
    b.MakeMove(m);
    transposition_table.Store(TRANSPOSITION_ENTRY(b.Key(), bogus, 0, 0, false, false));
    std::vector<Move> second;
    GenerateLegalMoves(b, second);
    for (Move r : second)
      transposition_table.Store(TRANSPOSITION_ENTRY(b.KeyAfterMove(r), bogus, 0, 0, false, false));
  }
  SearchRequest request;
  request.max_depth = 5;
  // Not from the fresh state: the poisoned table must stay.
  search.Start(request, game, driver);
  EXPECT_TRUE(driver.finished);
  EXPECT_NE(search.best_move, 0u);
  EXPECT_EQ(search.Tree().board.Key(), root.Key());
  EXPECT_TRUE(search.Tree().board.IsConsistent());
  UserBoard replay = game;
  for (const MoveWithText& m : search.principal_variation) {
    ASSERT_TRUE(replay.IsLegalMove(m.move)) << m.text;
    replay.MakeMove(m.move);
  }
}

// Far from the mark the table's key holds no fifty-move counter, and a new
// game keeps the table: a mate stored at one count must not answer the same
// position where the hundredth half-move comes first. There only the
// capture, which starts the count again, still wins.
TEST(SearchHashFiftyMoves, AStoredMateDoesNotCrossTheFiftyMoveMark) {
  ResetToFreshSearchState();
  Search search;
  SilentDriver driver;
  SearchRequest request;
  request.max_depth = 8;
  search.Start(request, GameFromFen("7k/8/5K2/p7/8/8/8/R7 w - - 0 1"), driver);
  EXPECT_EQ(search.best_score, MateAtPly(3));

  search.Start(request, GameFromFen("7k/8/5K2/p7/8/8/8/R7 w - - 98 1"), driver);
  EXPECT_EQ(Coordinate(search.game.current.board, search.best_move), "a1a5");
  EXPECT_GT(search.best_score, 0);
  EXPECT_LT(search.best_score, MateAtPly(3));
}

// One position searched at several counts, the table kept between them: a
// stored mate answers only where it still lands by the hundredth half-move.
TEST(SearchHashFiftyMoves, AStoredMateAnswersOnlyWhereItStillLands) {
  struct Case {
    const char* placement;
    int mate_plies;
  };
  const Case cases[] = {
      {"3Q4/K6k/8/8/8/8/8/8 w - - ", 13},
      {"8/8/k7/8/2K5/8/8/7R w - - ", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    const int just_fits = FIFTY_MOVE_DRAW_COUNT - c.mate_plies;
    auto search_at = [&](Search& search, int counter) {
      SilentDriver driver;
      SearchRequest request;
      request.max_depth = 14;
      search.Start(request, GameFromFen(c.placement + std::to_string(counter) + " 60"), driver);
      return search.best_score;
    };
    ResetToFreshSearchState();
    Search search;
    EXPECT_EQ(search_at(search, 0), MateAtPly(c.mate_plies));
    // There the mate cannot land: the draw at best, and the search may prove it.
    const int too_late = search_at(search, just_fits + 1);
    EXPECT_GE(too_late, 0);
    EXPECT_LT(too_late, MATE_THRESHOLD);
    EXPECT_EQ(search_at(search, just_fits), MateAtPly(c.mate_plies));
    EXPECT_LT(search_at(search, just_fits + 1), MATE_THRESHOLD);
  }
}

// Near the mark the table still cuts the search short: a mate that fits is
// found at a small multiple of the cost far from the mark. Entries there are
// kept apart by count, so a transposition that changes the count no longer
// answers: about twice the nodes, where a search without table answers near
// the mark never reaches the depth at all.
TEST(SearchHashFiftyMoves, AMateThatFitsNearTheMarkCostsASmallMultipleOfOneFarFromIt) {
  const char* fen_far = "8/5K2/8/8/8/k7/8/3Q4 w - - 0 60";
  const char* fen_near = "8/5K2/8/8/8/k7/8/3Q4 w - - 87 60";
  auto nodes_to_mate = [](const char* fen) {
    Search search;
    EXPECT_TRUE(SearchFenToDepth(search, fen, 10)) << fen;
    EXPECT_EQ(search.best_score, MateAtPly(9)) << fen;
    // The line shown is the whole mate, whatever the count.
    EXPECT_EQ(search.principal_variation.size(), 9u) << fen;
    return search.node_count;
  };
  const uint64_t far = nodes_to_mate(fen_far);
  EXPECT_LE(nodes_to_mate(fen_near), 3 * far);
}

// The mate in seven below only lands at count 95 because the queen takes
// the rook on the third ply and so starts the count again. The table's
// bounds that only claim less near the mark must keep bounding it: the
// search scores the mate its line plays, at no more than twice the cost far
// from the mark. Both colours.
TEST(SearchHashFiftyMoves, AMateThatStartsTheCountAgainIsScoredAsItIsPlayed) {
  for (const char* placement : {"3k2r1/8/3K4/8/3Q4/8/8/8 w - - ", "8/8/8/3q4/8/3k4/8/3K2R1 b - - "}) {
    SCOPED_TRACE(placement);
    auto nodes_to_mate = [&](int counter) {
      Search search;
      EXPECT_TRUE(SearchFenToDepth(search, placement + std::to_string(counter) + " 1", 10));
      EXPECT_EQ(search.best_score, MateAtPly(7)) << counter;
      EXPECT_EQ(search.principal_variation.size(), 7u) << counter;
      return search.node_count;
    };
    const uint64_t far = nodes_to_mate(0);
    EXPECT_LE(nodes_to_mate(95), 2 * far);
  }
}

// A search started to depth 1, its tree driven by hand.
class SearchLimits : public ChildSearch {};

// The per-ply tables end at the last ply: a node there answers at once, and
// a node just before it searches without writing past any table.
TEST_F(SearchLimits, NodesAtTheLastPliesStayInsideTheTables) {
  SetUpGame("r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1");
  SearchTree& tree = search.Tree();
  // Passing moves carry the board up the line without repeating a position.
  while (tree.board.ply < SEARCH_PLY_LIMIT) {
    tree.ply_moves[tree.board.ply] = 0;
    tree.ply_position_types[tree.board.ply] = 1;
    tree.board.MakeNullMove();
  }
  const uint64_t nodes = tree.node_count;
  EXPECT_EQ(tree.Search(tree.move_stack, 5, 640, PV_NODE, 1, 0), 4);
  EXPECT_EQ(tree.node_count, nodes);

  tree.board.UnmakeNullMove();
  const int r = tree.Search(tree.move_stack, 0, 640, PV_NODE, 1, 0);
  EXPECT_TRUE(r == 0 || r == -1);
  EXPECT_GT(tree.node_count, nodes);
  EXPECT_EQ(tree.board.ply, SEARCH_PLY_LIMIT - 1);
  EXPECT_TRUE(tree.board.IsConsistent());
}

TEST_F(SearchLimits, ANodeWithoutRoomOnTheMoveStackAnswersWithoutGenerating) {
  SetUpGame("r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1");
  SearchTree& tree = search.Tree();
  tree.board.MakeNullMove();
  tree.ply_moves[0] = 0;
  tree.ply_position_types[0] = 1;
  Move* start = tree.move_stack + MOVE_STACK_SIZE - MAX_MOVES;
  for (Move* p = start; p != tree.move_stack + MOVE_STACK_SIZE; ++p) *p = 0xdeadbeef;
  EXPECT_EQ(tree.Search(start, 0, 640, PV_NODE, 1, 0), -1);
  for (Move* p = start; p != tree.move_stack + MOVE_STACK_SIZE; ++p) ASSERT_EQ(*p, 0xdeadbeefu);
}

// Builds with debug checks stop a node whose caller passed what no caller of
// the search can produce; the sanitizer build is one of them.
class SearchArgumentsDeathTest : public ChildSearch {};

TEST_F(SearchArgumentsDeathTest, DebugBuildsStopANodeWithCorruptedArguments) {
#if ORVEX_DEBUG_CHECKS
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetUpGame("r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1");
  SearchTree& tree = search.Tree();
  tree.board.MakeNullMove();
  tree.ply_moves[0] = 0;
  tree.ply_position_types[0] = POSITION_MIDDLEGAME;
  Move elsewhere[MAX_MOVES + 1];
  const struct {
    const char* what;
    Move* list_start;
    int bound;
    int distance;
    NodeKind kind;
    int type;
    int flags;
  } cases[] = {
      {"bound", tree.move_stack, 2 * NODE_BOUND_LIMIT, 640, PV_NODE, POSITION_MIDDLEGAME, 0},
      {"distance", tree.move_stack, 0, -NODE_DISTANCE_LIMIT - 1, PV_NODE, POSITION_MIDDLEGAME, 0},
      {"kind", tree.move_stack, 0, 640, static_cast<NodeKind>(2), POSITION_MIDDLEGAME, 0},
      {"type", tree.move_stack, 0, 640, CUT_NODE, POSITION_TYPE_NONE, 0},
      {"flags", tree.move_stack, 0, 640, ALL_NODE, POSITION_MIDDLEGAME, NODE_FLAG_MASK + 1},
      {"list start", elsewhere, 0, 640, PV_NODE, POSITION_MIDDLEGAME, 0},
  };
  for (const auto& c : cases)
    EXPECT_DEATH(tree.Search(c.list_start, c.bound, c.distance, c.kind, c.type, c.flags), "") << c.what;
  // At the root's own ply the node would read the move before the root.
  tree.board.UnmakeNullMove();
  EXPECT_DEATH(tree.Search(tree.move_stack, 0, 640, PV_NODE, POSITION_MIDDLEGAME, 0), "");
#else
  GTEST_SKIP() << "built without ORVEX_DEBUG_CHECKS";
#endif
}

}  // namespace
