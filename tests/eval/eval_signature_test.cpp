// Evaluation signature: the exact static scores of a fixed set of positions
// (a few bases and every position one legal move away) folded into one
// number. Any change that moves it changes what the engine thinks of a
// position and must say so; a mismatch prints each base's own figure.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/board.h"
#include "core/core_test_util.h"
#include "core/hash.h"
#include "core/move_generator.h"
#include "eval/evaluator.h"
#include "eval/position_type.h"

namespace {

const char* const SIGNATURE_BASES[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 b - - 0 10",
    "1k1r3r/pp2qpp1/2p1bn1p/4p3/4P3/2N1BQ1P/PPP2PP1/2KR3R w - - 0 16",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPPQ2PP/2KR3R b - - 0 13",
    "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 w - - 0 40",
    "6k1/5ppp/8/8/8/8/1q3PPP/3Q2K1 b - - 0 30",
    "8/3b4/4k3/4p3/4P3/3BK3/8/8 w - - 0 45",
    "8/4n3/3k4/8/3K4/4N3/3P4/8 w - - 0 50",
    "8/8/4k3/8/2p5/8/1P3K2/8 w - - 0 50",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/4k3/8/8/8/KBN5 w - - 0 1",
    "4k3/8/8/8/8/8/4P3/4KR2 w - - 0 1",
};

// FNV-1a over the scores and types, in a fixed order.
struct Signature {
  uint64_t hash = 1469598103934665603ull;
  void Add(int value) {
    for (int i = 0; i < 4; ++i) {
      hash ^= static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
      hash *= 1099511628211ull;
    }
  }
};

void AddPosition(Signature& signature, Evaluator& evaluator, const Board& board) {
  const int type = ClassifyPositionType(board, POSITION_TYPE_NONE);
  signature.Add(type);
  signature.Add(evaluator.ExactScore(board, type));
}

uint64_t BaseSignature(const char* fen) {
  evaluation_hash_table.Clear();
  pawn_hash_table.Clear();
  Board board;
  EXPECT_TRUE(core_test::SetFen(board, fen)) << fen;
  Evaluator evaluator;
  Signature signature;
  AddPosition(signature, evaluator, board);
  Move moves[MAX_MOVES];
  Move* end = GenerateMoves(moves, board, GEN_ALL);
  for (Move* m = moves; m != end; ++m) {
    board.MakeMove(*m);
    AddPosition(signature, evaluator, board);
    board.UnmakeMove(*m);
  }
  return signature.hash;
}

TEST(EvaluationSignature, FixedPositionSetKeepsItsScores) {
  Signature total;
  std::string per_base;
  for (const char* fen : SIGNATURE_BASES) {
    const uint64_t base = BaseSignature(fen);
    total.Add(static_cast<int>(base));
    total.Add(static_cast<int>(base >> 32));
    per_base += std::to_string(base) + "  " + fen + "\n";
  }
  EXPECT_EQ(total.hash, 8036262764939298678ull) << "per base position:\n" << per_base;
}

}  // namespace
