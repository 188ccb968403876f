// The game with history: playing, taking back and replaying moves, the redo
// list, the end of a game by rule and the texts of a status.
#include "game/user_board.h"

#include <gtest/gtest.h>

#include <string>

#include "game/edit_board.h"
#include "game_test_helpers.h"

namespace {

// An empty game refuses both undo and redo, each with its own exception type, while UndoAllMoves
// on an empty history simply returns. With only one move played, UndoTwoMoves throws instead of
// taking back that single move, and the checks after it confirm the history and redo list are
// untouched.
TEST(UserBoardHistory, UndoNeedsMoves) {
  UserBoard game;
  EXPECT_THROW(game.UndoMove(), UserBoard::no_moves_to_undo);
  EXPECT_THROW(game.RedoMove(), UserBoard::next_moves_empty);
  game.UndoAllMoves();  // nothing to do, no throw
  PlayCoordinates(game, {"e2e4"});
  EXPECT_THROW(game.UndoTwoMoves(), UserBoard::no_moves_to_undo);
  EXPECT_EQ(game.moves.size(), 1u);
  EXPECT_TRUE(game.next_moves.empty());
}

// next_moves is a deque whose back holds the next move to redo. After undoing e4, e5 and Nf3 it
// reads Nf3, e5, e4 from front to back, so RedoMove takes e4 from the back and leaves {Nf3, e5}.
TEST(UserBoardHistory, RedoListKeepsOrEmpties) {
  UserBoard game;
  PlayCoordinates(game, {"e2e4", "e7e5", "g1f3"});
  // The stored move words are copied before any undo, so the redo list can be compared against the
  // exact words the game recorded.
  const Move e4 = game.moves[0], e5 = game.moves[1], nf3 = game.moves[2];
  game.UndoAllMoves();
  EXPECT_TRUE(game.moves.empty());
  // keys shrinks and grows together with moves; the last check confirms this after redo, a
  // hand-played redo move and an unrelated move. The repetition tests depend on that pairing.
  EXPECT_TRUE(game.keys.empty());
  ASSERT_EQ(game.next_moves.size(), 3u);
  EXPECT_EQ(game.next_moves.back(), e4);

  game.RedoMove();
  EXPECT_EQ(game.moves, std::vector<Move>{e4});
  EXPECT_EQ(game.next_moves, (std::deque<Move>{nf3, e5}));

  // The redo list's next move played by hand keeps the rest of the list.
  game.MakeMove(e5);
  // e5 equals the back of the redo list, so only that entry is popped and the list is not cleared.
  EXPECT_EQ(game.next_moves, std::deque<Move>{nf3});

  // Any other move empties it.
  PlayCoordinates(game, {"b1c3"});
  EXPECT_TRUE(game.next_moves.empty());
  EXPECT_EQ(game.keys.size(), game.moves.size());
}

// UndoTwoMoves pushes c4 first and then d5, leaving d5 at the back. Redoing therefore replays d5
// before c4, which restores the original order.
TEST(UserBoardHistory, UndoTwoMovesPutsTheEarlierMoveOnTop) {
  UserBoard game;
  PlayCoordinates(game, {"d2d4", "d7d5", "c2c4"});
  const Move d5 = game.moves[1], c4 = game.moves[2];
  game.UndoTwoMoves();
  EXPECT_EQ(game.moves.size(), 1u);
  EXPECT_EQ(game.next_moves, (std::deque<Move>{c4, d5}));
  // RedoAllMoves keeps replaying until next_moves is empty, which brings moves back to 3.
  game.RedoAllMoves();
  EXPECT_EQ(game.moves.size(), 3u);
  EXPECT_TRUE(game.next_moves.empty());
}

// Each refused move must leave the game exactly as it was; the FEN compared at the end would show
// any partial change.
TEST(UserBoardHistory, IllegalMovesChangeNothing) {
  UserBoard game;
  PlayCoordinates(game, {"e2e4"});
  const std::string fen = game.ToFen();
  const Board& board = game.current.board;
  // LegalMove returns the generator's own word for e7-e5, flag bits included. OR-ing
  // MOVE_DIRECT_CHECK gives a word with the same squares that the generator never produced, so the
  // legality check rejects it.
  const Move black_reply = LegalMove(board, "e7", "e5");
  // Right squares, wrong check bits: not the generator's word.
  EXPECT_FALSE(game.IsLegalMove(black_reply | MOVE_DIRECT_CHECK));
  EXPECT_THROW(game.MakeMove(black_reply | MOVE_DIRECT_CHECK), UserBoard::invalid_move);
  // A White pawn move while Black is to move is refused too, and so is the INVALID word.
  EXPECT_THROW(game.MakeMove(MakeMoveWord(SquareOf("d2"), SquareOf("d4"), PAWN)), UserBoard::invalid_move);
  EXPECT_THROW(game.MakeMove(INVALID), UserBoard::invalid_move);
  EXPECT_EQ(game.ToFen(), fen);
  EXPECT_EQ(game.moves.size(), 1u);
  EXPECT_TRUE(game.IsLegalMove(black_reply));
}

TEST(UserBoardStatus, SetUpPositionsThatAreAlreadyOver) {
  struct Case {
    const char* fen;
    int result;
    int reason;
  };
  // In the first bishop pair, d1 and f1 are both light squares, so the game is a draw. In the
  // second pair, c1 is dark and f1 is light, so the game continues.
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", RESULT_DRAWN, REASON_INSUFFICIENT_MATERIAL},
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", RESULT_DRAWN, REASON_INSUFFICIENT_MATERIAL},
      {"4kb2/8/8/8/8/8/8/4K3 w - - 0 1", RESULT_DRAWN, REASON_INSUFFICIENT_MATERIAL},
      // Bishops on one colour can never mate; every other pair of minor
      // pieces can, with help, so the game goes on.
      {"4k3/8/8/8/8/8/8/3bKB2 w - - 0 1", RESULT_DRAWN, REASON_INSUFFICIENT_MATERIAL},
      {"4k3/8/8/8/8/8/8/2b1KB2 w - - 0 1", RESULT_RUNNING, REASON_UNSPECIFIED},
      {"4k3/8/8/8/8/8/8/2b1KN2 w - - 0 1", RESULT_RUNNING, REASON_UNSPECIFIED},
      {"4k3/8/8/8/8/8/8/2n1KN2 w - - 0 1", RESULT_RUNNING, REASON_UNSPECIFIED},
      {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", RESULT_RUNNING, REASON_UNSPECIFIED},
      {"4k3/8/8/8/8/8/8/3BKN2 w - - 0 1", RESULT_RUNNING, REASON_UNSPECIFIED},
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", RESULT_WHITE_WON, REASON_MATE},
      {"6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1", RESULT_BLACK_WON, REASON_MATE},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", RESULT_DRAWN, REASON_STALEMATE},
  };
  // SCOPED_TRACE labels any failure with the FEN that produced it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    UserBoard game = GameFromFen(c.fen);
    EXPECT_EQ(game.current.result, c.result);
    EXPECT_EQ(game.current.reason, c.reason);
    EXPECT_EQ(game.initial.result, c.result);
    // Once a set-up position is already over, MakeMove refuses every move the generator lists for
    // that position.
    if (c.result != RESULT_RUNNING) {
      std::vector<Move> legal;
      GenerateLegalMoves(game.current.board, legal);
      for (const Move m : legal) EXPECT_THROW(game.MakeMove(m), UserBoard::invalid_move);
    }
  }
}

// After e2e4, ClearBoard leaves only the kings on e1 and e8, keeps Black to move, removes castling
// rights and resets both counters. Two bare kings are insufficient material, so the game is drawn
// at once, and the history is emptied.
TEST(UserBoardStatus, ClearBoardLeavesTwoKingsAndADrawnGame) {
  UserBoard game;
  PlayCoordinates(game, {"e2e4"});
  game.ClearBoard();
  EXPECT_EQ(game.ToFen(), "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
  EXPECT_EQ(game.current.result, RESULT_DRAWN);
  EXPECT_EQ(game.current.reason, REASON_INSUFFICIENT_MATERIAL);
  EXPECT_TRUE(game.moves.empty());
}

// The halfmove clock stands at 99, so the next non-pawn, non-capture move brings it to 100. A
// quiet move then draws by the fifty-move rule, but a mating move on that same ply is scored as
// mate.
TEST(UserBoardStatus, MateOnTheHundredthPlyIsMate) {
  UserBoard game = GameFromFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 70");
  PlayCoordinates(game, {"a1a8"});
  EXPECT_EQ(game.current.result, RESULT_WHITE_WON);
  EXPECT_EQ(game.current.reason, REASON_MATE);

  UserBoard quiet = GameFromFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 70");
  PlayCoordinates(quiet, {"a1a2"});
  EXPECT_EQ(quiet.current.result, RESULT_DRAWN);
  EXPECT_EQ(quiet.current.reason, REASON_FIFTY_MOVES);
}

TEST(UserBoardStatus, RepetitionCountsTheStartPositionOnlyFromItsFourthOccurrence) {
  // Three different knight tours, so that only the start position recurs.
  UserBoard game;
  // The start position has now occurred twice; after the next line it has occurred three times and
  // the game still runs.
  PlayCoordinates(game, {"g1f3", "g8f6", "f3g1", "f6g8"});  // second time
  PlayCoordinates(game, {"b1c3", "b8c6", "c3b1", "c6b8"});  // third time: not yet
  EXPECT_EQ(game.current.result, RESULT_RUNNING);
  // This ends with Black to move and a knight on h6, so it is not the start position; only the
  // next move brings the start position back a fourth time.
  PlayCoordinates(game, {"g1h3", "g8h6", "h3g1"});
  EXPECT_EQ(game.current.result, RESULT_RUNNING);
  PlayCoordinates(game, {"h6g8"});  // fourth time
  EXPECT_EQ(game.current.result, RESULT_DRAWN);
  EXPECT_EQ(game.current.reason, REASON_REPETITION);

  // Any other position ends the game at its third occurrence.
  UserBoard other;
  // The position after e3 e6 occurs a first and a second time within this line, and f6g8 brings it
  // back a third time.
  PlayCoordinates(other, {"e2e3", "e7e6", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"});
  EXPECT_EQ(other.current.result, RESULT_RUNNING);
  PlayCoordinates(other, {"f6g8"});
  EXPECT_EQ(other.current.result, RESULT_DRAWN);
  EXPECT_EQ(other.current.reason, REASON_REPETITION);

  // Taking a move back reopens the game.
  other.UndoMove();
  EXPECT_EQ(other.current.result, RESULT_RUNNING);
  other.RedoMove();
  EXPECT_EQ(other.current.reason, REASON_REPETITION);
}

TEST(UserBoardStatus, UndoReopensAGameEndedByHand) {
  UserBoard game;
  PlayCoordinates(game, {"e2e4", "e7e5"});
  game.current.result = RESULT_BLACK_WON;
  game.current.reason = REASON_RESIGNATION;
  Move move = INVALID;
  EXPECT_EQ(game.ParseMoveText("Nf3", move), 4);
  // UndoMove reopens the game even though the result was set by hand and not by a rule.
  game.UndoMove();
  EXPECT_EQ(game.current.result, RESULT_RUNNING);
  // A finished game still takes the redo list's next move.
  game.current.result = RESULT_DRAWN;
  // MakeMove refuses moves in a finished game, but RedoMove still replays the next move of the
  // redo list.
  game.RedoMove();
  EXPECT_EQ(game.moves.size(), 2u);
}

TEST(UserBoardStatus, Texts) {
  // Results 1, 2 and 3 map to PGN result strings; 0 and any other value, including 4 and 7, give
  // "*".
  EXPECT_EQ(ResultText(0), "*");
  EXPECT_EQ(ResultText(1), "1-0");
  EXPECT_EQ(ResultText(2), "0-1");
  EXPECT_EQ(ResultText(3), "1/2-1/2");
  EXPECT_EQ(ResultText(4), "*");
  EXPECT_EQ(ResultText(7), "*");
  // For reasons 0 and 1 the result decides which side is named; result 1 with reason 1 means Black
  // resigned. Reasons above the known ones fall back to "unknown reason".
  EXPECT_EQ(GameOverReasonText(1, 0), "White mates");
  EXPECT_EQ(GameOverReasonText(2, 0), "Black mates");
  EXPECT_EQ(GameOverReasonText(1, 1), "Black resigns");
  EXPECT_EQ(GameOverReasonText(2, 1), "White resigns");
  EXPECT_EQ(GameOverReasonText(2, 2), "Lost on time");
  EXPECT_EQ(GameOverReasonText(3, 3), "Stalemate");
  EXPECT_EQ(GameOverReasonText(3, 4), "Insufficient material");
  EXPECT_EQ(GameOverReasonText(3, 5), "Threefold repetition");
  EXPECT_EQ(GameOverReasonText(3, 6), "Mutual agreement");
  EXPECT_EQ(GameOverReasonText(3, 7), "Fifthy move rule");
  EXPECT_EQ(GameOverReasonText(4, 8), "aborted");
  EXPECT_EQ(GameOverReasonText(4, 9), "unknown reason");
  EXPECT_EQ(GameOverReasonText(4, 42), "unknown reason");
}

TEST(UserBoardTexts, MoveTextByNotation) {
  UserBoard game;
  const Move nf3 = LegalMove(game.current.board, "g1", "f3");
  // Notation 0 gives coordinates, 1 gives short algebraic and 2 gives long algebraic with the
  // piece letter; any other value yields an empty text.
  EXPECT_EQ(game.MoveToText(nf3, 0), "g1f3");
  EXPECT_EQ(game.MoveToText(nf3, 1), "Nf3");
  EXPECT_EQ(game.MoveToText(nf3, 2), "Ng1-f3");
  EXPECT_EQ(game.MoveToText(nf3, 3), "");
  std::string out = "kept";
  // GetMoveText leaves out unchanged for a notation it does not know, instead of clearing it.
  game.GetMoveText(nf3, out, 3);
  EXPECT_EQ(out, "kept");
  game.GetMoveText(nf3, out, 1);
  EXPECT_EQ(out, "Nf3");
}

TEST(UserBoardSetUp, ChangeSide) {
  UserBoard game;
  PlayCoordinates(game, {"g1f3"});
  // ChangeSide returns a new game with the other side to move, castling rights kept, counters
  // reset and no history; the game it was called on keeps its move.
  const UserBoard changed = game.ChangeSide();
  EXPECT_EQ(changed.ToFen(), "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 1");
  EXPECT_TRUE(changed.moves.empty());
  EXPECT_EQ(game.moves.size(), 1u);

  // White is in check from the rook on h1, so flipping the side would leave the side not to move
  // in check. ChangeSide throws and leaves the game as it was.
  UserBoard in_check = GameFromFen("4k3/8/8/8/8/8/8/4K2r w - - 0 1");
  const std::string fen = in_check.ToFen();
  EXPECT_THROW(in_check.ChangeSide(), UserBoard::invalid_board_after_changing_side);
  EXPECT_EQ(in_check.ToFen(), fen);
}

TEST(UserBoardSetUp, FromEditor) {
  UserBoard game;
  PlayCoordinates(game, {"e2e4"});
  // The expected FEN shows that the editor starts with kings on e1 and e8; -ROOK places a black
  // rook. The side to move may be in check, but the side not to move may not.
  EditBoard editor(WHITE);
  editor.SetPiece(SquareOf("e2"), -ROOK);  // the side to move may stand in check
  game.SetPositionFromEditBoard(editor);
  EXPECT_EQ(game.ToFen(), "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");

  EditBoard bad(BLACK);
  bad.SetPiece(SquareOf("e2"), -ROOK);  // White not to move is in check
  const std::string good_fen = game.ToFen();
  // A refused set-up leaves the previous position in place.
  EXPECT_THROW(game.SetPositionFromEditBoard(bad), UserBoard::invalid_position);
  EXPECT_EQ(game.ToFen(), good_fen);
}

TEST(UserBoardSetUp, NewGameDropsEverything) {
  // The start FEN carries a halfmove clock of 5 and move number 30. After the undo, the game also
  // has one entry on its redo list; NewGame discards all of it.
  UserBoard game = GameFromFen("4k3/8/8/8/8/8/8/4K2R w K - 5 30");
  PlayCoordinates(game, {"h1h2", "e8d8"});
  game.UndoMove();
  game.NewGame();
  EXPECT_EQ(game.ToFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_TRUE(game.moves.empty() && game.next_moves.empty() && game.keys.empty());
  EXPECT_EQ(game.ply_offset, 0);
}

}  // namespace
