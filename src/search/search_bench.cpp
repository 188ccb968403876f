/*
 * Runs the benchmark: each listed FEN position is searched as a normal search to a fixed depth
 * from a fresh state, and the node counts, evaluation counts and search times are added up.
 * SearchFenToDepth sets up one game and starts the search on it, while RunSearchBench reuses one
 * Search object for every position and reads its counters after each Start returns.
 */
#include "search/search_bench.h"

#include "game/user_board.h"
#include "search/fresh_state.h"
#include "search/search.h"
#include "search/search_tree.h"
#include "search/silent_driver.h"

const char* const SEARCH_BENCH_POSITIONS[] = {
    // Openings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 1 5",
    // Middlegames
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 b - - 0 10",
    "2r2rk1/1b2qppp/p3pn2/1p6/3P4/P1NB1N2/1P2QPPP/2RR2K1 w - - 0 18",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
    "2kr3r/pp1q1ppp/2n1b3/3p4/3P4/2PB1N2/P1Q2PPP/R4RK1 w - - 0 16",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
    "3r1rk1/p4ppp/1pq1p3/2b5/2P5/1P2QN2/P4PPP/3R1RK1 w - - 0 20",
    // Endgames
    "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40",
    "8/8/4k3/8/2p5/8/1P3K2/8 w - - 0 50",
    "8/2k5/3p4/p2P1p2/P4P2/8/5K2/8 w - - 0 45",
    "6k1/5ppp/8/8/8/8/1q3PPP/3Q2K1 b - - 0 30",
    "8/p4pk1/1p4p1/8/8/1P3BP1/P3bP1P/6K1 w - - 0 35",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "8/8/8/4k3/8/8/3KP3/8 b - - 0 1",
    "8/8/1k6/8/8/8/P7/K7 w - - 0 1",
    "8/8/8/8/3k4/8/3PK3/8 w - - 0 1",
    "8/6k1/8/5P2/8/6K1/8/8 w - - 0 1",
    // Mates
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "2r3k1/5ppp/8/8/8/8/5PPP/1Q4K1 w - - 0 1",
    "6rk/6pp/8/6N1/8/8/8/6KQ w - - 0 1",
    "k7/8/1K6/8/8/8/8/7R w - - 0 1",
    "7k/8/5K2/8/8/8/8/6Q1 w - - 0 1",
    "7k/8/6K1/8/8/8/8/1Q6 w - - 0 1",
};
// Derived from the array's size, so a position added to the list is counted with no other change.
const int SEARCH_BENCH_POSITION_COUNT =
    int(sizeof(SEARCH_BENCH_POSITIONS) / sizeof(SEARCH_BENCH_POSITIONS[0]));

bool SearchFenToDepth(Search& search, const std::string& fen, int depth) {
  UserBoard game;
  try {
    game.SetFen(fen);
  } catch (const UserBoard::user_exception&) {
    return false;
  }
  ResetToFreshSearchState();
  SilentDriver driver;
  SearchRequest request;
  request.type = SEARCH_NORMAL;
  // With a depth limit of d the iterations run from 1 to d: for 7 the iteration bound is 8.
  request.max_depth = depth;
  // Returns only after the driver's end-of-search handler has returned, so the counters and timers
  // read afterwards are final.
  search.Start(request, game, driver);
  return true;
}

SearchBenchResult RunSearchBench() {
  SearchBenchResult result;
  Search search;
  for (int i = 0; i < SEARCH_BENCH_POSITION_COUNT; ++i) {
    // The tree outlives each search, so its evaluation count is zeroed here, while node_count is
    // zeroed by the search's own reset.
    search.Tree().evaluation_count = 0;
    SearchFenToDepth(search, SEARCH_BENCH_POSITIONS[i], SEARCH_BENCH_DEPTH);
    result.nodes += search.node_count;
    result.evaluations += search.Tree().evaluation_count;
    // Search time only: the tables are cleared before each position.
    const TimeStamp& a = search.start_timer.start;
    const TimeStamp& b = search.end_timer.start;
    // The microsecond difference may be negative and is balanced by the seconds: from 2 s 900000
    // microseconds to 3 s 100000 microseconds gives 1000000 - 800000 = 200000.
    result.microseconds += (b.seconds - a.seconds) * 1000000 + (b.microseconds - a.microseconds);
  }
  return result;
}
