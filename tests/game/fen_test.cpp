// FEN reading and writing: accepted and refused fields, exact round trips,
// and a failing read that leaves the game as it was.
#include "game/fen.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/user_board.h"
#include "game_test_helpers.h"

namespace {

const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// After e2e4, c7c5, g1f3 the knight move leaves the half-move clock at 1, Black's second move
// gives fullmove 2, and the e3 square is gone once another move follows.
TEST(FenWriting, StartPositionAndFirstMoves) {
  UserBoard game;
  EXPECT_EQ(game.ToFen(), START_FEN);
  PlayCoordinates(game, {"e2e4"});
  EXPECT_EQ(game.ToFen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  PlayCoordinates(game, {"c7c5", "g1f3"});
  EXPECT_EQ(game.ToFen(), "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
}

TEST(FenWriting, WriteFenAddsLineEndAndKeepsStreamMask) {
  UserBoard game;
  std::ostringstream out;
  // The mask is set to goodbit so the test can see that WriteFen puts the caller's mask back
  // afterwards.
  out.exceptions(std::ios::goodbit);
  game.WriteFen(out);
  EXPECT_EQ(out.str(), START_FEN + "\n");
  EXPECT_EQ(out.exceptions(), std::ios::goodbit);

  std::ostringstream broken;
  // A stream that is already bad makes WriteFen throw io_error, yet the mask is still restored.
  broken.setstate(std::ios::badbit);
  EXPECT_THROW(game.WriteFen(broken), UserBoard::io_error);
  EXPECT_EQ(broken.exceptions(), std::ios::goodbit);
}

TEST(FenRoundTrip, TextsReadBackExactly) {
  // Cover an en-passant square for each side, clocks up to 99, partial castling rights and the
  // largest accepted move number.
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
      "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 37 58",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 99 140",
      "4k3/8/8/8/8/8/8/4K2R w K - 12 12",
      "r3k3/8/8/8/8/8/8/4K3 b q - 0 1073741824",
  };
  for (const char* fen : fens) {
    UserBoard game;
    game.SetFen(fen);
    EXPECT_EQ(game.ToFen(), fen);
  }
}

TEST(FenRoundTrip, MoveNumbersAfterMovesUndoAndRedo) {
  // Loaded with clock 3 and Black to move at move 12, so move numbers continue from the text
  // rather than from 1.
  UserBoard game = GameFromFen("r1bqkbnr/pppppppp/2n5/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 3 12");
  PlayCoordinates(game, {"e7e5"});
  EXPECT_EQ(game.ToFen(), "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 13");

  std::vector<std::string> seen = {game.ToFen()};
  // The clock runs 1 through 6 over these non-pawn moves and the move number reaches 16 after
  // Black castles; both castlings clear all four rights.
  for (const char* move : {"g1f3", "g8f6", "f1c4", "f8c5", "e1g1", "e8g8"}) {
    PlayCoordinates(game, {move});
    seen.push_back(game.ToFen());
  }
  EXPECT_EQ(seen.back(), "r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 w - - 6 16");
  // seen.back() is the current position, so undo starts comparing at the entry before it.
  for (int i = int(seen.size()) - 2; i >= 0; --i) {
    game.UndoMove();
    EXPECT_EQ(game.ToFen(), seen[i]);
  }
  for (size_t i = 1; i < seen.size(); ++i) {
    game.RedoMove();
    EXPECT_EQ(game.ToFen(), seen[i]);
  }
  // Undoing everything gives back the loaded text exactly, clock 3 and move 12 included.
  game.UndoAllMoves();
  EXPECT_EQ(game.ToFen(), "r1bqkbnr/pppppppp/2n5/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 3 12");
  game.RedoAllMoves();
  EXPECT_EQ(game.ToFen(), seen.back());
}

TEST(FenFields, CastlingField) {
  // Bits are K=1, Q=2, k=4, q=8, so Kq gives 1 + 8 = 9.
  EXPECT_EQ(ParseFenCastling("KQkq"), 15);
  EXPECT_EQ(ParseFenCastling("Kq"), 9);
  EXPECT_EQ(ParseFenCastling("k"), 4);
  EXPECT_EQ(ParseFenCastling("-"), 0);
  // Letters must keep the KQkq order without repeats, and '-' is accepted only alone.
  for (const char* bad : {"qk", "KK", "K-", "-K", "x", "", "--", "QK", "kQ"}) {
    EXPECT_THROW(ParseFenCastling(bad), UserBoard::io_error) << bad;
  }
}

TEST(FenFields, NumberFields) {
  // The clock accepts 0 to 100 with leading zeros, but no sign, spaces or trailing letters.
  EXPECT_EQ(ParseFenHalfmoveClock("100"), 100);
  EXPECT_EQ(ParseFenHalfmoveClock("007"), 7);
  EXPECT_EQ(ParseFenHalfmoveClock("0"), 0);
  for (const char* bad : {"101", "-1", "+7", "", "7a", " 7"}) {
    EXPECT_THROW(ParseFenHalfmoveClock(bad), UserBoard::io_error) << bad;
  }
  EXPECT_EQ(ParseFenFullmoveNumber("0"), 0);
  // 1073741824 is the largest move number accepted; one more already throws.
  EXPECT_EQ(ParseFenFullmoveNumber("1073741824"), 1073741824);
  for (const char* bad : {"-1", "1073741825", "2147483647", "99999999999", "", "+1"}) {
    EXPECT_THROW(ParseFenFullmoveNumber(bad), UserBoard::io_error) << bad;
  }
  // The file letter is taken in either case: e3 is 4 + 8 * 2 = 20.
  EXPECT_EQ(ParseFenEnPassant("E3"), 20);
  EXPECT_EQ(ParseFenEnPassant("-"), 0);
  for (const char* bad : {"e", "e33", "i3", "e9", "33"}) {
    EXPECT_THROW(ParseFenEnPassant(bad), UserBoard::io_error) << bad;
  }
  EXPECT_EQ(ParseFenSide("w"), 0);
  EXPECT_EQ(ParseFenSide("b"), 1);
  EXPECT_THROW(ParseFenSide("W"), UserBoard::io_error);
}

TEST(FenFields, PlacementChecksEverySquareBeforeWriting) {
  int8_t squares[64];
  // The king on e1 lands at index 4 as +6 and the one on e8 at 60 as -6, with a1 as 0 and White
  // positive.
  ParseFenPlacement("4k3/8/8/8/8/8/8/4K", squares);  // unmentioned squares stay empty
  EXPECT_EQ(squares[4], 6);
  EXPECT_EQ(squares[60], -6);
  EXPECT_EQ(squares[5], 0);
  // Off the board (past rank 1, past the top, far beyond) or past the end of a rank.
  for (const char* bad : {"rnbqkbnrr/8/8/8/8/8/8/8", "8/8/8/8/8/8/8/8/k", "99999999k", "k/////////////////K",
                          "K7/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/k7", "8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/7k",
                          "4k3/8/8/8/8/8/8/4KX2"}) {
    // Each text must throw, whether it overruns a rank, adds ranks or holds an unknown letter.
    EXPECT_THROW(ParseFenPlacement(bad, squares), UserBoard::io_error) << bad;
  }
}

TEST(FenReading, AcceptedTexts) {
  // An uppercase en-passant file is accepted and written back in lowercase.
  UserBoard game = GameFromFen("4k3/8/8/8/4P3/8/8/4K3 b - E3 0 1");
  EXPECT_EQ(game.ToFen(), "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
  // An en-passant field of a1 is read as no square (0) rather than refused.
  EXPECT_EQ(GameFromFen("4k3/8/8/8/8/8/8/4K2R w - a1 0 1").current.board.history[0].en_passant_square, 0);
  EXPECT_EQ(GameFromFen("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1").ToFen(), "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1");
  // Fields may be separated by any whitespace and quoted.
  EXPECT_EQ(GameFromFen("  4k3/8/8/8/8/8/8/4K2R\t\"w\"  K -\r\n 0  1 ").ToFen(),
            "4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  // Fullmove 0 is read as 1.
  UserBoard zero = GameFromFen("4k3/8/8/8/8/8/8/4K2R b K - 0 0");
  // Fullmove 0 with Black to move gives offset 1, and after Black's move the number is 2, as if
  // the text had said 1.
  EXPECT_EQ(zero.ply_offset, 1);
  EXPECT_EQ(zero.ToFen(), "4k3/8/8/8/8/8/8/4K2R b K - 0 1");
  PlayCoordinates(zero, {"e8d8"});
  EXPECT_EQ(zero.FullmoveNumber(), 2);
}

TEST(FenReading, HalfmoveClockOfHundred) {
  UserBoard drawn = GameFromFen("4k3/8/8/8/8/8/8/4K2R w K - 100 80");
  // A clock of 100 ends the game at once as a fifty-move draw.
  EXPECT_EQ(drawn.current.result, RESULT_DRAWN);
  EXPECT_EQ(drawn.current.reason, REASON_FIFTY_MOVES);
  // No legal move decides first.
  UserBoard mated = GameFromFen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80");
  // Here Black is mated, so the result is a White win despite the clock.
  EXPECT_EQ(mated.current.result, RESULT_WHITE_WON);
  EXPECT_EQ(mated.current.reason, REASON_MATE);
}

TEST(FenReading, RefusedTextsLeaveTheGameAsItWas) {
  struct Refused {
    const char* fen;
    bool syntax;  // io_error, else invalid_position
  };
  const Refused cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w -", true},
      {"4k3/8/8/8/8/8/8/4K3 w - -", true},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0", true},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra", true},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 \"unclosed", true},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 'unclosed", true},
      {"4k3/8/8/8/8/8/8/4K3 w qk - 0 1", true},
      {"4k3/8/8/8/8/8/8/4K3 w - - 101 1", true},
      {"4k3/8/8/8/8/8/8/4K3 w - - +7 1", true},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 -1", true},
      {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", true},
      {"4X3/8/8/8/8/8/8/4K3 w - - 0 1", true},
      // Malformed and illegal at once: the syntax error wins.
      {"4k3/8/8/8/8/8/8/8 w KK - 0 1", true},
      {"4k3/8/8/8/8/8/8/8 w - - 0 1", false},
      {"4k3/8/8/8/8/8/8/4K3 b - e6 0 1", false},
      {"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", false},
      {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", false},
      {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", false},
      {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", false},  // White, not to move, is in check
  };
  // After the undone move the game has a move to redo, so the checks below also cover next_moves.
  UserBoard game = GameFromFen("r1bqkbnr/pppppppp/2n5/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 3 12");
  PlayCoordinates(game, {"e7e5", "g1f3", "g8f6"});
  game.UndoMove();
  const std::string fen_before = game.ToFen();
  const UserBoard before = game;
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.fen);
    if (c.syntax)
      EXPECT_THROW(game.SetFen(c.fen), UserBoard::io_error);
    else
      EXPECT_THROW(game.SetFen(c.fen), UserBoard::invalid_position);
    // Every refused text, of either kind, must leave the FEN and all history vectors as they were.
    EXPECT_EQ(game.ToFen(), fen_before);
    EXPECT_EQ(game.moves, before.moves);
    EXPECT_EQ(game.next_moves, before.next_moves);
    EXPECT_EQ(game.keys, before.keys);
    EXPECT_EQ(game.ply_offset, before.ply_offset);
  }
}

TEST(FenReading, FromStreams) {
  // Fields may span lines; ReadFen takes exactly six and leaves the rest of the stream, so the
  // next word read is "and".
  std::istringstream two_lines("4k3/8/8/8/8/8/8/4K2R w\nK - 3 9 and more");
  two_lines.exceptions(std::ios::goodbit);
  UserBoard game;
  game.ReadFen(two_lines);
  EXPECT_EQ(game.ToFen(), "4k3/8/8/8/8/8/8/4K2R w K - 3 9");
  EXPECT_EQ(two_lines.exceptions(), std::ios::goodbit);
  std::string rest;
  two_lines >> rest;
  EXPECT_EQ(rest, "and");

  std::istringstream five_words("4k3/8/8/8/8/8/8/4K2R w K - 3");
  // Running out after five fields throws io_error and keeps the previous position.
  EXPECT_THROW(game.ReadFen(five_words), UserBoard::io_error);
  EXPECT_EQ(five_words.exceptions(), std::ios::goodbit);
  EXPECT_EQ(game.ToFen(), "4k3/8/8/8/8/8/8/4K2R w K - 3 9");

  std::istringstream illegal("4k3/8/8/8/8/8/8/8 w - - 0 1");
  // Well-formed but illegal text throws invalid_position, again without touching the game.
  EXPECT_THROW(game.ReadFen(illegal), UserBoard::invalid_position);
  EXPECT_EQ(game.ToFen(), "4k3/8/8/8/8/8/8/4K2R w K - 3 9");
}

// The caller's own mask comes back even when putting it back on a failed
// stream raises the stream's exception; only io_error leaves the reader.
TEST(FenReading, CallerMasksOnFailedStreams) {
  UserBoard game;
  const auto fail_eof = std::ios::failbit | std::ios::eofbit;
  std::istringstream five_words("4k3/8/8/8/8/8/8/4K2R w K - 3");
  // With failbit and eofbit in the mask the short read raises the stream's own exception; ReadFen
  // still throws io_error and restores this mask.
  five_words.exceptions(fail_eof);
  EXPECT_THROW(game.ReadFen(five_words), UserBoard::io_error);
  EXPECT_EQ(five_words.exceptions(), fail_eof);

  std::istringstream six_words("4k3/8/8/8/8/8/8/4K2R w K - 3 9");
  // Reading the last field reaches end of input; with eofbit in the mask this must not become an
  // exception.
  six_words.exceptions(std::ios::eofbit);
  EXPECT_NO_THROW(game.ReadFen(six_words));
  EXPECT_EQ(game.ToFen(), "4k3/8/8/8/8/8/8/4K2R w K - 3 9");

  std::istringstream already_failed("4k3/8/8/8/8/8/8/4K2R w K - 3 9");
  already_failed.setstate(std::ios::failbit);
  EXPECT_THROW(game.ReadFen(already_failed), UserBoard::io_error);
  EXPECT_EQ(already_failed.exceptions(), std::ios::goodbit);

  struct FullBuffer : std::streambuf {
    // Every write fails, which sets badbit on the stream.
    int overflow(int) override { return traits_type::eof(); }
  } full;
  std::ostream out(&full);
  // With badbit in the mask the failed write raises the stream's exception; it leaves WriteFen as
  // io_error and the mask stays badbit.
  out.exceptions(std::ios::badbit);
  EXPECT_THROW(game.WriteFen(out), UserBoard::io_error);
  EXPECT_EQ(out.exceptions(), std::ios::badbit);
}

}  // namespace
