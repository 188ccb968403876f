// Position editor: lazy validation, castling inference and taking over a
// board unchanged until the first edit.
#include "game/edit_board.h"

#include <gtest/gtest.h>

#include <string>

#include "game/user_board.h"
#include "game_test_helpers.h"

namespace {

TEST(EditBoard, NewEditorHoldsTwoKings) {
  EditBoard editor(WHITE);
  EXPECT_EQ(editor.state, EditBoard::CHANGED);
  EXPECT_TRUE(editor.IsValid());
  EXPECT_EQ(editor.CastlingRights(), 0);
  EXPECT_EQ(editor.GetBoard().side_to_move, WHITE);
  EXPECT_EQ(editor.GetBoard().squares[SquareOf("e1")], KING);
  EXPECT_EQ(editor.GetBoard().squares[SquareOf("e8")], -KING);
}

TEST(EditBoard, ClearedEditorNeedsBothKings) {
  EditBoard editor(WHITE);
  editor.ClearWithSide(BLACK);
  EXPECT_FALSE(editor.IsValid());
  EXPECT_THROW(editor.GetBoard(), EditBoard::invalid_position);
  editor.SetPiece(SquareOf("a1"), KING);
  EXPECT_FALSE(editor.IsValid());
  editor.SetPiece(SquareOf("h8"), -KING);
  EXPECT_TRUE(editor.IsValid());
  EXPECT_EQ(editor.GetBoard().side_to_move, BLACK);
}

TEST(EditBoard, CastlingRightsFollowKingsAndRooks) {
  EditBoard editor(WHITE);
  for (const char* square : {"a1", "h1"}) editor.SetPiece(SquareOf(square), ROOK);
  for (const char* square : {"a8", "h8"}) editor.SetPiece(SquareOf(square), -ROOK);
  EXPECT_TRUE(editor.IsValid());
  EXPECT_EQ(editor.castling_rights, 15);
  EXPECT_EQ(editor.GetBoard().history[0].castling_rights, 15);

  editor.SetPiece(SquareOf("h1"), 0);
  editor.SetPiece(SquareOf("h3"), ROOK);
  EXPECT_EQ(editor.castling_rights, -1);
  EXPECT_EQ(editor.CastlingRights(), 14);
  EXPECT_TRUE(editor.IsValid());

  // Without a king on its square a colour has no rights at all.
  editor.SetPiece(SquareOf("e8"), 0);
  editor.SetPiece(SquareOf("d8"), -KING);
  EXPECT_EQ(editor.CastlingRights(), 2);
}

TEST(EditBoard, ColourSwitchAndUnchangedSquares) {
  EditBoard editor(WHITE);
  ASSERT_TRUE(editor.IsValid());
  editor.colour_switch = true;
  editor.SetPiece(SquareOf("d4"), ROOK);
  EXPECT_EQ(editor.squares[SquareOf("d4")], -ROOK);
  EXPECT_TRUE(editor.IsValid());
  // The same code again is no change: the editor stays validated.
  editor.SetPiece(SquareOf("d4"), ROOK);
  EXPECT_EQ(editor.state, EditBoard::VALID);
  // Codes and squares from typed input that lie off the board are ignored.
  editor.SetPiece(64, ROOK);
  editor.SetPiece(-1, ROOK);
  editor.SetPiece(SquareOf("a3"), 7);
  EXPECT_EQ(editor.state, EditBoard::VALID);
  EXPECT_EQ(editor.squares[SquareOf("a3")], 0);
}

TEST(EditBoard, BoardTakenOverUnchangedUntilEdited) {
  UserBoard game;
  PlayCoordinates(game, {"e2e4", "g8f6", "e4e5", "d7d5"});  // en-passant square d6
  EditBoard editor(WHITE);
  editor.SetFromBoard(game.current.board);
  EXPECT_EQ(editor.state, EditBoard::VALID);
  EXPECT_EQ(editor.GetBoard().history[0].en_passant_square, SquareOf("d6"));
  EXPECT_EQ(editor.GetBoard().current_key[0], game.current.board.current_key[0]);

  editor.SetPiece(SquareOf("a3"), KNIGHT);
  editor.SetPiece(SquareOf("a3"), 0);
  EXPECT_EQ(editor.GetBoard().history[0].en_passant_square, 0);
  EXPECT_EQ(editor.GetBoard().history[0].castling_rights, 15);
}

TEST(EditBoard, SideNotToMoveInCheckIsInvalidButStillShown) {
  EditBoard editor(BLACK);
  editor.SetPiece(SquareOf("e4"), -ROOK);  // checks the White king, Black to move
  EXPECT_FALSE(editor.IsValid());
  EXPECT_THROW(editor.GetBoard(), EditBoard::invalid_position);
  CoutCapture capture;
  editor.Display(false);
  const std::string shown = capture.Text();
  EXPECT_NE(shown.find("  4 |   |   |   |   | R |   |   |   |\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("  1 |   |   |   |   | *K|   |   |   |\n"), std::string::npos) << shown;

  // Without kings the squares are still shown, as an empty board.
  editor.ClearWithSide(WHITE);
  CoutCapture empty;
  editor.Display(true);
  const std::string cleared = empty.Text();
  EXPECT_NE(cleared.find("  1 |   |   |   |   |   |   |   |   |\n"), std::string::npos) << cleared;
  EXPECT_EQ(editor.state, EditBoard::INVALID_POSITION);
}

TEST(EditBoard, ValidityOfEditedPositions) {
  struct Case {
    const char* square;
    int piece;
    int side;
    bool valid;
  };
  const Case cases[] = {
      {"d4", PAWN, WHITE, true},   {"d8", PAWN, WHITE, false},    // pawn on the last rank
      {"d1", -PAWN, BLACK, false}, {"e2", -KING, WHITE, false},   // a second black king, kings touching
      {"a5", KING, WHITE, false},  {"e5", -ROOK, WHITE, true},    // two white kings; White to move in check
      {"e5", -ROOK, BLACK, false}, {"b5", BISHOP, WHITE, false},  // the side not to move in check
      {"b5", BISHOP, BLACK, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.square) + " " + std::to_string(c.piece) + " side " + std::to_string(c.side));
    EditBoard editor(c.side);
    editor.SetPiece(SquareOf(c.square), c.piece);
    EXPECT_EQ(editor.IsValid(), c.valid);
    if (c.valid)
      EXPECT_EQ(editor.GetBoard().squares[SquareOf(c.square)], c.piece);
    else
      EXPECT_THROW(editor.GetBoard(), EditBoard::invalid_position);
  }
}

TEST(EditBoard, SetFromInconsistentBoardIsInvalid) {
  EditBoard source(BLACK);
  source.SetPiece(SquareOf("e4"), -ROOK);
  ASSERT_FALSE(source.IsValid());
  const Board inconsistent = source.board;  // filled even though refused
  EditBoard editor(WHITE);
  editor.SetFromBoard(inconsistent);
  EXPECT_EQ(editor.state, EditBoard::INVALID_POSITION);
  EXPECT_EQ(editor.side_to_move, BLACK);
  EXPECT_EQ(editor.squares[SquareOf("e4")], -ROOK);
}

}  // namespace
