// The root asks the node search only zero-window questions: does this root
// move score at least t? The converging root search turns such answers into a
// score by walking a test value between a lower and an upper bound.
#include <algorithm>
#include <cstdlib>

#include "core/move_generator.h"
#include "core/score.h"
#include "game/move_text.h"
#include "game/user_board.h"
#include "search/root_moves.h"
#include "search/search.h"
#include "search/search_tree.h"
#include "util/output_log.h"

RootMove::RootMove(Move root_move, const UserBoard& game)
    : move(root_move), text(game.MoveToText(root_move, MoveNotation())) {}

RootMoveList::~RootMoveList() { Clear(); }

void RootMoveList::Build(const UserBoard& game) {
  Clear();
  std::vector<Move> legal;
  GenerateLegalMoves(game.current.board, legal);
  moves_.reserve(legal.size());
  for (Move m : legal) moves_.push_back(new RootMove(m, game));
}

void RootMoveList::Clear() {
  for (RootMove* m : moves_) delete m;
  moves_.clear();
}

void RootMoveList::MoveToFront(std::size_t i) {
  if (i == 0 || i >= moves_.size()) return;
  std::rotate(moves_.begin(), moves_.begin() + static_cast<std::ptrdiff_t>(i),
              moves_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
}

void RootMoveList::SwapFirstTwo() {
  if (moves_.size() >= 2) std::swap(moves_[0], moves_[1]);
}

void MoveToFront(RootMoveList& list, std::size_t i) { list.MoveToFront(i); }

namespace {

// Width of a window whose score counts as known.
constexpr int SETTLED_WINDOW = 20;

// Both bounds of the window are known to within a few points of a score that
// is neither near the draw score nor a mate score: further passes would only
// cost time.
bool IsSettled(int lower, int upper, int contempt) {
  if (upper - lower > SETTLED_WINDOW) return false;
  return (lower > contempt + 1 && upper < MATE_THRESHOLD) ||
         (upper < contempt - 1 && lower > -MATE_THRESHOLD);
}

void LogCrossedBounds(int lower, int upper) {
  const bool console = output_log.SetConsoleEnabled(false);
  output_log << "error: lowerbound and upperbound crossed!\n"
             << "lowerbound=" << lower << ", upperbound=" << upper << "\n";
  output_log.SetConsoleEnabled(console);
  output_log.Flush();
}

}  // namespace

int Search::SearchRootMove(RootMove& root_move, int position_type, int iteration, int lower, int upper,
                           int guess) {
  const int margin = std::abs(guess) / 8 + 25;
  int step = 100 / iteration + std::abs(guess) / 10 + 25;
  int t = guess;
  int run = 0;
  int result = guess;
  for (;;) {
    const int gap = upper - lower;
    if (lower > guess + margin) {
      time_manager.rose = true;
      score_change_kind = 2;
    } else if (upper < guess - margin) {
      time_manager.fell = true;
      score_change_kind = 1;
    } else {
      score_change_kind = 0;
    }
    if (IsSettled(lower, upper, contempt)) {
      result = std::max(lower, (lower + upper) / 2);
      break;
    }
    step = std::min(step, std::max(1, gap / 4));
    time_manager.root_lower_bound = lower;
    time_manager.root_upper_bound = upper;

    tree->StorePvInHashTable(root_move.principal_variation);
    const int r = tree->SearchChildZeroWindow(root_move.move, t, iteration, position_type);
    tree->CollectPvFromHashTable(root_move);

    const bool reached = r == t;
    if (reached) {
      lower = t;
      if (run >= 2) {
        step += step * run / 10;
        ++run;
      } else if (run < 0) {
        step -= step / 2;
        run = 1;
      } else {
        ++run;
      }
    } else {
      upper = t - 1;
      if (run <= -2) {
        step += step * (-run) / 10;
        --run;
      } else if (run > 0) {
        step -= step / 2;
        run = -1;
      } else {
        --run;
      }
    }
    step = std::max(step, 1);
    t = reached ? t + step : t - step;
    t = std::min(t, upper);
    t = std::max(t, lower);
    if (lower > upper) LogCrossedBounds(lower, upper);
    if (lower >= upper) {
      result = r;
      break;
    }
  }
  time_manager.UpdateScore(result);
  return result;
}

// Winning mate scores are even: the next one up is two points higher.
// Losing ones are odd: past their threshold the test steps two points too.
int Search::ScoreToBeat(int best) {
  if (best >= MATE_THRESHOLD && best % 2 == 0) return best + 2;
  if (best + 1 < -MATE_THRESHOLD) return best + 2;
  return best + 1;
}

bool Search::TestRootMove(RootMove& root_move, int position_type, int best, int iteration) {
  tree->StorePvInHashTable(root_move.principal_variation);
  score_change_kind = 0;
  const int test_bound = ScoreToBeat(best);
  const int r = tree->SearchChildZeroWindow(root_move.move, test_bound, iteration, position_type);
  tree->CollectPvFromHashTable(root_move);
  return r == test_bound - 1;
}
