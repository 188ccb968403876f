// The generator's exact output pinned down: the search's node counts depend
// on the order of the moves and on their check bits, so a faster generator
// must write the very same words in the very same order for every kind mask.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/board.h"
#include "core/core_test_util.h"
#include "core/move_generator.h"

namespace {

// Every mask the engine asks for, and each kind on its own.
constexpr unsigned KIND_MASKS[] = {GEN_ALL, 0x0e, 0x11, 0x51, 0x1f, 0x5f, 0x01, 0x02, 0x04,
                                   0x08,    0x10, 0x20, 0x40, 0x80, 0x7f, 0x00, 0x17, 0x3e};

struct Signature {
  uint64_t hash = 0xcbf29ce484222325ULL;
  uint64_t words = 0;

  void Add(uint64_t value) {
    for (int i = 0; i < 8; ++i) {
      hash ^= (value >> (8 * i)) & 0xff;
      hash *= 0x100000001b3ULL;
    }
  }
};

// Hashes the list of every mask at every node of the tree; the lists are
// separated by their lengths.
void Walk(Board& board, int depth, Signature& signature) {
  Move buffer[MAX_MOVES];
  for (unsigned kinds : KIND_MASKS) {
    const Move* end = GenerateMoves(buffer, board, kinds);
    signature.Add(uint64_t(end - buffer));
    for (const Move* m = buffer; m != end; ++m) signature.Add(*m);
    signature.words += uint64_t(end - buffer);
  }
  if (depth == 0) return;
  Move moves[MAX_MOVES];
  const Move* end = GenerateMoves(moves, board, GEN_ALL);
  for (const Move* m = moves; m != end; ++m) {
    board.MakeMove(*m);
    Walk(board, depth - 1, signature);
    board.UnmakeMove(*m);
  }
}

TEST(MoveOrder, GeneratedWordsKeepTheirOrder) {
  const std::pair<const char*, int> cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
      {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 2},
      {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 2},
      {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4},
      {"8/8/8/K2Pp2r/8/8/8/7k w - e6 0 1", 4},
      {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 4},
      {"4r2k/8/8/3p4/4K3/2n5/8/8 w - - 0 1", 3},
      {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 2},
  };
  Signature signature;
  for (const auto& [fen, depth] : cases) {
    Board board;
    ASSERT_TRUE(core_test::SetFen(board, fen)) << fen;
    Walk(board, depth, signature);
  }
  EXPECT_EQ(signature.words, 5289333u);
  EXPECT_EQ(signature.hash, 14242810123416655962ULL);
}

}  // namespace
