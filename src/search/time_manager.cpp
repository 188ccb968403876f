/*
 * Tracks a search's iterations and decides when it should stop. Start resets everything for a new
 * search. NextIteration is called at the start of each iteration: it records the finished one
 * (whether the score fell or rose, and whether the best move changed) and opens a fresh score.
 * UpdateScore feeds root scores within the iteration. ShouldStop applies the hard limit first and
 * then scales the variable target by phase, score movement and the stability verdicts, which are
 * cached until the next NextIteration or UpdateScore. The free functions turn node counts and
 * elapsed time into rates and into node intervals between time checks.
 */
#include "search/time_manager.h"

#include <algorithm>

namespace {

// Neither verdict is given before the fifth iteration, however many records exist.
constexpr int MIN_ITERATIONS_FOR_VERDICTS = 5;

// A fall outranks a rise when both flags are set; neither flag gives kind 0.
int KindOf(bool fell, bool rose) { return fell ? 1 : rose ? 2 : 0; }

}  // namespace

int IterationRecord::Weight() const {
  // A fall with a changed best move weighs 45, a rise alone 15, and a quiet iteration with the
  // same move 0.
  const int base = kind == 1 ? 25 : kind == 2 ? 15 : 0;
  return base + (best_move_changed ? 20 : 0);
}

void TimeManager::Start(int64_t max_time_limit_ms, int64_t variable_time_limit_ms) {
  max_time_limit = max_time_limit_ms;
  variable_time_limit = variable_time_limit_ms;
  iteration_count = 0;
  fell = rose = instability = best_move_changed = false;
  record_count = 0;
  unstable_verdict = stable_verdict = NO_SCORE;
}

void TimeManager::AppendRecord(const IterationRecord& record) {
  // Only the latest records are read; a full store drops its oldest.
  if (record_count == MAX_ITERATION_RECORDS) {
    // The store shifts down by one, so index 0 stays the oldest kept record and the newest is
    // always at record_count - 1.
    std::copy(iteration_records.begin() + 1, iteration_records.end(), iteration_records.begin());
    --record_count;
  }
  iteration_records[record_count++] = record;
}

void TimeManager::NextIteration() {
  // The first call has no finished iteration yet, so nothing is recorded for it.
  if (iteration_count != 0) AppendRecord({KindOf(fell, rose), best_move_changed});
  ++iteration_count;
  previous_score = current_score;
  current_score = NO_SCORE;
  instability = false;
  best_move_changed = false;
  unstable_verdict = stable_verdict = NO_SCORE;
}

void TimeManager::UpdateScore(int score) {
  // The first score of an iteration only sets the value. Only a later, higher score replaces it
  // and counts as a best-move change.
  if (current_score == NO_SCORE) {
    current_score = score;
  } else if (score > current_score) {
    current_score = score;
    best_move_changed = true;
  }
  unstable_verdict = stable_verdict = NO_SCORE;
}

bool TimeManager::IsUnstable() {
  bool unstable = false;
  if (iteration_count >= MIN_ITERATIONS_FOR_VERDICTS && record_count >= 3) {
    const int last = iteration_records[record_count - 1].Weight();
    const int second = iteration_records[record_count - 2].Weight() / 2;
    const int third = iteration_records[record_count - 3].Weight() / 2;
    // Example: weights 45, 15 and 15 give 45 + 7 + 7 = 59, which is unstable. Three rises give 15
    // + 7 + 7 = 29, which is not.
    unstable = last + second + third > 29;
  }
  unstable_verdict = unstable ? 1 : 0;
  return unstable;
}

bool TimeManager::IsStable() {
  bool stable = false;
  if (iteration_count >= MIN_ITERATIONS_FOR_VERDICTS && record_count >= 2) {
    const IterationRecord& last = iteration_records[record_count - 1];
    const IterationRecord& second = iteration_records[record_count - 2];
    // If this holds, the last two weights are 0 and the sum tested by IsUnstable is at most 45 / 2
    // = 22, so the two verdicts never both hold.
    stable = last.kind == 0 && !last.best_move_changed && second.kind == 0 && !second.best_move_changed;
  }
  stable_verdict = stable ? 1 : 0;
  return stable;
}

// While the first root move, or a candidate, is being converged on.
float TimeManager::ScaleConverging(float limit, int kind) const {
  limit *= 1.2f;
  if (current_score == NO_SCORE) {
    if (kind == 2) {
      if (root_lower_bound > 0 && root_lower_bound - previous_score >= -304)
        limit *= 0.5f;
      else if (root_lower_bound - previous_score >= -99)
        limit *= 0.7f;
    } else if (kind == 1) {
      // Example: previous score 50 and an upper bound of -250 give a fall of 300 past a negative
      // bound, so the limit becomes 1.2 * 8 = 9.6 times the target.
      if (root_upper_bound < 0 && previous_score - root_upper_bound >= 256)
        limit *= 8.0f;
      else if (previous_score - root_upper_bound >= 101)
        limit *= 3.0f;
      else
        limit *= 2.0f;
    }
  } else if (kind == 2 && root_lower_bound - previous_score > 0) {
    if (root_lower_bound > 0 && root_lower_bound - current_score >= -304)
      limit *= 0.5f;
    else if (root_lower_bound - current_score >= -99)
      limit *= 0.7f;
  }
  return limit;
}

// While further root moves are tested: more time when the score fell.
float TimeManager::ScaleTesting(float limit) const {
  limit *= 2.4f;
  const int drop = previous_score - current_score;
  if (drop <= 0) return limit;
  // Example: previous 40 and current -30 is a drop of 70, so the limit becomes 2.4 * 2 = 4.8 times
  // the target.
  if (root_upper_bound < 0 && drop >= 256)
    limit *= 8.0f;
  else if (drop >= 101)
    limit *= 3.0f;
  else if (drop >= 26)
    limit *= 2.0f;
  return limit;
}

// Each factor is applied in turn in single precision, so that the
// truncated limit is the same whatever the compiler folds.
float TimeManager::ScaleForPhase(float limit, int phase, int kind, bool unstable) const {
  switch (phase) {
    case PHASE_ITERATION_DONE:
      // An unstable finished iteration also gets the 1.45 factor in ShouldStop, giving 0.8 * 1.45
      // = 1.16 times the target.
      return limit * (unstable ? 0.8f : 0.4f);
    case PHASE_TESTING:
      return ScaleTesting(limit);
    case PHASE_CONVERGING:
      return ScaleConverging(limit, kind);
    default:
      return limit;
  }
}

bool TimeManager::ShouldStop(int64_t elapsed_ms, int phase, int kind) {
  // The first iteration always completes.
  if (iteration_count == 1) return false;
  if (max_time_limit != 0 && elapsed_ms >= max_time_limit) return true;
  if (variable_time_limit == 0) return false;

  // Example: a target of 1000 ms in the testing phase with no drop gives 2400. A stable verdict
  // cuts that to 1680, so the search stops once 1680 ms have passed.
  const bool unstable = unstable_verdict == NO_SCORE ? IsUnstable() : unstable_verdict == 1;
  float limit = ScaleForPhase(float(variable_time_limit), phase, kind, unstable);
  if (unstable) limit *= 1.45f;
  if (instability) limit *= 1.75f;
  const bool stable = stable_verdict == NO_SCORE ? IsStable() : stable_verdict == 1;
  if (stable) limit *= 0.7f;
  return elapsed_ms >= int64_t(limit);
}

uint64_t RatePerSecond(uint64_t count, int64_t milliseconds) {
  // Dividing first truncates: 12345 nodes in 2500 ms give 12345 / 2500 = 4, which is reported as
  // 4000.
  if (milliseconds < 1000) return count;
  return count / uint64_t(milliseconds) * 1000;
}

uint64_t NodesInMilliseconds(uint64_t nodes, int64_t elapsed_ms, int64_t milliseconds) {
  // Nodes per millisecond so far; within the first millisecond all of them.
  const uint64_t per_ms = elapsed_ms > 0 ? nodes / uint64_t(elapsed_ms) : nodes;
  // At most a second ahead is ever looked at, so the product cannot overflow.
  const uint64_t ahead_ms = uint64_t(std::clamp<int64_t>(milliseconds, 0, 1000));
  return std::max(per_ms * ahead_ms, MIN_NODES_BETWEEN_TIME_CHECKS);
}

uint64_t NodesToNextTimeCheck(uint64_t nodes, int64_t elapsed_ms, int64_t ms_to_hard_limit) {
  // Example: 800000 nodes in 2000 ms give a rate of 400000, so 50000 + 100 = 50100 nodes. With the
  // hard limit 30 ms ahead, 400 nodes per ms times 15 ms gives 6000, which is the smaller value
  // and is returned.
  const uint64_t regular = RatePerSecond(nodes, elapsed_ms) / 8 + MIN_NODES_BETWEEN_TIME_CHECKS;
  if (ms_to_hard_limit == NO_HARD_LIMIT) return regular;
  // Half the time left, so that the checks close in on the limit.
  return std::min(regular,
                  NodesInMilliseconds(nodes, elapsed_ms, std::min<int64_t>(ms_to_hard_limit, 1000) / 2));
}
