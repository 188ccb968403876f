#include "search/search.h"

#include <algorithm>
#include <utility>

#include "core/hash.h"
#include "eval/position_type.h"
#include "game/move_text.h"
#include "search/search_tree.h"
#include "util/output_log.h"

namespace {

// The driver's current front end. Asked afresh for every report: a command
// run while the search polls its input may replace the front end.
SearchReporter* ReporterOf(SearchDriver* driver) { return driver != nullptr ? &driver->Reporter() : nullptr; }

}  // namespace

Search::Search() {
  move_being_searched = {0, ""};
  start_timer.running = false;
  end_timer.running = false;
  ponder_hit_timer.running = false;
  tree = new SearchTree();
  try {
    tree->Initialize(this);
  } catch (...) {
    delete tree;
    throw;
  }
}

Search::~Search() {
  tree->Destroy();
  delete tree;
}

void Search::Reset(int root_move_count_in, const SearchRequest& new_request) {
  root_move_count = int16_t(root_move_count_in);
  root_moves_left = int16_t(root_move_count_in);
  iteration_depth = 0;
  node_count = 0;
  score_change_kind = 0;
  move_being_searched = {0, "invalid"};
  best_move = 0;
  principal_variation.clear();
  best_score = 0;
  best_move_unscored = false;
  start_timer.running = false;
  end_timer.running = false;
  ponder_hit_timer.running = false;
  searching = false;
  request = new_request;
}

void Search::Start(const SearchRequest& new_request, const UserBoard& new_game, SearchDriver& new_driver) {
  if (!new_game.IsRunning()) {
    Reset(0, new_request);
    new_driver.OnSearchFinished(true);
    return;
  }
  game = new_game;
  driver = &new_driver;
  root_moves.Build(game);
  Reset(int(root_moves.size()), new_request);
  IterativeDeepening();
}

void Search::PonderHit() {
  request.type = SEARCH_NORMAL;
  ponder_hit_timer.Start();
  ponder_hit_timer.running = true;
}

void Search::SetContempt(int new_contempt) {
  if (new_contempt == contempt) return;
  contempt = new_contempt;
  const int draw = game.current.board.side_to_move == BLACK ? -new_contempt : new_contempt;
  tree->evaluator->settings->draw_score = int16_t(draw);
  transposition_table.Clear();
  evaluation_hash_table.Clear();
}

void Search::SetPersonality(int personality) {
  tree->evaluator->settings->personality = int16_t(personality);
  transposition_table.Clear();
  evaluation_hash_table.Clear();
}

int64_t Search::ElapsedTime() const {
  Timer now;
  int64_t elapsed = start_timer.MillisecondsUntil(now);
  if (ponder_hit_timer.running)
    elapsed -= int64_t(0.3f * float(start_timer.MillisecondsUntil(ponder_hit_timer)));
  return elapsed;
}

// Milliseconds from elapsed to the hard limit of a search that stops on it
// (normal and puzzle searches), 0 once it is reached; NO_HARD_LIMIT when no
// hard limit is in force.
static int64_t MillisecondsToHardLimit(const SearchRequest& request, const TimeManager& time_manager,
                                       int64_t elapsed) {
  if (request.type != SEARCH_NORMAL && request.type != SEARCH_PUZZLE) return NO_HARD_LIMIT;
  if (time_manager.max_time_limit == 0) return NO_HARD_LIMIT;
  return std::max<int64_t>(0, time_manager.max_time_limit - elapsed);
}

void Search::CheckTime(uint64_t* countdown) {
  const int64_t elapsed = ElapsedTime();
  // Searches that run while the opponent's clock runs look at the input
  // every few milliseconds: the opponent's move starts the engine's clock
  // when it is read.
  const bool awaits_opponent =
      request.type == SEARCH_PONDERING ||
      (request.type == SEARCH_PUZZLE && driver != nullptr && driver->PuzzleSearchYieldsToInput());
  // The tree's nodes to the next check: about eight checks a second, closing
  // in on a hard limit once it is near.
  const auto schedule_next_check = [&] {
    if (countdown == nullptr) return;
    const int64_t to_limit = MillisecondsToHardLimit(request, time_manager, elapsed);
    *countdown = NodesToNextTimeCheck(node_count, elapsed, to_limit);
    if (awaits_opponent)
      *countdown = std::min(*countdown, NodesInMilliseconds(node_count, elapsed, OPPONENT_INPUT_CHECK_MS));
  };
  schedule_next_check();
  if (countdown != nullptr && depth == 1 && elapsed <= 3000) return;
  if (request.type == SEARCH_PUZZLE) {
    if (elapsed > 3000) throw search_aborted_exception(false);
    if (awaits_opponent && driver->IsInputWaiting()) throw search_aborted_exception(false);
  } else {
    if (driver != nullptr) driver->PollInput();
    // A ponder hit may have made the search a normal one.
    if (request.type == SEARCH_ANALYZE || request.type == SEARCH_PONDERING) return;
    // After a ponder hit the hard limit is in force: aim at it from now on.
    schedule_next_check();
  }
  const bool stop = converging_root_search_running
                        ? time_manager.ShouldStop(elapsed, PHASE_CONVERGING, score_change_kind)
                        : time_manager.ShouldStop(elapsed, PHASE_TESTING, 0);
  if (stop) throw search_aborted_exception(false);
}

void Search::StorePrincipalVariation(const std::vector<Move>& pv) {
  principal_variation.clear();
  const int notation = MoveNotation();
  UserBoard copy(game);
  for (Move m : pv) {
    MoveWithText entry{m, std::string()};
    copy.GetMoveText(m, entry.text, notation);
    principal_variation.push_back(entry);
    try {
      copy.MakeMove(m);
    } catch (const UserBoard::invalid_move&) {
      output_log << "Illegal move detected: " << entry.text << " (" << static_cast<unsigned long>(m) << ")\n";
      copy.Display(false);
      output_log.Flush();
    }
  }
}

void Search::RunIterations() {
  const int root_type = ClassifyPositionType(tree->board, POSITION_TYPE_NONE);
  // A depth limit beyond the last iteration is no limit, and is never
  // added to: sd takes any 32-bit number.
  const bool depth_limited =
      request.max_depth != 0 && request.type != SEARCH_ANALYZE && request.max_depth < MAX_ITERATION_BOUND - 1;
  const int iteration_bound = depth_limited ? request.max_depth + 1 : MAX_ITERATION_BOUND;
  searching = true;
  // A running game always has a move; an empty list only skips the iterations.
  const int last_bound = root_moves.empty() ? 1 : iteration_bound;
  if (!root_moves.empty()) best_move = root_moves[0].move;
  std::vector<MoveWithText> saved_pv;
  int h = 0;
  for (int d = 1; d < last_bound; ++d) {
    time_manager.NextIteration();
    root_moves_left = root_move_count;
    iteration_depth = int16_t(d);
    depth = d;
    if (SearchReporter* reporter = ReporterOf(driver)) reporter->ShowDepth(d);

    // The first root move gets the converging search around last score.
    RootMove& first = root_moves[0];
    move_being_searched = {first.move, first.text};
    converging_root_search_running = true;
    h = SearchRootMove(first, root_type, d, -INFINITE_SCORE, INFINITE_SCORE, h);
    best_score = h;
    best_move = first.move;
    --root_moves_left;
    StorePrincipalVariation(first.principal_variation);
    if (SearchReporter* reporter = ReporterOf(driver)) reporter->ShowThinking(*this);
    converging_root_search_running = false;

    // Every other move must beat the best score to be searched in full.
    for (std::size_t i = 1; i < root_moves.size(); ++i) {
      RootMove& candidate = root_moves[i];
      move_being_searched = {candidate.move, candidate.text};
      if (TestRootMove(candidate, root_type, h, d)) {
        --root_moves_left;
        continue;
      }
      root_moves.MoveToFront(i);
      RootMove& front = root_moves[0];
      time_manager.best_move_changed = true;
      const Move saved_best = best_move;
      saved_pv.swap(principal_variation);
      // Played if the search ends before its own score does: until then it
      // is only proved to beat h.
      best_move = front.move;
      best_move_unscored = true;
      StorePrincipalVariation(front.principal_variation);
      if (SearchReporter* reporter = ReporterOf(driver)) reporter->ReportNewPvCandidate(front.text);
      converging_root_search_running = true;
      const int t = SearchRootMove(front, root_type, d, h, INFINITE_SCORE, h + 10);
      best_move_unscored = false;
      if (t > h) {
        best_score = t;
        StorePrincipalVariation(front.principal_variation);
        if (SearchReporter* reporter = ReporterOf(driver)) reporter->ShowThinking(*this);
        h = t;
      } else {
        time_manager.instability = true;
        if (SearchReporter* reporter = ReporterOf(driver)) reporter->ReportSearchInstability();
        root_moves.SwapFirstTwo();
        best_move = saved_best;
        principal_variation.swap(saved_pv);
      }
      saved_pv.clear();
      --root_moves_left;
      converging_root_search_running = false;
    }
    if (request.type == SEARCH_NORMAL && time_manager.ShouldStop(ElapsedTime(), PHASE_ITERATION_DONE, 0))
      break;
  }
  // Analysis and pondering go on until a command ends them.
  while (request.type == SEARCH_ANALYZE || request.type == SEARCH_PONDERING) {
    driver->Pause(request.type == SEARCH_PONDERING ? OPPONENT_INPUT_CHECK_MS : SEARCH_WAIT_STEP_MS);
    CheckTime(nullptr);
  }
}

void Search::IterativeDeepening() {
  start_timer.Start();
  start_timer.running = true;
  transposition_table.NewSearch();
  pawn_hash_table.NewSearch();
  evaluation_hash_table.NewSearch();
  time_manager.Start(request.max_time_limit, request.variable_time_limit);
  tree->board = game.current.board;
  if (tree->board.ply != 0) tree->board.RebaseHistory();
  InitPinThreats(tree->pin_threat_records, tree->board);
  tree->ClearPlyTables();

  bool discard = false;
  try {
    RunIterations();
  } catch (const search_aborted_exception& e) {
    discard = e.discard_result;
  } catch (...) {
    searching = false;
    converging_root_search_running = false;
    throw;
  }
  converging_root_search_running = false;
  end_timer.Start();
  end_timer.running = true;
  searching = false;
  if (SearchReporter* reporter = ReporterOf(driver)) reporter->ReportSearchStatistics(*this);
  driver->OnSearchFinished(discard);
}
