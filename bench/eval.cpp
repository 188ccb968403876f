// `eval FEN`: the exact static score and position type of one position, and
// a fixed workload of bound tests with the hit rates of the evaluation's two
// hash tables and the share of lazy answers.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include "core/board.h"
#include "core/hash.h"
#include "core/move_generator.h"
#include "eval/evaluator.h"
#include "eval/position_type.h"

namespace {

// Returns 1 with the usage line both for no arguments (empty text) and for a FEN the board
// refuses.
int EvalCommand(const OrvexBench::Args& args) {
  const std::string fen = OrvexBench::JoinArgs(args);
  Board board;
  if (fen.empty() || !OrvexBench::BoardFromFen(fen, board)) {
    std::fprintf(stderr, "usage: orvex_bench eval FEN (a position the board accepts)\n");
    return 1;
  }
  // The position type is classified here and passed to ExactScore, so the printed type is the one
  // the score was computed with.
  const int type = ClassifyPositionType(board, POSITION_TYPE_NONE);
  Evaluator evaluator;
  std::printf("score %d\ntype %d\n", evaluator.ExactScore(board, type), type);
  return 0;
}

const char* const WORKLOAD_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 b - - 0 10",
    "2r2rk1/1b2qppp/p3pn2/1p6/3P4/P1NB1N2/1P2QPPP/2RR2K1 w - - 0 18",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40",
    "8/8/4k3/8/2p5/8/1P3K2/8 w - - 0 50",
    "6k1/5ppp/8/8/8/8/1q3PPP/3Q2K1 b - - 0 30",
    "8/3b4/4k3/4p3/4P3/3BK3/8/8 w - - 0 45",
    "8/4n3/3k4/8/3K4/4N3/3P4/8 w - - 0 50",
    "3r2k1/5ppp/8/8/8/8/5PPP/1B4K1 w - - 0 35",
};

// Eleven bounds, symmetric about 0; every workload board is tested against each of them, in this
// order.
constexpr int BOUNDS[] = {-600, -250, -100, -40, -10, 0, 10, 40, 100, 250, 600};

// The fixed positions and every position one legal move away from them.
std::vector<Board> WorkloadBoards() {
  std::vector<Board> boards;
  for (const char* fen : WORKLOAD_POSITIONS) {
    Board board;
    if (!OrvexBench::BoardFromFen(fen, board)) continue;
    boards.push_back(board);
    Move moves[MAX_MOVES];
    // Each child is a copy of its parent with one generated move made, and it follows its parent
    // in the vector. The workload therefore covers the 12 fixed positions plus the children of
    // each.
    Move* end = GenerateMoves(moves, board, GEN_ALL);
    for (Move* m = moves; m != end; ++m) {
      Board child = board;
      child.MakeMove(*m);
      child.RebaseHistory();
      boards.push_back(child);
    }
  }
  return boards;
}

// Bound tests over the positions as a search would ask them: several bounds
// per position, the evaluation hash emptied between rounds, the pawn hash
// kept.
void EvalWorkload() {
  const std::vector<Board> boards = WorkloadBoards();
  std::vector<int> types;
  for (const Board& board : boards) types.push_back(ClassifyPositionType(board, POSITION_TYPE_NONE));
  long long tests = 0, past_cache = 0, evaluation_hits = 0, pawn_hits = 0, lazy = 0;
  Evaluator evaluator;
  // The pawn hash is cleared once, before timing, so every pawn hash hit measured below comes from
  // an earlier evaluation in this same workload.
  pawn_hash_table.Clear();
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < 10; ++round) {
    // Each round starts with a cold evaluation hash; within the round, later bounds of the same
    // board can hit entries left by earlier ones.
    evaluation_hash_table.Clear();
    for (size_t i = 0; i < boards.size(); ++i) {
      const Board& board = boards[i];
      for (int bound : BOUNDS) {
        ++tests;
        // Pawnless positions count as tests, and so lower the hit percentage, but never enter
        // past_cache, pawn_hits or lazy.
        if (types[i] == POSITION_PAWNLESS) {
          evaluator.Evaluate(board, bound, types[i]);
          continue;
        }
        // A nonzero probe for this key and bound counts as an evaluation hash hit; the board is
        // still evaluated so the timing includes the hit path.
        if (evaluation_hash_table.Probe(board.Key(), bound) != 0) {
          ++evaluation_hits;
          evaluator.Evaluate(board, bound, types[i]);
          continue;
        }
        // past_cache counts the tests that missed the evaluation hash; it is the denominator of
        // both the pawn hash and the lazy exit percentages.
        ++past_cache;
        evaluator.Evaluate(board, bound, types[i]);
        if (evaluator.restored_from_pawn_hash) ++pawn_hits;
        // A probe that still misses right after the evaluation is counted as a lazy answer for
        // this bound.
        if (evaluation_hash_table.Probe(board.Key(), bound) == 0) ++lazy;
      }
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Full evaluations alone: a bound at the exact score allows no lazy exit.
  std::vector<int> exact;
  // The exact scores are computed before the timer starts, so only the Evaluate calls are timed.
  for (size_t i = 0; i < boards.size(); ++i) exact.push_back(evaluator.ExactScore(boards[i], types[i]));
  long long full = 0;
  const auto full_start = std::chrono::steady_clock::now();
  for (int round = 0; round < 10; ++round) {
    for (size_t i = 0; i < boards.size(); ++i) {
      evaluation_hash_table.Clear();
      evaluator.Evaluate(boards[i], exact[i], types[i]);
      ++full;
    }
  }
  const double full_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - full_start).count();

  using OrvexBench::Figure;
  // Every rate and percentage falls back to 0.0 when its denominator is zero. For example, 220
  // evaluation hash hits in 1100 tests print as 20.0.
  Figure("eval_full_evaluations_per_second", full_seconds > 0 ? full / full_seconds : 0.0);
  Figure("eval_bound_tests_per_second", seconds > 0 ? tests / seconds : 0.0);
  Figure("eval_hash_hit_percent", tests ? 100.0 * evaluation_hits / tests : 0.0);
  Figure("eval_pawn_hash_hit_percent", past_cache ? 100.0 * pawn_hits / past_cache : 0.0);
  Figure("eval_lazy_exit_percent", past_cache ? 100.0 * lazy / past_cache : 0.0);
}

// The command and the workload share the name "eval" without clashing, because commands and
// workloads are kept in separate maps.
const OrvexBench::Registrar eval_command("eval", EvalCommand);
const OrvexBench::Registrar eval_workload("eval", EvalWorkload);

}  // namespace
