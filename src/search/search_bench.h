// Fixed-depth searches from a fresh state, for the benchmark program and the
// tests that pin its node count.
#pragma once

#include <cstdint>
#include <string>

class Search;

// A normal search of the FEN's position with a depth limit and no time
// limit, from a fresh state. False when the FEN is refused.
bool SearchFenToDepth(Search& search, const std::string& fen, int depth);

struct SearchBenchResult {
  uint64_t nodes = 0;
  uint64_t evaluations = 0;
  int64_t microseconds = 0;  // searching only
};

// The fixed set of positions, each searched to SEARCH_BENCH_DEPTH.
constexpr int SEARCH_BENCH_DEPTH = 7;
extern const char* const SEARCH_BENCH_POSITIONS[];
extern const int SEARCH_BENCH_POSITION_COUNT;
SearchBenchResult RunSearchBench();
