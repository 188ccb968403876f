// The board's diagram and FEN text, as the game sets positions up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/board.h"
#include "game/user_board.h"
#include "game_test_helpers.h"

namespace {

// Border printed above each rank and once more below the last.
const char* const FRAME = "    +---+---+---+---+---+---+---+---+\n";

TEST(BoardText, StartPositionDiagramWithState) {
  const UserBoard game;
  std::string expected;
  // Rank 8 comes first; White's pieces carry a star, and Black's show as capital letters without
  // one.
  const char* ranks[] = {
      "  8 | R | N | B | Q | K | B | N | R |\n", "  7 | P | P | P | P | P | P | P | P |\n",
      "  6 |   |   |   |   |   |   |   |   |\n", "  5 |   |   |   |   |   |   |   |   |\n",
      "  4 |   |   |   |   |   |   |   |   |\n", "  3 |   |   |   |   |   |   |   |   |\n",
      "  2 | *P| *P| *P| *P| *P| *P| *P| *P|\n", "  1 | *R| *N| *B| *Q| *K| *B| *N| *R|\n",
  };
  for (const char* rank : ranks) expected += std::string(FRAME) + rank;
  expected += FRAME;
  expected += "      a   b   c   d   e   f   g   h\n";
  const std::string diagram = expected;
  // The two state lines follow the diagram only when Display is passed true.
  expected += "castle possibilities: KQkq\n";
  expected += "side on move: white; en-passant square: none\n";

  // Output is compared as one string, so spacing and line ends must match exactly.
  CoutCapture with_state;
  game.Display(true);
  EXPECT_EQ(with_state.Text(), expected);
}

TEST(BoardText, DiagramStateLinesAfterMoves) {
  UserBoard game;
  PlayCoordinates(game, {"e2e4"});
  CoutCapture capture;
  game.current.board.Print(true);
  const std::string text = capture.Text();
  // The pawn from e2e4 sits in the fifth column of rank 4, and the double step leaves e3 as the
  // en-passant square.
  EXPECT_NE(text.find("  4 |   |   |   |   | *P|   |   |   |\n"), std::string::npos) << text;
  EXPECT_NE(text.find("side on move: black; en-passant square: e3\n"), std::string::npos) << text;

  const UserBoard bare = GameFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  CoutCapture plain;
  bare.current.board.Print(false);
  const std::string lines = plain.Text();
  EXPECT_EQ(lines.find("castle"), std::string::npos);
  // Without state lines the text is 9 frame lines, 8 rank lines and the file letters: 18 line
  // ends.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 18);
}

TEST(BoardText, BoardToFenGoesThroughTheGame) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
      "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1",
  };
  // Each text goes to a board and back unchanged, move number 1 included.
  for (const char* fen : fens) EXPECT_EQ(BoardToFen(BoardFromFen(fen)), fen);
  // The half-move clock comes with the board; the move number restarts at 1.
  EXPECT_EQ(BoardToFen(BoardFromFen("4k3/8/8/8/8/8/8/4K2R w K - 17 40")), "4k3/8/8/8/8/8/8/4K2R w K - 17 1");
}

}  // namespace
