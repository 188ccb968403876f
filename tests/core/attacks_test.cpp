/*
 * Checks the core's attack queries against hand-built positions. Each test parses a FEN into a
 * Board through the shared test helper and names squares by algebraic strings. It then compares
 * the query's bitboard or flag with the expected set. Most cases pair a position with a slight
 * variant, such as a pawn removed or the side to move changed, so one expectation isolates one
 * rule of the query.
 */
#include "core/attacks.h"

#include <gtest/gtest.h>

#include "core/board.h"
#include "core/core_test_util.h"

namespace {

// Maps an algebraic name to a square index with a1 as 0, files first: "e4" gives 4 + 8 * 3 = 28.
// Only two characters are read, with no range check.
constexpr int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// An empty list gives 0; a repeated name sets its bit once.
Bitboard Set(std::initializer_list<const char*> names) {
  Bitboard b = 0;
  for (const char* n : names) b |= SquareBit(Sq(n));
  return b;
}

Board FromFen(const char* fen) {
  Board board;
  // A FEN the helper rejects is reported as a failure with the FEN shown, but the board is still
  // returned and the test goes on.
  EXPECT_TRUE(core_test::SetFen(board, fen)) << fen;
  return board;
}

TEST(Attacks, AttackersOf) {
  const Board board = FromFen("7k/8/5n2/5p2/8/3PP3/8/K3R3 w - - 0 1");
  // Attackers of both colours count: the white pawn on d3, the black pawn on f5 and the knight on
  // f6, while the pawn on e3 blocks the rook on e1.
  EXPECT_EQ(AttackersOf(Sq("e4"), board), Set({"d3", "f5", "f6"}));
  const Board open = FromFen("7k/8/5n2/5p2/8/3P4/8/K3R3 w - - 0 1");
  EXPECT_EQ(AttackersOf(Sq("e4"), open), Set({"d3", "f5", "f6", "e1"}));
}

TEST(Attacks, IsAttackedByPiecesIgnoresPawns) {
  const Board board = FromFen("7k/8/8/8/8/8/3p4/4K3 w - - 0 1");
  // The black pawn on d2 does attack e1 but is left out; the rook on e8 reaches e1 down the file
  // and never d1.
  EXPECT_FALSE(IsAttackedByPieces(Sq("e1"), board, board.pieces[BLACK]));
  const Board rook = FromFen("4r2k/8/8/8/8/8/8/K7 w - - 0 1");
  EXPECT_TRUE(IsAttackedByPieces(Sq("e1"), rook, rook.pieces[BLACK]));
  EXPECT_FALSE(IsAttackedByPieces(Sq("d1"), rook, rook.pieces[BLACK]));
}

TEST(Attacks, XrayAttackers) {
  const Board board = FromFen("4q2k/8/8/8/8/4R3/8/4K3 w - - 0 1");
  // The rook on e3 is the first piece north of e1, and the queen on e8 the first north of e3; an
  // empty ray gives 0, and so do direction 0 and 9.
  EXPECT_EQ(XrayAttackers(Sq("e1"), DIR_NORTH, board), Set({"e3"}));
  EXPECT_EQ(XrayAttackers(Sq("e3"), DIR_NORTH, board), Set({"e8"}));
  EXPECT_EQ(XrayAttackers(Sq("e1"), DIR_NORTH_WEST, board), 0u);
  EXPECT_EQ(XrayAttackers(Sq("e1"), 0, board), 0u);
  EXPECT_EQ(XrayAttackers(Sq("e1"), 9, board), 0u);
}

TEST(Attacks, PinnedPieces) {
  // Every square in the last mask leaves the lines unrestricted; the final check passes 0 and
  // finds no pin even where the rook pins the knight.
  const Bitboard all = ~Bitboard{0};
  struct {
    const char* fen;
    Bitboard pinned;
  } cases[] = {
      {"4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", Set({"e2"})},
      {"4b2k/8/8/8/8/8/4N3/4K3 w - - 0 1", 0},
      {"4n2k/8/8/8/8/8/4N3/4K3 w - - 0 1", 0},
      {"7k/8/8/b7/8/8/3N4/4K3 w - - 0 1", Set({"d2"})},
  };
  // The rook on the file and the bishop on the a5-e1 diagonal pin a knight; a bishop or knight on
  // e8 pins nothing, as neither moves along the e-file.
  for (const auto& c : cases) {
    const Board board = FromFen(c.fen);
    const int k = board.pieces[WHITE].king_square;
    EXPECT_EQ(PinnedPiecesOnLines(k, board, board.pieces[WHITE].all, board.pieces[BLACK], all), c.pinned)
        << c.fen;
  }
  const Board board = FromFen(cases[0].fen);
  EXPECT_EQ(PinnedPiecesOnLines(Sq("e1"), board, board.pieces[WHITE].all, board.pieces[BLACK], 0), 0u);
}

TEST(Attacks, QueenAttackedByLesserPiece) {
  EXPECT_TRUE(IsQueenAttackedByLesserPiece(FromFen("7k/8/8/4p3/3Q4/8/8/K7 w - - 0 1")));
  EXPECT_FALSE(IsQueenAttackedByLesserPiece(FromFen("3q2k1/8/8/8/3Q4/8/8/K7 w - - 0 1")));
  EXPECT_FALSE(IsQueenAttackedByLesserPiece(FromFen("7k/8/8/4q3/3P4/8/8/K7 w - - 0 1")));
  // Only the side to move's queen counts: the black queen under the d4 pawn matters with black to
  // move. A queen attacked only by a queen, or no queen at all, gives false.
  EXPECT_TRUE(IsQueenAttackedByLesserPiece(FromFen("7k/8/8/4q3/3P4/8/8/K7 b - - 0 1")));
  EXPECT_FALSE(IsQueenAttackedByLesserPiece(FromFen("7k/8/8/8/8/8/8/K7 w - - 0 1")));
}

TEST(Attacks, KingRegions) {
  // Far apart on an empty board: squares at equal distance go to the side to move.
  Bitboard white, black;
  const Board board = FromFen("7k/8/8/8/8/8/8/K7 w - - 0 1");
  // The second and third arguments are white's and black's pawns given to the regions, 0 here for
  // none.
  FillKingRegions(board, 0, 0, white, black);
  EXPECT_TRUE(white & SquareBit(Sq("a1")));
  EXPECT_TRUE(black & SquareBit(Sq("h8")));
  EXPECT_EQ(white & black, 0u);
  EXPECT_TRUE(white & SquareBit(Sq("h1")));  // seven steps from each king
  EXPECT_FALSE(black & SquareBit(Sq("h1")));

  // A king whose every neighbour is forbidden keeps its own square.
  const Board boxed = FromFen("k7/Pp6/1P6/8/8/8/8/7K b - - 0 1");
  // The a7 pawn is guarded by b6, b8 is hit by that pawn and b7 holds black's own pawn.
  FillKingRegions(boxed, 0, 0, white, black);
  EXPECT_EQ(black, SquareBit(Sq("a8")));
  EXPECT_TRUE(white & SquareBit(Sq("h1")));

  // A passer given to the regions confines the defending king to the pawn's
  // square: a king outside it keeps only its own square, for either colour.
  const Board race = FromFen("7k/8/8/P7/8/8/8/K7 w - - 0 1");
  FillKingRegions(race, 0, 0, white, black);
  EXPECT_NE(black, SquareBit(Sq("h8")));
  FillKingRegions(race, SquareBit(Sq("a5")), 0, white, black);
  EXPECT_EQ(black, SquareBit(Sq("h8")));
  // a1 and h8 are both four steps from e4, so the equal-distance rule gives e4 to white, the side
  // to move.
  EXPECT_TRUE(white & SquareBit(Sq("e4")));
  const Board black_race = FromFen("7k/8/8/8/7p/8/8/K7 b - - 0 1");
  FillKingRegions(black_race, 0, SquareBit(Sq("h4")), white, black);
  // With black to move, h4 needs three moves to promote and the king on a1 is seven steps from h1.
  EXPECT_EQ(white, SquareBit(Sq("a1")));
  // A king inside the square is not confined.
  const Board inside = FromFen("2k5/8/8/P7/8/8/8/K7 w - - 0 1");
  FillKingRegions(inside, SquareBit(Sq("a5")), 0, white, black);
  EXPECT_NE(black, SquareBit(Sq("c8")));
}

TEST(Attacks, KingDistanceToSet) {
  EXPECT_EQ(KingDistanceToSet(Sq("a1"), Set({"h8"})), 7);
  EXPECT_EQ(KingDistanceToSet(Sq("a1"), Set({"b2"})), 1);
  // A set holding the king's own square gives 2, not 0, while the neighbouring b2 gives 1.
  EXPECT_EQ(KingDistanceToSet(Sq("a1"), Set({"a1"})), 2);
  // The step from h4 is clipped at the board's edge: no square wraps to the g-file's other side or
  // to the a-file.
  EXPECT_EQ(KingStep(Set({"h4"})), Set({"g3", "h3", "g4", "h4", "g5", "h5"}));
}

}  // namespace
