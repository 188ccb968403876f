// Move texts: the three writers and the tolerant reader, checked on hand-made
// positions and, for whole move lists, against a plain reference SAN.
#include "game/move_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/attacks.h"
#include "core/board.h"
#include "core/move_generator.h"
#include "game/user_board.h"
#include "game_test_helpers.h"

namespace {

// One writer check: the move is picked by its squares and promotion (0 accepts any promotion),
// followed by its expected coordinate, SAN and long texts. An empty san marks a row where the
// generator must offer no such move.
struct WriterCase {
  const char* fen;
  const char* from;
  const char* to;
  int promotion;
  const char* coordinate;
  const char* san;
  const char* long_text;
};

// Each row runs through all three writers. The disambiguation rows put two or three pieces of one
// kind on squares that reach one target. The pin rows show that a rival only counts when its own
// move to the target is legal: the pinned knight cannot move, but the rook pinned on the e-file
// can still move along it.
TEST(MoveTextWriters, TextsOfExampleMoves) {
  const WriterCase cases[] = {
      // Knights on b1 and f3 both reach d2: the file decides.
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1", "d2", 0, "b1d2", "Nbd2", "Nb1-d2"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3", "d2", 0, "f3d2", "Nfd2", "Nf3-d2"},
      // Rooks on one file: the rank decides.
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1", "a3", 0, "a1a3", "R1a3", "Ra1-a3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5", "a3", 0, "a5a3", "R5a3", "Ra5-a3"},
      // Three queens reach e1: one rival shares the file, another the rank.
      {"8/k7/8/8/4Q2Q/8/8/3K3Q w - - 0 1", "h4", "e1", 0, "h4e1", "Qh4e1", "Qh4-e1"},
      {"8/k7/8/8/4Q2Q/8/8/3K3Q w - - 0 1", "e4", "e1", 0, "e4e1", "Qee1", "Qe4-e1"},
      {"8/k7/8/8/4Q2Q/8/8/3K3Q w - - 0 1", "h1", "e1", 0, "h1e1", "Q1e1", "Qh1-e1"},
      {"rnbqkbnr/pppp1ppp/8/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR w KQkq - 0 3", "c4", "f7", 0, "c4f7", "Bxf7+",
       "Bc4xf7+"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 0, "e4d5", "exd5", "Pe4xd5"},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2", "e4", 0, "e2e4", "e4", "Pe2-e4"},
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", "f1", "g3", 0, "f1g3", "Ng3", "Nf1-g3"},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7", "e8", QUEEN, "e7e8", "e8=Q", "Pe7-e8=Q"},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7", "e8", KNIGHT, "e7e8N", "e8=N", "Pe7-e8=N"},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7", "e8", ROOK, "e7e8R", "e8=R", "Pe7-e8=R"},
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7", "e8", BISHOP, "e7e8B", "e8=B", "Pe7-e8=B"},
      {"4k3/4P3/8/8/8/8/8/K7 w - - 0 1", "e7", "e8", 0, "", "", ""},  // blocked: no such move
      {"4bbnr/4pkP1/4pp2/8/8/8/8/K5R1 w - - 0 1", "g7", "h8", KNIGHT, "g7h8N", "gxh8=N#", "Pg7xh8=N#"},
      // The c3 knight is pinned by the bishop, so g1-e2 needs no file.
      {"4k3/8/8/8/1b6/2N5/8/4K1N1 w - - 0 1", "g1", "e2", 0, "g1e2", "Ne2", "Ng1-e2"},
      // A rook pinned along its file still rivals a rook that reaches the file.
      {"4r1k1/8/8/8/4R3/8/R7/4K3 w - - 0 1", "a2", "e2", 0, "a2e2", "Rae2", "Ra2-e2"},
      {"4r1k1/8/8/8/4R3/8/R7/4K3 w - - 0 1", "e4", "e2", 0, "e4e2", "Ree2", "Re4-e2"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", 0, "e5d6", "exd6", "Pe5xd6"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1", "g1", 0, "e1g1", "O-O", "O-O"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8", "c8", 0, "e8c8", "O-O-O", "O-O-O"},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", 0, "e1g1", "O-O+", "O-O+"},
      {"4rkr1/4p1p1/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", 0, "e1g1", "O-O#", "O-O#"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1", "a8", 0, "a1a8", "Ra8#", "Ra1-a8#"},
      // King moves are never disambiguated.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1", "d2", 0, "e1d2", "Kd2", "Ke1-d2"},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.from + c.to);
    const Board board = BoardFromFen(c.fen);
    const Move move = LegalMove(board, c.from, c.to, c.promotion);
    // An empty SAN marks the blocked pawn row, where only the absence of the move is checked, so
    // the writers are never called with INVALID.
    if (*c.san == '\0') {
      EXPECT_EQ(move, INVALID);
      continue;
    }
    ASSERT_NE(move, INVALID);
    // Each writer gets a string that already holds text, so a writer that appended instead of
    // replacing would fail the comparison.
    std::string text = "left over from before";
    MoveToCoordinateText(board, move, text);
    EXPECT_EQ(text, c.coordinate);
    text = "left over from before";
    MoveToSan(board, move, text);
    EXPECT_EQ(text, c.san);
    text = "left over from before";
    MoveToLongAlgebraic(board, move, text);
    EXPECT_EQ(text, c.long_text);
  }
}

// Clearing MOVE_CHECK_MASK removes the check mark from both texts while the capture mark and
// squares stay. So the writers take "+" from the check bits carried in the move rather than from
// playing the move on the board.
TEST(MoveTextWriters, CheckMarkFollowsTheMoveWordOnly) {
  const Board board = BoardFromFen("rnbqkbnr/pppp1ppp/8/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR w KQkq - 0 3");
  const Move check = LegalMove(board, "c4", "f7");
  // The generator fills in the check kind, which must be nonzero for Bxf7 here.
  ASSERT_NE(MoveCheckKind(check), 0);
  std::string text;
  MoveToSan(board, check & ~MOVE_CHECK_MASK, text);
  EXPECT_EQ(text, "Bxf7");
  MoveToLongAlgebraic(board, check & ~MOVE_CHECK_MASK, text);
  EXPECT_EQ(text, "Bc4xf7");
}

// A king move that is not castling returns false and must not touch the output string; the long
// castling move then writes O-O-O and returns true.
TEST(MoveTextWriters, CastlingToSanLeavesOtherMovesAlone) {
  const Board board = BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  std::string text = "untouched";
  EXPECT_FALSE(CastlingToSan(board, LegalMove(board, "e1", "f1"), text));
  EXPECT_EQ(text, "untouched");
  EXPECT_TRUE(CastlingToSan(board, LegalMove(board, "e1", "c1"), text));
  EXPECT_EQ(text, "O-O-O");
}

// The test name ties the reported value 1 to SAN.
TEST(MoveTextWriters, NotationIsSan) { EXPECT_EQ(MoveNotation(), 1); }

// ---- Reader

constexpr int AMBIGUOUS = MOVE_TEXT_AMBIGUOUS;
// Short local names for the reader's error codes, used by the table below.
constexpr int NO_MOVE = MOVE_TEXT_NO_SUCH_MOVE;
constexpr int NO_CASTLING = MOVE_TEXT_CASTLING_NOT_POSSIBLE;
constexpr int MALFORMED = MOVE_TEXT_MALFORMED;

// When from is null or error is nonzero, FindMoveByText must return INVALID and set exactly that
// error. Otherwise it must return the legal move with these squares and promotion and leave the
// error untouched.
struct ReaderCase {
  const char* fen;
  const char* text;
  const char* from;  // expected move, or nullptr for the error below
  const char* to;
  int promotion;
  int error;
};

TEST(MoveTextReader, FindsOrRefusesExampleTexts) {
  // The promo position has a lone white pawn on e7 with e8 free, so plain e8 could be any of four
  // promotions.
  const char* promo = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
  // From the start position, "!" straight after the move word is malformed, and so is text after
  // the word ("and a long tail"). In the check position, "Nf3+!" is still read.
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  // Castling accepts O, o or 0 and a trailing space, but not mixed letters (O-0) or extra marks
  // (O-Ox). NO_CASTLING is expected both for a rook without the right and for a right on the other
  // side only.
  const char* castle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const char* castle_black = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
  const char* knights = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
  // The knight's only checking move here is g1-f3, since f3 attacks e5; h3 does not, so Nh3+ must
  // be refused.
  const char* check = "8/8/8/4k3/8/8/8/4K1N1 w - - 0 1";
  // A coordinate promotion letter that names no promotion piece ("k") falls back to a queen, while
  // "=K" in SAN is malformed. SAN promotion needs "=". A "-" between coordinate squares is
  // malformed. A check mark the move does not earn filters the move out and gives NO_MOVE, even
  // when the squares fit.
  const ReaderCase cases[] = {
      {promo, "e7e8", "e7", "e8", QUEEN, 0},
      {promo, "e7e8n", "e7", "e8", KNIGHT, 0},
      {promo, "e7e8=n", "e7", "e8", KNIGHT, 0},
      {promo, "e7e8k", "e7", "e8", QUEEN, 0},
      {promo, "e8", nullptr, nullptr, 0, AMBIGUOUS},
      {promo, "e8Q", nullptr, nullptr, 0, MALFORMED},
      {promo, "e8=Q", "e7", "e8", QUEEN, 0},
      {promo, "e8=q", "e7", "e8", QUEEN, 0},
      {promo, "e8=N+", "e7", "e8", KNIGHT, NO_MOVE},  // no check: the filter drops it
      {promo, "e8=K", nullptr, nullptr, 0, MALFORMED},
      {start, "e2e4", "e2", "e4", 0, 0},
      {start, "e2e4+", "e2", "e4", 0, 0},
      {start, "e2-e4", nullptr, nullptr, 0, MALFORMED},
      {start, "e2e4q", nullptr, nullptr, 0, MALFORMED},
      {start, "e2e5", nullptr, nullptr, 0, NO_MOVE},
      {start, "Nf3", "g1", "f3", 0, 0},
      {start, "nf3", "g1", "f3", 0, 0},
      {start, "Nf3!", nullptr, nullptr, 0, MALFORMED},
      {start, "e5", nullptr, nullptr, 0, NO_MOVE},  // Black's move
      {start, "e4", "e2", "e4", 0, 0},
      {start, "Pe4", "e2", "e4", 0, 0},
      {start, "Ke2", nullptr, nullptr, 0, NO_MOVE},
      {start, "xyz", nullptr, nullptr, 0, MALFORMED},
      {start, "Nf3 and a long tail", nullptr, nullptr, 0, MALFORMED},
      {check, "Nf3+", "g1", "f3", 0, 0},
      {check, "Nf3+!", "g1", "f3", 0, 0},
      {check, "Nf3#", "g1", "f3", 0, 0},  // "#" asks for check, not mate
      {check, "Nh3+", nullptr, nullptr, 0, NO_MOVE},
      {knights, "Nd2", nullptr, nullptr, 0, AMBIGUOUS},
      {knights, "Nbd2", "b1", "d2", 0, 0},
      {knights, "N1d2", "b1", "d2", 0, 0},
      {knights, "Nfd2", "f3", "d2", 0, 0},
      {knights, "b1d2", "b1", "d2", 0, 0},
      // Pawn preferred when the text names no piece.
      {"4k3/8/8/8/8/8/3NP3/4K3 w - - 0 1", "e4", "e2", "e4", 0, 0},
      {"4k3/8/8/8/8/8/3NP3/4K3 w - - 0 1", "Ne4", "d2", "e4", 0, 0},
      {"7k/8/4Q3/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", "e4", "d5", 0, 0},
      {"7k/8/4Q3/3p4/4P3/8/8/4K3 w - - 0 1", "e4:d5", "e4", "d5", 0, 0},
      {"7k/8/4Q3/3p4/4P3/8/8/4K3 w - - 0 1", "Qxd5", "e6", "d5", 0, 0},
      {"7k/8/4Q3/3p4/4P3/8/8/4K3 w - - 0 1", "xd5", "e4", "d5", 0, 0},
      // A lower-case b is the b-file, an upper-case B the bishop.
      {"4k3/8/8/8/8/2n5/1P6/4B1K1 w - - 0 1", "bxc3", "b2", "c3", 0, 0},
      {"4k3/8/8/8/8/2n5/1P6/4B1K1 w - - 0 1", "Bxc3", "e1", "c3", 0, 0},
      {castle, "O-O", "e1", "g1", 0, 0},
      {castle, "o-o", "e1", "g1", 0, 0},
      {castle, "0-0", "e1", "g1", 0, 0},
      {castle, "O-O+", "e1", "g1", 0, 0},
      {castle, "O-O ", "e1", "g1", 0, 0},
      {castle, "O-O-O", "e1", "c1", 0, 0},
      {castle, "o-o-o", "e1", "c1", 0, 0},
      {castle, "0-0-0#", "e1", "c1", 0, 0},
      {castle, "O-Ox", nullptr, nullptr, 0, MALFORMED},
      {castle, "O-0", nullptr, nullptr, 0, MALFORMED},
      {castle, "e1g1", "e1", "g1", 0, 0},
      {castle_black, "O-O", "e8", "g8", 0, 0},
      {castle_black, "0-0-0", "e8", "c8", 0, 0},
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "O-O", nullptr, nullptr, 0, NO_CASTLING},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "O-O", nullptr, nullptr, 0, NO_CASTLING},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " \"" + c.text + "\"");
    const Board board = BoardFromFen(c.fen);
    // -1 is no reader error code, so it shows whether FindMoveByText wrote the error at all.
    int error = -1;
    const Move found = FindMoveByText(c.text, board, error);
    // The error decides first: the e8=N+ row names squares yet expects NO_MOVE, so a nonzero error
    // alone means the call must fail.
    if (c.from == nullptr || c.error != 0) {
      EXPECT_EQ(found, INVALID);
      EXPECT_EQ(error, c.error);
    } else {
      EXPECT_EQ(found, LegalMove(board, c.from, c.to, c.promotion));
      EXPECT_NE(found, INVALID);
      EXPECT_EQ(error, -1) << "error code must stay untouched on success";
    }
  }
}

// Only the first sixteen characters count. "Nf3+" followed by "!" characters still reads as the
// knight move, while a tail of spaces, or a move placed after sixteen x's, is malformed.
TEST(MoveTextReader, LongTextsAreCutToSixteenCharacters) {
  const Board board = BoardFromFen("8/8/8/4k3/8/8/8/4K1N1 w - - 0 1");
  int error = -1;
  EXPECT_EQ(FindMoveByText("Nf3+" + std::string(500, '!'), board, error), LegalMove(board, "g1", "f3"));
  EXPECT_EQ(FindMoveByText("Nf3" + std::string(500, ' '), board, error), INVALID);
  EXPECT_EQ(error, MALFORMED);
  EXPECT_EQ(FindMoveByText(std::string(16, 'x') + "Nf3", board, error), INVALID);
  EXPECT_EQ(error, MALFORMED);
}

// ParseMoveText turns reader errors into small numbers: 1 ambiguous, 2 no such move, 3 castling
// impossible, 5 malformed, and 0 for success with the move stored. A failure writes INVALID into
// the move.
TEST(MoveTextReader, GameMapsErrorCodes) {
  UserBoard game = GameFromFen("8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
  Move move = 12345;
  EXPECT_EQ(game.ParseMoveText("e8", move), 1);
  EXPECT_EQ(move, INVALID);
  EXPECT_EQ(game.ParseMoveText("e6", move), 2);
  EXPECT_EQ(game.ParseMoveText("O-O", move), 3);
  EXPECT_EQ(game.ParseMoveText("e2e4q", move), 5);
  EXPECT_EQ(game.ParseMoveText("e8=R", move), 0);
  EXPECT_EQ(move, LegalMove(game.current.board, "e7", "e8", ROOK));

  // MakeMoveFromText plays a readable text, and on a malformed one throws invalid_move without
  // adding to the move list.
  game.MakeMoveFromText("e8=R");
  EXPECT_EQ(game.moves.size(), 1u);
  EXPECT_THROW(game.MakeMoveFromText("Kb3b3"), UserBoard::invalid_move);
  EXPECT_EQ(game.moves.size(), 1u);
}

// Once the game has a result, ParseMoveText answers 4 for any text, even a plausible king move,
// and leaves the move variable as it was; MakeMoveFromText throws.
TEST(MoveTextReader, FinishedGameRefusesEveryText) {
  // Black is mated: the game starts finished.
  UserBoard game = GameFromFen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  ASSERT_EQ(game.current.result, RESULT_WHITE_WON);
  Move move = 777;
  EXPECT_EQ(game.ParseMoveText("Kf8", move), 4);
  EXPECT_EQ(move, 777u);
  EXPECT_THROW(game.MakeMoveFromText("h6"), UserBoard::invalid_move);
}

// ---- Whole move lists

// Varied positions: checks, mates, promotions, castling, en passant and
// several pieces of one kind reaching the same squares.
const char* const VARIED_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "1k6/8/8/3N1N2/8/3N1N2/8/R3K2R w KQ - 0 1",
    "8/k7/8/8/4Q2Q/8/8/3K3Q w - - 0 1",
    "4bbnr/4pkP1/4pp2/8/8/8/8/K5R1 w - - 0 1",
    "4rkr1/4p1p1/8/8/8/8/8/4K2R w K - 0 1",
    "R6R/8/8/8/8/8/1k6/4K2R w K - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "2r3k1/1q3ppp/8/8/8/8/1PP2PPP/1K1R1B1R w - - 0 1",
    "4k3/1P6/8/2Pp4/8/8/6p1/4K2R w K d6 0 1",
};

// Plain reference SAN from the definition: disambiguate among the legal
// moves of the same piece to the same square; "#" when the reply list is empty.
std::string ReferenceSan(const Board& board, Move move, const std::vector<Move>& legal) {
  // Plays the move on a copy to find the mark. It is check when the side now to move has its king
  // attacked by the other side's pieces, and mate when that side also has no legal reply.
  const int from = MoveFrom(move), to = MoveTo(move), piece = MovePiece(move);
  Board after = board;
  after.MakeMove(move);
  std::vector<Move> replies;
  GenerateLegalMoves(after, replies);
  const int king = after.pieces[after.side_to_move].king_square;
  const bool gives_check = (AttackersOf(king, after) & after.pieces[after.side_to_move ^ 1].all) != 0;
  const std::string mark = !gives_check ? "" : replies.empty() ? "#" : "+";
  // A king moving two files is castling, and the direction picks the text: e1g1 has to greater
  // than from and gives O-O.
  if (piece == KING && (to - from == 2 || from - to == 2)) return (to > from ? "O-O" : "O-O-O") + mark;

  std::string san;
  // Squares count from a1 = 0 up to h8 = 63 (as in SquareOf), so to & 7 is the file and to >> 3
  // the rank: d5 = 35 gives 'd' and '5'.
  const std::string square = std::string(1, char('a' + (to & 7))) + char('1' + (to >> 3));
  if (piece == PAWN) {
    // Pawns carry no letter; a pawn capture starts with the pawn's own file, as in exd5.
    if (MoveCaptured(move)) san += char('a' + (from & 7));
  } else {
    // The piece type indexes the letter string, whose position 0 is unused.
    san += " PNBRQK"[piece];
    bool ambiguous = false, same_file = false, same_rank = false;
    // Rivals are the other legal moves of the same piece type to the same square, and their origin
    // squares decide whether file, rank or both are needed.
    for (const Move other : legal) {
      if (MovePiece(other) != piece || MoveTo(other) != to || MoveFrom(other) == from) continue;
      ambiguous = true;
      same_file |= (MoveFrom(other) & 7) == (from & 7);
      same_rank |= (MoveFrom(other) >> 3) == (from >> 3);
    }
    if (ambiguous && piece != KING) {
      // The file is used unless a rival shares it, then the rank, then both. With queens on e4, h4
      // and h1 reaching e1: h4 shares its file with h1 and its rank with e4, so it gives Qh4e1. e4
      // shares only a rank and gives Qee1. h1 shares only a file and gives Q1e1.
      if (!same_file)
        san += char('a' + (from & 7));
      else if (!same_rank)
        san += char('1' + (from >> 3));
      else
        san += std::string(1, char('a' + (from & 7))) + char('1' + (from >> 3));
    }
  }
  // The capture mark follows any disambiguation and comes before the target square.
  if (MoveCaptured(move)) san += 'x';
  san += square;
  // Promotion appends "=" and the piece letter, so g7-h8 as a knight with a capture gives gxh8=N
  // before the mark.
  if (MovePromotion(move)) san += std::string("=") + " PNBRQK"[MovePromotion(move)];
  return san + mark;
}

// For each position every legal move is written three ways. The SAN must equal ReferenceSan and be
// unique among that position's moves, and both the coordinate text and the SAN must read back to
// the same move.
TEST(MoveTexts, EveryLegalMoveReadsBackAndMatchesReferenceSan) {
  for (const char* fen : VARIED_POSITIONS) {
    SCOPED_TRACE(fen);
    const Board board = BoardFromFen(fen);
    std::vector<Move> legal;
    GenerateLegalMoves(board, legal);
    ASSERT_FALSE(legal.empty());
    std::set<std::string> san_texts;
    for (const Move move : legal) {
      std::string coordinate, san, long_text;
      MoveToCoordinateText(board, move, coordinate);
      MoveToSan(board, move, san);
      MoveToLongAlgebraic(board, move, long_text);
      SCOPED_TRACE(coordinate + " " + san + " " + long_text);
      EXPECT_EQ(san, ReferenceSan(board, move, legal));
      // insert returns false in .second when the text is already in the set.
      EXPECT_TRUE(san_texts.insert(san).second) << "two moves share a SAN text";

      int error = -1;
      EXPECT_EQ(FindMoveByText(coordinate, board, error), move);
      EXPECT_EQ(FindMoveByText(san, board, error), move);
      // Long texts read back when the reader's SAN form can take them apart:
      // castling, and captures without promotion. A "-" or a piece letter
      // before a promoting pawn's squares is left over and malformed.
      const bool is_castling = long_text.rfind("O-O", 0) == 0;
      if (is_castling || (MoveCaptured(move) != 0 && MovePromotion(move) == 0)) {
        EXPECT_EQ(FindMoveByText(long_text, board, error), move);
      } else {
        // Reset so that MALFORMED must come from this call rather than an earlier read.
        error = -1;
        EXPECT_EQ(FindMoveByText(long_text, board, error), INVALID);
        EXPECT_EQ(error, MALFORMED);
      }
    }
  }
}

}  // namespace
