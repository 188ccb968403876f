// Perft: leaf count of the legal move tree, a developer instrument for the
// move generator and make/unmake. The counts come from the core's perft, the
// one the tests check, and the timed workload checks them too.
#include "core/perft.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "bench.h"
#include "core/board.h"
#include "game/move_text.h"

namespace {

struct PerftResult {
  uint64_t nodes;
  long long ms;
  double nps;
};

PerftResult TimedPerft(Board& board, int depth) {
  const auto start = std::chrono::steady_clock::now();
  const uint64_t nodes = Perft(board, depth);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const long long us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  return {nodes, us / 1000, us > 0 ? double(nodes) * 1e6 / double(us) : 0.0};
}

// Reads "FEN DEPTH" (the FEN may be given as one or several words); false,
// with a message, for a wrong count, depth or position.
bool ReadPerftArgs(const char* command, const OrvexBench::Args& args, Board& board, int& depth) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: %s FEN DEPTH\n", command);
    return false;
  }
  std::string fen;
  for (size_t i = 0; i + 1 < args.size(); ++i) fen += (i ? " " : "") + args[i];
  try {
    depth = std::stoi(args.back());
  } catch (...) {
    depth = -1;
  }
  // Deeper walks would overflow the board's ply history.
  if (depth < 0 || depth > 60) {
    std::fprintf(stderr, "invalid depth: %s\n", args.back().c_str());
    return false;
  }
  if (!OrvexBench::BoardFromFen(fen, board)) {
    std::fprintf(stderr, "invalid position: %s\n", fen.c_str());
    return false;
  }
  return true;
}

// orvex_bench perft FEN DEPTH
int PerftCommand(const OrvexBench::Args& args) {
  Board board;
  int depth = 0;
  if (!ReadPerftArgs("perft", args, board, depth)) return 2;
  const PerftResult r = TimedPerft(board, depth);
  std::printf("nodes %llu\ntime_ms %lld\nnps %.0f\n", static_cast<unsigned long long>(r.nodes), r.ms, r.nps);
  return 0;
}

// orvex_bench divide FEN DEPTH: the leaves below each root move, then the sum.
int DivideCommand(const OrvexBench::Args& args) {
  Board board;
  int depth = 0;
  if (!ReadPerftArgs("divide", args, board, depth)) return 2;
  if (depth < 1) {
    std::fprintf(stderr, "divide needs a depth of 1 or more\n");
    return 2;
  }
  PerftDivision division;
  PerftDivide(board, depth, division);
  std::string text;
  for (int i = 0; i < division.count; ++i) {
    MoveToCoordinateText(board, division.root_moves[i].move, text);
    std::printf("%s %llu\n", text.c_str(), static_cast<unsigned long long>(division.root_moves[i].nodes));
  }
  std::printf("nodes %llu\n", static_cast<unsigned long long>(division.total));
  return 0;
}

// Timed walks of known counts: a count that moved is a fault, not a speed.
void PerftWorkload() {
  struct Case {
    const char* name;
    const char* fen;
    int depth;
    uint64_t nodes;
  };
  static const Case cases[] = {
      {"perft_startpos_nps", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
      {"perft_kiwipete_nps", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4,
       4085603},
      {"perft_endgame_nps", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
  };
  for (const Case& c : cases) {
    Board board;
    if (!OrvexBench::BoardFromFen(c.fen, board)) {
      OrvexBench::Failure(std::string(c.name) + ": position refused");
      continue;
    }
    const PerftResult r = TimedPerft(board, c.depth);
    if (r.nodes != c.nodes)
      OrvexBench::Failure(std::string(c.name) + ": " + std::to_string(r.nodes) + " nodes, expected " +
                          std::to_string(c.nodes));
    OrvexBench::Figure(c.name, r.nps);
  }
}

const OrvexBench::Registrar perft_command("perft", PerftCommand);
const OrvexBench::Registrar divide_command("divide", DivideCommand);
const OrvexBench::Registrar perft_workload("perft", PerftWorkload);

}  // namespace
