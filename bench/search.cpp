// `search FEN DEPTH`: one fixed-depth search from a fresh state, with its
// best move, score, line and speed; and the fixed search workload whose node
// count is the engine's behaviour signature.
#include "search/search.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench.h"
#include "core/board.h"
#include "game/move_text.h"
#include "search/search_bench.h"
#include "search/search_tree.h"
#include "search/time_manager.h"

namespace {

int SearchCommand(const OrvexBench::Args& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: orvex_bench search FEN DEPTH\n");
    return 1;
  }
  // std::atoi gives 0 for a non-numeric last argument, which the depth check below then rejects.
  const int depth = std::atoi(args.back().c_str());
  // Every argument except the last forms the FEN, so a FEN split into words is reassembled.
  const std::string fen = OrvexBench::JoinArgs(OrvexBench::Args(args.begin(), args.end() - 1));
  if (depth < 1) {
    std::fprintf(stderr, "search: DEPTH must be at least 1\n");
    return 1;
  }
  Search search;
  if (!SearchFenToDepth(search, fen, depth)) {
    std::fprintf(stderr, "search: the position is refused: %s\n", fen.c_str());
    return 1;
  }
  // The position is copied so that playing out the principal variation below leaves the search's
  // game unchanged.
  Board board = search.game.current.board;
  std::string text;
  // A best_move of 0 means the search produced no move, and "none" is printed instead.
  if (search.best_move != 0) MoveToCoordinateText(board, search.best_move, text);
  const int64_t ms = search.start_timer.MillisecondsUntil(search.end_timer);
  std::printf("bestmove %s\n", search.best_move != 0 ? text.c_str() : "none");
  std::printf("score %d\n", search.best_score);
  std::printf("depth %d\n", int(search.iteration_depth));
  std::printf("nodes %llu\n", static_cast<unsigned long long>(search.node_count));
  std::printf("time_ms %lld\n", static_cast<long long>(ms));
  // Milliseconds are clamped to at least 1 to avoid dividing by zero. For example, 500000 nodes in
  // 250 ms gives 2000000 nps.
  std::printf("nps %llu\n",
              static_cast<unsigned long long>(search.node_count * 1000 / uint64_t(ms > 0 ? ms : 1)));
  std::string line = "pv";
  for (const MoveWithText& m : search.principal_variation) {
    // The history is rebased before the ply reaches MAX_BOARD_PLY, so a long variation can still
    // be played out on the board.
    if (board.ply + 1 >= MAX_BOARD_PLY) board.RebaseHistory();
    std::string coordinate;
    // The text is taken before MakeMove because it is computed from the position in which the move
    // is played.
    MoveToCoordinateText(board, m.move, coordinate);
    line += ' ' + coordinate;
    board.MakeMove(m.move);
  }
  std::printf("%s\n", line.c_str());
  return 0;
}

void SearchWorkload() {
  const SearchBenchResult result = RunSearchBench();
  OrvexBench::Figure("bench_nodes", static_cast<long long>(result.nodes));
  const long long us = result.microseconds > 0 ? result.microseconds : 1;
  // Microseconds are clamped to at least 1. For example, 3000000 nodes in 1500000 us gives 2000000
  // nps.
  OrvexBench::Figure("search_nps", static_cast<long long>(result.nodes * 1000000 / us));
  // The average number of evaluations per search node, or 0.0 when the run counted no nodes.
  OrvexBench::Figure("search_evaluations_per_node",
                     result.nodes > 0 ? double(result.evaluations) / double(result.nodes) : 0.0);
}

const OrvexBench::Registrar search_command("search", SearchCommand);
const OrvexBench::Registrar search_workload("search", SearchWorkload);

}  // namespace
