// Perft: leaf count of the legal move tree, a developer instrument for the
// move generator and make/unmake.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "bench.h"
#include "core/board.h"
#include "core/move_generator.h"

namespace {

uint64_t Perft(Board& board, int depth) {
  Move moves[MAX_MOVES];
  Move* end = GenerateMoves(moves, board, GEN_ALL);
  if (depth <= 1) return uint64_t(end - moves);
  uint64_t nodes = 0;
  for (Move* m = moves; m != end; ++m) {
    board.MakeMove(*m);
    nodes += Perft(board, depth - 1);
    board.UnmakeMove(*m);
  }
  return nodes;
}

struct PerftResult {
  uint64_t nodes;
  long long ms;
  double nps;
};

PerftResult TimedPerft(Board& board, int depth) {
  const auto start = std::chrono::steady_clock::now();
  const uint64_t nodes = depth > 0 ? Perft(board, depth) : 1;
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const long long us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  return {nodes, us / 1000, us > 0 ? double(nodes) * 1e6 / double(us) : 0.0};
}

// orvex_bench perft FEN DEPTH (the FEN may be given as one or several words).
int PerftCommand(const OrvexBench::Args& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: perft FEN DEPTH\n");
    return 2;
  }
  std::string fen;
  for (size_t i = 0; i + 1 < args.size(); ++i) fen += (i ? " " : "") + args[i];
  int depth = 0;
  try {
    depth = std::stoi(args.back());
  } catch (...) {
    depth = -1;
  }
  // Deeper walks would overflow the board's ply history.
  if (depth < 0 || depth > 60) {
    std::fprintf(stderr, "invalid depth: %s\n", args.back().c_str());
    return 2;
  }
  Board board;
  if (!OrvexBench::BoardFromFen(fen, board)) {
    std::fprintf(stderr, "invalid position: %s\n", fen.c_str());
    return 2;
  }
  const PerftResult r = TimedPerft(board, depth);
  std::printf("nodes %llu\ntime_ms %lld\nnps %.0f\n", static_cast<unsigned long long>(r.nodes), r.ms, r.nps);
  return 0;
}

void PerftWorkload() {
  struct Case {
    const char* name;
    const char* fen;
    int depth;
  };
  static const Case cases[] = {
      {"perft_startpos_nps", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5},
      {"perft_kiwipete_nps", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4},
      {"perft_endgame_nps", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5},
  };
  for (const Case& c : cases) {
    Board board;
    if (!OrvexBench::BoardFromFen(c.fen, board)) continue;
    OrvexBench::Figure(c.name, TimedPerft(board, c.depth).nps);
  }
}

const OrvexBench::Registrar perft_command("perft", PerftCommand);
const OrvexBench::Registrar perft_workload("perft", PerftWorkload);

}  // namespace
