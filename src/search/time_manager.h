// Stop decisions of a search: the hard time limit, and the target scaled by
// where the search stands, how the root score moved and how stable the last
// iterations were.
#pragma once

#include <array>
#include <cstdint>

#include "core/score.h"

// No value yet, for the scores and the cached verdicts: beyond every score.
constexpr int NO_SCORE = INFINITE_SCORE + 100;

// Iterations a search can run, and so the records it can keep.
constexpr int MAX_ITERATION_RECORDS = 80;

// What happened in one finished iteration.
struct IterationRecord {
  int kind;  // 1 the score fell, 2 it rose, 0 it stayed within its windows
  bool best_move_changed;

  int Weight() const;
};

// Phases of the search in which ShouldStop is asked.
constexpr int PHASE_CONVERGING = 0;  // a converging root search is running
constexpr int PHASE_TESTING = 1;     // further root moves are being tested
constexpr int PHASE_ITERATION_DONE = 2;

class TimeManager {
 public:
  void Start(int64_t max_time_limit_ms, int64_t variable_time_limit_ms);
  void NextIteration();
  void UpdateScore(int score);

  // Verdicts on the last iterations; cached until the next NextIteration or UpdateScore.
  bool IsUnstable();
  bool IsStable();

  // Whether the search should stop now. kind is the score-change kind in phase 0, else 0.
  bool ShouldStop(int64_t elapsed_ms, int phase, int kind);

  // Finished iterations recorded so far, and one of them (0 the oldest kept).
  int RecordCount() const { return record_count; }
  const IterationRecord& Record(int index) const { return iteration_records[index]; }

  int64_t max_time_limit = 0;       // ms, 0 none
  int64_t variable_time_limit = 0;  // ms, 0 no stop on the target
  int previous_score = 0;
  int current_score = NO_SCORE;
  int iteration_count = 0;
  bool fell = false;
  bool rose = false;
  bool instability = false;
  bool best_move_changed = false;
  // Fixed storage, so that no iteration allocates.
  std::array<IterationRecord, MAX_ITERATION_RECORDS> iteration_records{};
  int record_count = 0;
  int root_lower_bound = 0;
  int root_upper_bound = 0;
  int unstable_verdict = NO_SCORE;
  int stable_verdict = NO_SCORE;

 private:
  float ScaleForPhase(float limit, int phase, int kind, bool unstable) const;
  float ScaleConverging(float limit, int kind) const;
  float ScaleTesting(float limit) const;
  void AppendRecord(const IterationRecord& record);
};

// Events per second: whole seconds divided first from 1,000 ms on, the count
// itself below.
uint64_t RatePerSecond(uint64_t count, int64_t milliseconds);

// No hard limit is in force for the time checks to aim at.
constexpr int64_t NO_HARD_LIMIT = -1;
// Nodes between time checks: never fewer than this.
constexpr uint64_t MIN_NODES_BETWEEN_TIME_CHECKS = 100;

// Nodes to search before the next time check, from the nodes searched so far
// in elapsed_ms. Far from a hard limit about eight checks a second (an eighth
// of the node rate, plus 100). When the hard limit is ms_to_hard_limit ahead
// (NO_HARD_LIMIT: none in force) and nearer than that, the next check comes
// after half the time left at the measured node rate, but at least 100 nodes
// on, so that the checks close in on the limit and it holds within a
// fraction of a millisecond's search.
uint64_t NodesToNextTimeCheck(uint64_t nodes, int64_t elapsed_ms, int64_t ms_to_hard_limit);
// Nodes the search makes in the given milliseconds at the rate measured so
// far, at least 100.
uint64_t NodesInMilliseconds(uint64_t nodes, int64_t elapsed_ms, int64_t milliseconds);

// While the engine ponders (or looks for a move to ponder on), the
// opponent's move may come at any moment and the engine's clock runs from
// when the move is read: such searches look at their input this often, so
// that the engine's clock never falls far behind the real one.
constexpr int OPPONENT_INPUT_CHECK_MS = 4;
