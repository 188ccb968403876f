// The engine's one search object: iterative deepening over the converging
// root search, the time checks, and the results the front ends and the
// engine driver read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/score.h"
#include "game/user_board.h"
#include "search/root_moves.h"
#include "search/search_driver.h"
#include "search/search_request.h"
#include "search/time_manager.h"
#include "util/timer.h"

class SearchTree;

// A move and its text in the notation current when the text was made.
struct MoveWithText {
  Move move = 0;
  std::string text;
};

// Milliseconds between the analysis and pondering waits' input checks.
constexpr int SEARCH_WAIT_STEP_MS = 125;
// Iterations: at most this bound minus one.
constexpr int MAX_ITERATION_BOUND = 80;

class Search {
 public:
  Search();
  ~Search();
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  // ---- Running a search
  // Runs one search to its end; returns after driver.OnSearchFinished has
  // returned, or by an exception that passes through.
  void Start(const SearchRequest& request, const UserBoard& game, SearchDriver& driver);
  // The opponent played the predicted move: the pondering search becomes a
  // normal one.
  void PonderHit();

  // ---- Settings (only while no search runs)
  void SetContempt(int new_contempt);
  void SetPersonality(int personality);

  // ---- Called from inside the search
  // The periodic time check; countdown is the tree's, or null from the
  // analysis and pondering wait. May throw search_aborted_exception.
  void CheckTime(uint64_t* countdown);
  // Milliseconds since the start, with pondering before a ponder hit
  // counting 70 %.
  int64_t ElapsedTime() const;
  // Replaces the principal variation by the texts of `pv`.
  void StorePrincipalVariation(const std::vector<Move>& pv);
  // Root move scores: the converging search and the zero-window test.
  int SearchRootMove(RootMove& root_move, int position_type, int iteration, int lower, int upper, int guess);
  bool TestRootMove(RootMove& root_move, int position_type, int best, int iteration);
  // What a root move proves when it fails the test against `best`: it
  // scores at least this much (mate scores step by two).
  static int ScoreToBeat(int best);

  SearchTree& Tree() { return *tree; }
  const SearchTree& Tree() const { return *tree; }

  // ---- Data (read by the front ends, the engine and the tree)
  int16_t root_move_count = 0;
  int16_t root_moves_left = 0;
  int16_t iteration_depth = 0;
  uint64_t node_count = 0;
  // 0 the root score within its window, 1 fell below it, 2 rose above it.
  int score_change_kind = 0;
  MoveWithText move_being_searched;
  Move best_move = 0;
  std::vector<MoveWithText> principal_variation;
  int best_score = 0;
  // Set while best_move is a root move that beat best_score and whose own
  // search was cut short: best_score is then the last best move's, and
  // best_move is only proved to score at least BestMoveLowerBound().
  bool best_move_unscored = false;
  int BestMoveLowerBound() const { return ScoreToBeat(best_score); }
  Timer start_timer;
  Timer end_timer;
  Timer ponder_hit_timer;
  bool searching = false;
  SearchRequest request;
  UserBoard game;
  int contempt = 0;
  // The running iteration, as the tree and the time check read it.
  int depth = 0;
  bool converging_root_search_running = false;
  RootMoveList root_moves;
  SearchTree* tree = nullptr;
  TimeManager time_manager;
  SearchDriver* driver = nullptr;

 private:
  void Reset(int root_move_count_in, const SearchRequest& new_request);
  void IterativeDeepening();
  // The iterations proper; throws search_aborted_exception when ended early.
  void RunIterations();
  void WaitWhilePonderingOrAnalysing();
};
