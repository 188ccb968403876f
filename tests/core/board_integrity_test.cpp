// The board's self-check must see a fault in any one field that make and
// unmake keep incrementally, and name that field.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/board.h"
#include "core/core_test_util.h"
#include "core/move_generator.h"

namespace {

constexpr int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

struct Corruption {
  const char* what;
  const char* field;  // what ScratchMismatch names
  std::function<void(Board&)> apply;
};

// Each changes one thing on a board whose d4, e5 and a6 are empty.
const Corruption CORRUPTIONS[] = {
    {"a1-h8 occupancy bit", "a1-h8 occupancy",
     [](Board& b) { b.occupied_a1h8 ^= SquareBit(ROTATED_A1H8_INDEX[Sq("d4")]); }},
    {"file occupancy bit", "file occupancy",
     [](Board& b) { b.occupied_files ^= SquareBit(ROTATED_FILE_INDEX[Sq("d4")]); }},
    {"h1-a8 occupancy bit", "h1-a8 occupancy",
     [](Board& b) { b.occupied_h1a8 ^= SquareBit(ROTATED_H1A8_INDEX[Sq("d4")]); }},
    {"plain occupancy bit", "occupied", [](Board& b) { b.occupied ^= SquareBit(Sq("e5")); }},
    {"pawn key", "pawn key", [](Board& b) { b.State().pawn_key ^= 1; }},
    {"position key", "position key", [](Board& b) { b.current_key[b.ply] ^= 1ull << 40; }},
    {"material units", "material units", [](Board& b) { b.material_units += 3; }},
    {"material balance", "material", [](Board& b) { b.State().material += 100; }},
    {"white knight bit", "knights", [](Board& b) { b.pieces[WHITE].knights ^= SquareBit(Sq("d4")); }},
    {"black pawn bit", "pawns", [](Board& b) { b.pieces[BLACK].pawns ^= SquareBit(Sq("a6")); }},
    {"black queen bit", "queens", [](Board& b) { b.pieces[BLACK].queens ^= SquareBit(Sq("e5")); }},
    {"white all-men bit", "all men", [](Board& b) { b.pieces[WHITE].all ^= SquareBit(Sq("d4")); }},
    {"king square", "king square", [](Board& b) { b.pieces[BLACK].king_square ^= 1; }},
    {"minor units", "minor units", [](Board& b) { b.pieces[WHITE].minor_units -= 3; }},
    {"major units", "major units", [](Board& b) { b.pieces[BLACK].major_units += 1; }},
    // A man on the squares that no set knows of.
    {"square without sets", "knights", [](Board& b) { b.squares[Sq("d4")] = KNIGHT; }},
    {"second king", "king count", [](Board& b) { b.squares[Sq("a6")] = -KING; }},
};

// Positions with either side to move, reached by moves, so the kept state
// is the incremental one.
Board PositionAfterMoves(const char* fen, int moves_to_play) {
  Board board;
  EXPECT_TRUE(core_test::SetFen(board, fen)) << fen;
  for (int i = 0; i < moves_to_play; ++i) {
    Move moves[MAX_MOVES];
    Move* end = GenerateMoves(moves, board, GEN_ALL);
    // A quiet move away from d4, e5 and a6 keeps those squares empty.
    for (Move* m = moves; m != end; ++m) {
      const int to = MoveTo(*m);
      if (MoveCaptured(*m) == 0 && to != Sq("d4") && to != Sq("e5") && to != Sq("a6")) {
        board.MakeMove(*m);
        break;
      }
    }
  }
  return board;
}

TEST(BoardIntegrity, EverySingleFieldCorruptionIsFoundAndNamed) {
  const Board bases[] = {
      PositionAfterMoves("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3),
      PositionAfterMoves("r3k2r/p1ppqpb1/1n2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1", 2),
  };
  for (const Board& base : bases) {
    ASSERT_TRUE(base.MatchesScratch()) << base.ScratchMismatch();
    for (const Corruption& c : CORRUPTIONS) {
      Board board = base;
      c.apply(board);
      EXPECT_FALSE(board.MatchesScratch()) << c.what;
      const char* found = board.ScratchMismatch();
      EXPECT_EQ(std::string(found ? found : "nothing"), c.field) << c.what;
    }
  }
}

// Builds with debug checks stop at the first move after a corruption; the
// sanitizer build is one of them, so every game its tests play is checked.
TEST(BoardIntegrityDeathTest, DebugBuildsStopAtTheNextMove) {
#if ORVEX_DEBUG_CHECKS
  Board board = PositionAfterMoves("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0);
  Move moves[MAX_MOVES];
  GenerateMoves(moves, board, GEN_ALL);
  const Move first = moves[0];
  board.MakeMove(first);
  board.UnmakeMove(first);
  board.MakeNullMove();
  board.pieces[BLACK].knights ^= SquareBit(Sq("d4"));
  EXPECT_DEATH(board.MakeNullMove(), "");
  EXPECT_DEATH(board.MakeMove(first), "");
#else
  GTEST_SKIP() << "built without ORVEX_DEBUG_CHECKS";
#endif
}

}  // namespace
