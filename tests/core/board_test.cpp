/*
 * Tests the board: accepting or refusing set-ups, the window of earlier position keys and how it
 * is re-rooted, making and taking back moves and null moves, draw rules, legality queries, text
 * output and position keys. Boards come from FEN through FromFen, Find picks a move out of the
 * generated list by its squares, and Play applies a list of such moves in turn. Most checks
 * compare the board's incrementally kept key or state with values computed afresh by ScratchKey or
 * MatchesScratch, or with the exact key XORs a move should make.
 */
#include "core/board.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/attacks.h"
#include "core/core_test_util.h"
#include "core/move_generator.h"
#include "core/position_keys.h"
#include "util/conversions.h"
#include "util/header_constants.h"
#include "util/output_log.h"

namespace {

using core_test::MoveText;
using core_test::SetFen;

// Square index from its name, a1 = 0 up to h8 = 63, file first: "e4" gives 4 + 8 * 3 = 28. Only
// the first two characters are read.
constexpr int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// A refused FEN is recorded as a test failure but the board is still returned, so later checks run
// on whatever it then holds.
Board FromFen(const char* fen) {
  Board board;
  EXPECT_TRUE(SetFen(board, fen)) << fen;
  return board;
}

// The generated move from -> to (first promotion piece if several).
Move Find(const Board& board, const char* from, const char* to, int promotion = 0) {
  // Only words the generator itself produces, with all their bits, can be returned; the first
  // match wins, so without a promotion argument the first promotion piece in generator order is
  // taken.
  Move buffer[MAX_MOVES];
  Move* end = GenerateMoves(buffer, board, GEN_ALL);
  for (Move* m = buffer; m != end; ++m)
    if (MoveFrom(*m) == Sq(from) && MoveTo(*m) == Sq(to) && (!promotion || MovePromotion(*m) == promotion))
      return *m;
  // With no match the failure is recorded and the test goes on with INVALID as the move.
  ADD_FAILURE() << "no move " << from << to;
  return INVALID;
}

void Play(Board& board, std::initializer_list<const char*> moves) {
  for (const char* m : moves) {
    // Each text is four characters, from and to squares; a fifth promotion letter would be
    // ignored, so Play cannot choose an under-promotion.
    const char from[3] = {m[0], m[1], 0}, to[3] = {m[2], m[3], 0};
    board.MakeMove(Find(board, from, to));
  }
}

// Key computed from the position alone, independent of the incremental updates done by MakeMove
// and UnmakeMove.
uint64_t ScratchKey(const Board& b) {
  uint64_t key;
  ComputePositionKey(key, b);
  return key;
}

// ---------------------------------------------------------------------------
// Set-up

TEST(BoardSetup, StartPosition) {
  Board board;
  // White to move, no en-passant square and castling rights 15, all four rights.
  ASSERT_TRUE(board.SetPosition(STANDARD_START_POSITION, WHITE, 0, 15));
  EXPECT_EQ(board.State().material, 0);
  // From the other tests a rook counts 5 units, a minor 3 and a pawn nothing, so the four rooks
  // and eight minors make 44 and the two queens the other 18.
  EXPECT_EQ(board.material_units, 62);
  for (int c = 0; c < 2; ++c) {
    // 12 minor units is four minors at 3 each; 4 major units is two rooks at 1 and the queen's 2,
    // as black's count falling from 2 to 1 on losing a rook later shows.
    EXPECT_EQ(board.pieces[c].minor_units, 12);
    EXPECT_EQ(board.pieces[c].major_units, 4);
  }
  EXPECT_EQ(board.State().in_check, 0);
  EXPECT_EQ(board.ply, 0);
  EXPECT_EQ(board.pieces[WHITE].king_square, Sq("e1"));
  // Black's ranks 7 and 8 are the top 16 bits, since a1 is bit 0 and h8 bit 63.
  EXPECT_EQ(board.pieces[BLACK].all, 0xffff000000000000ULL);
  EXPECT_EQ(board.occupied, 0xffff00000000ffffULL);
}

TEST(BoardSetup, ArgumentValidationLeavesBoardUntouched) {
  // The board first holds a valid position so refused calls can be checked not to change its key
  // or squares.
  Board board = FromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  const uint64_t key = board.Key();
  int8_t squares[64] = {};
  // 6 is a white king and -6 a black one: the sign gives the colour.
  squares[Sq("e1")] = 6;
  squares[Sq("e8")] = -6;
  struct {
    int side, ep;
    unsigned rights;
    bool valid;
  } cases[] = {
      {WHITE, 0, 0, true},         {BLACK, Sq("e3"), 0, true},
      {WHITE, Sq("e3"), 0, false}, {WHITE, Sq("e6"), 0, true},
      {BLACK, Sq("e6"), 0, false}, {WHITE, 64, 0, false},
      {WHITE, -1, 0, false},       {2, 0, 0, false},
      {WHITE, 0, 16, false},
  };
  // IsValidSetup checks the arguments only: an en-passant square on rank 3 goes with black to move
  // and one on rank 6 with white, with no pawn needed beside it; squares 64 and -1, side 2 and
  // rights 16 are refused.
  for (const auto& c : cases)
    EXPECT_EQ(IsValidSetup(squares, c.side, c.ep, c.rights), c.valid) << c.side << " " << c.ep;
  // 7 and -7 lie outside the piece codes, so SetPosition refuses the array either way.
  squares[Sq("a3")] = 7;
  EXPECT_FALSE(board.SetPosition(squares, WHITE, 0, 0));
  squares[Sq("a3")] = -7;
  EXPECT_FALSE(board.SetPosition(squares, WHITE, 0, 0));
  // A refused SetPosition must leave the board exactly as FromFen built it.
  EXPECT_EQ(board.Key(), key);
  EXPECT_EQ(board.squares[Sq("a3")], 0);
}

TEST(BoardSetup, ConsistencyRules) {
  struct {
    const char* fen;
    bool accepted;
  } cases[] = {
      {"8/8/8/8/8/8/8/4K3 w - - 0 1", false},      // no black king
      {"k3k3/8/8/8/8/8/8/4K3 w - - 0 1", false},   // two black kings
      {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", false},   // pawn on rank 1
      {"4k2p/8/8/8/8/8/8/4K3 w - - 0 1", false},   // pawn on rank 8
      {"4k3/8/8/8/8/8/8/4K1R1 w K - 0 1", false},  // right without rook on h1
      {"4k3/8/8/8/8/8/8/3K4 w - - 0 1", true},     // no rights, king off e1
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", true},
      {"4k3/8/8/8/8/8/8/R3K3 w K - 0 1", false},
      {"r3k3/8/8/8/8/8/8/4K3 w q - 0 1", true},
      {"r3k3/8/8/8/8/8/8/4K3 w k - 0 1", false},
      {"4k3/8/8/8/8/8/8/K3R3 b - - 0 1", true},   // side to move in check
      {"4k3/8/8/8/8/8/8/4R2K w - - 0 1", false},  // side not to move in check
      {"4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1", true},
      {"4k3/8/8/8/8/8/8/4K3 w - d6 0 1", false},      // no pawn beside the square
      {"4k3/3p4/8/3p4/8/8/8/4K3 w - d6 0 1", false},  // the passed square's origin occupied
      {"4k3/8/8/8/3P4/8/8/4K3 b - d3 0 1", true},
      {"4k3/8/8/8/3P4/8/8/4K3 w - d3 0 1", false},
      {"4k3/pppppppp/pppppp2/8/8/8/8/4K3 w - - 0 1", true},    // 14 pawns pass
      {"4k3/pppppppp/ppppppp1/8/8/8/8/4K3 w - - 0 1", false},  // 15 do not
  };
  // A fresh board per FEN, so a refused case cannot leave state behind for the next.
  for (const auto& c : cases) {
    Board board;
    EXPECT_EQ(SetFen(board, c.fen), c.accepted) << c.fen;
  }
  Board board = FromFen("4k3/8/8/8/8/8/8/K3R3 b - - 0 1");
  // Black to move with the e1 rook checking the king on e8, so set-up records the check.
  EXPECT_EQ(board.State().in_check, 1);
}

// Set-up refuses material that no game can reach (more than 16 men, or more
// promoted pieces than pawns): such positions could overflow a move buffer.
TEST(BoardSetup, RefusesUnreachableMaterial) {
  struct {
    const char* fen;
    bool accepted;
  } cases[] = {
      {"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", true},  // nine queens
      {"QQQQQQQQ/QQQQQQQ1/8/8/8/8/8/k6K w - - 0 1", false},            // fifteen queens
      {"QQQQQQQQ/QQ6/8/8/8/8/8/k6K w - - 0 1", false},                 // ten queens
      {"NNNNN3/8/8/8/8/8/8/k6K w - - 0 1", true},                      // three extra knights
      {"4k3/pppppppp/pppppp2/8/8/8/8/QQ2K3 w - - 0 1", true},          // 16 men of a colour
      {"4k3/pppppppp/pppppp2/nn6/8/8/8/4K3 w - - 0 1", false},         // 17 black men
      {"qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/8/8/8/k6K w - - 0 1", false},
  };
  for (const auto& c : cases) {
    Board board;
    EXPECT_EQ(SetFen(board, c.fen), c.accepted) << c.fen;
  }
  // A board full of queens is refused without harm.
  int8_t squares[64];
  // White queens (5) fill the first 32 squares and black ones the rest, then kings replace a1 and
  // h8.
  for (int s = 0; s < 64; ++s) squares[s] = s < 32 ? 5 : -5;
  squares[0] = 6;
  squares[63] = -6;
  Board board;
  EXPECT_FALSE(board.SetPosition(squares, WHITE, 0, 0));
}

TEST(BoardSetup, BlackToMoveNegatesMaterial) {
  const Board board = FromFen("3qk3/8/8/8/8/8/8/4K3 b - - 0 1");
  // Material is kept from the side to move's view: a lone black queen is +1020 for black to move
  // and -1020 for white.
  EXPECT_EQ(board.State().material, 1020);
  EXPECT_EQ(FromFen("3qk3/8/8/8/8/8/8/4K3 w - - 0 1").State().material, -1020);
}

// ---------------------------------------------------------------------------
// Key history

TEST(BoardHistory, FiftyMoveCounterPlaceholders) {
  Board board = FromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  const uint64_t key = board.Key();
  // The slots below the current key get 3, 2 and 1, one per ply the counter claims came before,
  // while the current key itself is unchanged.
  board.SetFiftyMoveCounter(3);
  EXPECT_EQ(board.current_key[-1], 3u);
  EXPECT_EQ(board.current_key[-2], 2u);
  EXPECT_EQ(board.current_key[-3], 1u);
  EXPECT_EQ(board.current_key[0], key);
  EXPECT_EQ(board.State().fifty_move_counter, 3);
}

TEST(BoardHistory, RebaseKeepsWindowOnlyWhileCounterRuns) {
  Board board = FromFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  const uint64_t root = board.Key();
  // Five reversible plies, the rook and the black king going out and back, so the counter reaches
  // 5.
  Play(board, {"a1a2", "e8d8", "a2a1", "d8e8", "a1b1"});
  ASSERT_EQ(board.ply, 5);
  // Re-rooting makes the present ply 0 and keeps the five earlier keys below it, the oldest being
  // the starting key at index -5.
  board.RebaseHistory();
  EXPECT_EQ(board.ply, 0);
  EXPECT_EQ(board.current_key[-5], root);
  EXPECT_EQ(board.State().fifty_move_counter, 5);

  Board pawn = FromFen("4k3/8/8/8/8/8/P7/4K3 w - - 0 1");
  // The last ply is a pawn move, which resets the counter, so re-rooting keeps no earlier keys and
  // the present key sits at the start of the storage.
  Play(pawn, {"e1d1", "e8d8", "d1e1", "d8e8", "a2a3"});
  pawn.RebaseHistory();
  EXPECT_EQ(pawn.current_key, pawn.key_storage);
  EXPECT_EQ(pawn.key_storage[0], ScratchKey(pawn));
}

// However long the reversible sequence, the kept keys never run past the
// storage, and repetitions inside the last hundred plies are still found.
TEST(BoardHistory, RebaseNeverOutgrowsKeyStorage) {
  Board board = FromFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  // Counter 100 from the start, so the window of earlier keys is full from the first ply on.
  board.SetFiftyMoveCounter(100);
  const char* cycle[] = {"a1a2", "e8d8", "a2a1", "d8e8"};
  // 400 plies of the four-ply cycle, re-rooted after each as a game is after every move played.
  for (int i = 0; i < 400; ++i) {
    Play(board, {cycle[i % 4]});
    board.RebaseHistory();
    ASSERT_GE(board.current_key, board.key_storage);
    ASSERT_LE(board.current_key - board.key_storage, MAX_EARLIER_KEYS);
    // Deep searches above the root still fit.
    ASSERT_LT(board.current_key - board.key_storage + MAX_BOARD_PLY - 1, KEY_STORAGE_SIZE);
  }
  EXPECT_TRUE(board.IsDraw());  // counter is far beyond 100
  // A counter above 100 is cut to 100, and the window holds exactly those 100 earlier keys.
  board.SetFiftyMoveCounter(250);
  EXPECT_EQ(board.State().fifty_move_counter, 100);
  EXPECT_EQ(board.current_key - board.key_storage, 100);
}

TEST(BoardHistory, ChangeSideTwiceRestores) {
  // Counter 5 in the FEN; ChangeSide resets it to 0 and drops the earlier keys, as the checks
  // after the second change show.
  Board board = FromFen("4k3/8/8/8/8/8/8/R3K3 w - - 5 1");
  const uint64_t key = board.Key();
  const int material = board.State().material;
  ASSERT_TRUE(board.ChangeSide());
  // Only the side-to-move term changes in the key, and material flips sign because it is kept from
  // the mover's view.
  EXPECT_EQ(board.Key(), key ^ SIDE_TO_MOVE_KEY);
  EXPECT_EQ(board.State().material, -material);
  ASSERT_TRUE(board.ChangeSide());
  EXPECT_EQ(board.Key(), key);
  EXPECT_EQ(board.State().material, material);
  EXPECT_EQ(board.State().fifty_move_counter, 0);
  EXPECT_EQ(board.current_key, board.key_storage);
  // Changing side with the side to move in check fails.
  board = FromFen("4k3/8/8/8/8/8/8/K3R3 b - - 0 1");
  EXPECT_FALSE(board.ChangeSide());
}

// Right after a double step the other side may not take en passant any
// more: the square goes, and the key is that of the position without it.
TEST(BoardHistory, ChangeSideDropsTheEnPassantSquare) {
  Board board = FromFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  // After e2e4 black is to move with e3 as the en-passant square; ChangeSide gives the move back
  // to white, who cannot use it.
  Play(board, {"e2e4"});
  ASSERT_EQ(SquareToText(board.State().en_passant_square), "e3");
  ASSERT_TRUE(board.ChangeSide());
  EXPECT_EQ(board.side_to_move, WHITE);
  EXPECT_EQ(board.State().en_passant_square, 0);
  uint64_t fresh = 0;
  // Key recomputed from the changed position, so a leftover en-passant term would show.
  ComputePositionKey(fresh, board);
  EXPECT_EQ(board.Key(), fresh);
  EXPECT_TRUE(board.MatchesScratch()) << board.ScratchMismatch();
}

TEST(BoardCopy, CopiesAreIndependentAndSeeTheSameHistory) {
  Board board = FromFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  Play(board, {"a1a2", "e8d8", "a2a1"});
  // The copy must carry as many earlier keys as the original, so repetitions before the copy point
  // are seen in it.
  Board copy(board);
  EXPECT_EQ(copy.current_key - copy.key_storage, board.current_key - board.key_storage);
  // d8e8 brings back the start position in the copy only; the original keeps its black king (-6)
  // on d8.
  Play(copy, {"d8e8"});
  EXPECT_TRUE(copy.IsDraw());
  EXPECT_EQ(board.squares[Sq("d8")], -6);
  EXPECT_FALSE(board.IsDraw());
  // Assignment must copy the history too: after the source copy takes its move back, the assigned
  // board still sees its repetition and its key matches its position.
  Board assigned;
  assigned = copy;
  copy.UnmakeMove(Find(board, "d8", "e8"));
  EXPECT_TRUE(assigned.IsDraw());
  EXPECT_EQ(assigned.current_key[assigned.ply], ScratchKey(assigned));
}

// ---------------------------------------------------------------------------
// Making moves

TEST(MakeMove, DoubleStepSetsAndClearsEnPassantKey) {
  // Counter 7 in the FEN, to be reset by the pawn move.
  Board board = FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 7 1");
  const uint64_t before = board.Key();
  const Move e4 = Find(board, "e2", "e4");
  board.MakeMove(e4);
  EXPECT_EQ(board.State().en_passant_square, Sq("e3"));
  EXPECT_EQ(board.State().fifty_move_counter, 0);
  // The key changes by exactly the white pawn (code 1) leaving e2 and entering e4, the side term,
  // and the en-passant term at index 4 for the e-file.
  EXPECT_EQ(board.Key(), before ^ PieceSquareKey(Sq("e2"), 1) ^ PieceSquareKey(Sq("e4"), 1) ^
                             SIDE_TO_MOVE_KEY ^ bitboard_tables.en_passant_keys[4]);
  // A move that is no double step drops the en-passant term, and the counter counts on from the
  // pawn move.
  board.MakeMove(Find(board, "g8", "f6"));
  EXPECT_EQ(board.State().en_passant_square, 0);
  EXPECT_EQ(board.Key(), ScratchKey(board));
  EXPECT_EQ(board.State().fifty_move_counter, 1);
}

TEST(MakeMove, CastlingShort) {
  Board board = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const uint64_t before = board.Key();
  // The generator's word for white's short castle equals the constant CASTLE_WHITE_SHORT.
  const Move castle = Find(board, "e1", "g1");
  EXPECT_EQ(castle, CASTLE_WHITE_SHORT);
  board.MakeMove(castle);
  // 15 less white's two rights leaves 12, black's two, so white's rights are the bits 1 and 2.
  EXPECT_EQ(board.State().castling_rights, 12);
  EXPECT_EQ(board.squares[Sq("f1")], 4);
  EXPECT_EQ(board.squares[Sq("h1")], 0);
  EXPECT_EQ(board.pieces[WHITE].rooks, SquareBit(Sq("a1")) | SquareBit(Sq("f1")));
  // The rotated file occupancy must move the rook as well, not only the plain bitboards.
  EXPECT_TRUE(board.occupied_files & SquareBit(ROTATED_FILE_INDEX[Sq("f1")]));
  EXPECT_FALSE(board.occupied_files & SquareBit(ROTATED_FILE_INDEX[Sq("h1")]));
  const uint64_t placement = PieceSquareKey(Sq("e1"), 6) ^ PieceSquareKey(Sq("g1"), 6) ^
                             PieceSquareKey(Sq("h1"), 4) ^ PieceSquareKey(Sq("f1"), 4);
  // Both white castling terms leave the key because both rights go, besides the king e1-g1 and
  // rook h1-f1 placement terms.
  EXPECT_EQ(board.Key(),
            before ^ placement ^ SIDE_TO_MOVE_KEY ^ CASTLING_KEY_WHITE_SHORT ^ CASTLING_KEY_WHITE_LONG);
  board.UnmakeMove(castle);
  EXPECT_EQ(board.squares[Sq("h1")], 4);
  EXPECT_EQ(board.squares[Sq("f1")], 0);
  EXPECT_EQ(board.Key(), before);
}

TEST(MakeMove, RookTakesRookInCorner) {
  Board board = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const uint64_t before = board.Key();
  const Move m = Find(board, "a1", "a8");
  board.MakeMove(m);
  // The rook leaving a1 loses white's long right (2) and taking on a8 loses black's long one (8):
  // 15 - 2 - 8 = 5, white short and black short.
  EXPECT_EQ(board.State().castling_rights, 5);
  EXPECT_EQ(board.Key(), ScratchKey(board));
  // A rook is 1 major unit and 5 material units: black's majors fall from 2 to 1 and the total
  // from 20 to 15.
  EXPECT_EQ(board.pieces[BLACK].major_units, 1);
  EXPECT_EQ(board.material_units, 15);
  board.UnmakeMove(m);
  EXPECT_EQ(board.Key(), before);
  EXPECT_EQ(board.material_units, 20);
}

TEST(MakeMove, UnderPromotionCapture) {
  Board board = FromFen("4k2r/6P1/8/8/8/8/8/4K3 w k - 0 1");
  const int material = board.State().material;
  const int units = board.material_units;
  // The g7 pawn takes the h8 rook and becomes a knight.
  const Move m = Find(board, "g7", "h8", KNIGHT);
  board.MakeMove(m);
  EXPECT_EQ(board.pieces[WHITE].minor_units, 3);
  EXPECT_EQ(board.pieces[BLACK].major_units, 0);
  // The knight adds 3 units and the rook taken removes 5; the pawn counted nothing.
  EXPECT_EQ(board.material_units, units + 3 - 5);
  // Negated for black now to move, less the rook's 500 and the 205 the knight is worth over the
  // pawn.
  EXPECT_EQ(board.State().material, -material - 500 - 205);
  // Black's short right goes with the h8 rook, leaving none.
  EXPECT_EQ(board.State().castling_rights, 0);
  // The only pawn is gone, and a board without pawns has pawn key 0, as for bare kings in
  // PositionKeys.
  EXPECT_EQ(board.State().pawn_key, 0u);
  EXPECT_EQ(board.Key(), ScratchKey(board));
}

TEST(MakeMove, EnPassantCapture) {
  // Black's e5 pawn has just double-stepped beside white's d5 pawn, so e6 is the en-passant
  // square.
  Board board = FromFen("4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1");
  const int units = board.material_units;
  const int material = board.State().material;
  const Move m = Find(board, "d5", "e6");
  // The word records a pawn capture although its target e6 is empty.
  EXPECT_EQ(MoveCaptured(m), PAWN);
  board.MakeMove(m);
  // The taken pawn leaves e5, not the target square.
  EXPECT_EQ(board.squares[Sq("e5")], 0);
  EXPECT_EQ(board.pieces[BLACK].pawns, 0u);
  // Units stay since pawns count none; material loses a pawn's 100 for white, seen from black now
  // to move.
  EXPECT_EQ(board.material_units, units);
  EXPECT_EQ(board.State().material, -material - 100);
  EXPECT_EQ(board.Key(), ScratchKey(board));
  board.UnmakeMove(m);
  // Unmake puts the black pawn (-1) back on e5 and empties e6, in every occupancy view.
  EXPECT_EQ(board.squares[Sq("e5")], -1);
  EXPECT_EQ(board.squares[Sq("e6")], 0);
  EXPECT_TRUE(board.occupied & SquareBit(Sq("e5")));
  EXPECT_FALSE(board.occupied_h1a8 & SquareBit(ROTATED_H1A8_INDEX[Sq("e6")]));
}

TEST(MakeMove, FiftyMoveCounter) {
  // From 9 the counter rises by one per ply that is neither a pawn move nor a capture, and returns
  // to 0 on the pawn move.
  Board board = FromFen("4k3/8/8/8/8/8/P7/1N2K3 w - - 9 1");
  board.MakeMove(Find(board, "b1", "c3"));
  EXPECT_EQ(board.State().fifty_move_counter, 10);
  board.MakeMove(Find(board, "e8", "e7"));
  EXPECT_EQ(board.State().fifty_move_counter, 11);
  board.MakeMove(Find(board, "a2", "a3"));
  EXPECT_EQ(board.State().fifty_move_counter, 0);
}

TEST(MakeMove, NullMove) {
  // The en-passant square e6 and counter 4 are both cleared by the null move.
  Board board = FromFen("4k3/8/8/3Pp3/8/8/8/4K3 w - e6 4 1");
  const Board before(board);
  board.MakeNullMove();
  EXPECT_EQ(board.side_to_move, BLACK);
  EXPECT_EQ(board.State().en_passant_square, 0);
  EXPECT_EQ(board.State().fifty_move_counter, 0);
  EXPECT_EQ(board.State().material, -before.State().material);
  // The key changes by the side term and loses the e6 en-passant term.
  EXPECT_EQ(board.Key(), before.Key() ^ SIDE_TO_MOVE_KEY ^ EnPassantKey(Sq("e6")));
  EXPECT_EQ(board.Key(), ScratchKey(board));
  board.UnmakeNullMove();
  // Unmake restores squares, key and the en-passant square held in the earlier ply state.
  EXPECT_EQ(std::memcmp(board.squares, before.squares, 64), 0);
  EXPECT_EQ(board.Key(), before.Key());
  EXPECT_EQ(board.State().en_passant_square, Sq("e6"));

  // No repetition reaches across a null move.
  board = FromFen("4k3/8/8/8/8/8/8/R3K3 w - - 10 1");
  Play(board, {"a1a2", "e8d8"});
  board.MakeNullMove();
  Play(board, {"d8e8"});
  board.MakeNullMove();
  // The key four plies back equals the current one, yet IsDraw must still say no, so the
  // repetition scan stops at a null move.
  EXPECT_EQ(board.Key(), board.current_key[board.ply - 4]);
  EXPECT_FALSE(board.IsDraw());
}

// A null move taken back leaves the board as it was, so the line goes on from
// it as from the untouched board: the same keys, records and draw verdicts.
TEST(MakeMove, UnmakeNullMoveRestoresTheBoard) {
  const struct {
    const char* fen;
    std::initializer_list<const char*> before;  // moves played first
    std::initializer_list<const char*> after;   // moves played on both boards after the null move
  } cases[] = {
      {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 4 1", {}, {"d5e6", "e8d8"}},  // the en-passant capture survives
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 12 30", {}, {"e8g8", "e1c1"}},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       {"e2e4", "e7e5", "g1f3"},
       {"b8c6", "f1b5"}},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 10 1", {"a1a2", "e8d8", "a2a1"}, {"d8e8"}},  // repeats the start
  };
  // Each case makes a null move and takes it straight back, then compares with a copy taken
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    Board board = FromFen(c.fen);
    Play(board, c.before);
    Board untouched(board);
    board.MakeNullMove();
    board.UnmakeNullMove();

    EXPECT_EQ(board.ply, untouched.ply);
    EXPECT_EQ(board.side_to_move, untouched.side_to_move);
    EXPECT_EQ(board.Key(), untouched.Key());
    // The whole current PlyState is compared byte for byte, so any field the null move changed and
    // did not restore shows up.
    EXPECT_EQ(std::memcmp(&board.State(), &untouched.State(), sizeof(PlyState)), 0);
    EXPECT_EQ(std::memcmp(board.squares, untouched.squares, 64), 0);
    EXPECT_TRUE(board.MatchesScratch()) << board.ScratchMismatch();

    // Playing on from both boards checks the earlier keys were kept too, as in the last case,
    // where the line repeats the start.
    Play(board, c.after);
    Play(untouched, c.after);
    EXPECT_EQ(board.ply, untouched.ply);
    EXPECT_EQ(board.Key(), untouched.Key());
    EXPECT_EQ(board.State().castling_rights, untouched.State().castling_rights);
    EXPECT_EQ(board.IsDraw(), untouched.IsDraw());
    EXPECT_TRUE(board.MatchesScratch()) << board.ScratchMismatch();
  }
}

// ---------------------------------------------------------------------------
// Draw rules

// The search's material draw, and the narrower set where no mate is possible
// at all whatever either side plays.
TEST(BoardDraw, InsufficientMaterialAndImpossibleMate) {
  struct {
    const char* fen;
    bool draw;
    bool mate_impossible;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true, true},      // bare kings
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true, true},     // a lone knight
      {"4k3/8/8/8/8/8/8/4KB2 b - - 0 1", true, true},     // a lone bishop
      {"4k1b1/8/8/8/8/8/8/4KB2 w - - 0 1", true, true},   // bishops on one colour
      {"4kb2/8/8/8/8/8/8/4KB2 w - - 0 1", true, false},   // bishops on both colours
      {"4kb2/8/8/8/8/8/8/4KN2 w - - 0 1", true, false},   // knight against bishop
      {"4kn2/8/8/8/8/8/8/4KN2 w - - 0 1", true, false},   // knight against knight
      {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", true, false},   // two knights
      {"4kb2/8/8/8/8/8/8/3NKN2 w - - 0 1", true, false},  // two knights against a bishop
      {"4k3/8/8/8/8/8/8/3BKN2 w - - 0 1", false, false}, {"4k3/8/8/8/8/8/8/3BKB2 w - - 0 1", false, false},
      {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", false, false},  {"4k3/8/8/8/8/8/8/4KR2 b - - 0 1", false, false},
  };
  // IsDraw and HasInsufficientMaterial agree on every case, as do IsMateImpossible and
  // IsDrawnWhateverFollows; no case has a repetition or a counter near 100.
  for (const auto& c : cases) {
    const Board board = FromFen(c.fen);
    EXPECT_EQ(board.IsDraw(), c.draw) << c.fen;
    EXPECT_EQ(board.HasInsufficientMaterial(), c.draw) << c.fen;
    EXPECT_EQ(board.IsMateImpossible(), c.mate_impossible) << c.fen;
    EXPECT_EQ(board.IsDrawnWhateverFollows(), c.mate_impossible) << c.fen;
  }
}

TEST(BoardDraw, FiftyMovesAndRepetition) {
  // 99 half-moves is not yet a draw; 100 is.
  Board board = FromFen("4k3/8/8/8/8/8/8/R3K3 w - - 99 1");
  EXPECT_FALSE(board.IsDraw());
  board = FromFen("4k3/8/8/8/8/8/8/R3K3 w - - 100 1");
  EXPECT_TRUE(board.IsDraw());

  // Placeholder keys of a FEN's half-move clock never match.
  board = FromFen("4k3/8/8/8/8/8/8/R3K3 w - - 10 1");
  EXPECT_FALSE(board.IsDraw());
  // Three plies bring back no position; the fourth returns to the start with white to move.
  Play(board, {"a1a2", "e8d8", "a2a1"});
  EXPECT_FALSE(board.IsDraw());
  Play(board, {"d8e8"});
  EXPECT_TRUE(board.IsDraw());

  // Three reversible plies cannot repeat; the window starts at the capture.
  board = FromFen("3rk3/8/8/8/8/8/8/R2RK3 w - - 0 1");
  // The capture on d8 and its recapture reset the counter, so after a1a2 and d8e8 it stands at 2.
  Play(board, {"d1d8", "e8d8", "a1a2", "d8e8"});
  EXPECT_EQ(board.State().fifty_move_counter, 2);
  Play(board, {"a2a1"});
  // Counter 3: the scan goes back no further than the recapture, so nothing before it can count as
  // a repetition.
  EXPECT_FALSE(board.IsDraw());
}

// A long random game, re-rooted after every move as the game does, against a
// plain record of every key played: the board's repetition and fifty-move
// answers and its keys must agree with it at every ply.
TEST(BoardDraw, RandomGameAgreesWithFullKeyRecord) {
  Board board = FromFen("7k/5p2/5P2/8/8/8/8/R5NK w - - 0 1");
  std::vector<uint64_t> keys = {board.Key()};
  // Fixed seed, so each run plays the same game; each step is a linear congruential update whose
  // upper bits choose the move.
  uint32_t seed = 12345;
  int repetitions = 0;
  for (int ply = 0; ply < 3000; ++ply) {
    Move moves[MAX_MOVES];
    const int count = int(GenerateMoves(moves, board, GEN_ALL) - moves);
    if (count == 0) break;
    seed = seed * 1103515245u + 12345u;
    // Mostly the first few moves, so that positions come back.
    const int pick = int((seed >> 16) % unsigned(count < 4 ? count : 4));
    board.MakeMove(moves[pick]);
    // Re-rooted after each move, so the window of earlier keys is all the history the board keeps.
    board.RebaseHistory();
    keys.push_back(board.Key());
    ASSERT_EQ(board.Key(), ScratchKey(board)) << ply;

    // Expected from the full record: a draw at 100 or more, else a match with the current key 2,
    // 4, ... up to n plies back, tried only once n reaches 4.
    const int n = board.State().fifty_move_counter;
    bool expected = n >= 100;
    if (n >= 4 && n < 100)
      for (int back = 2; back <= n; back += 2) expected |= keys[keys.size() - 1 - back] == keys.back();
    // Only repetitions and the counter are compared: once anything is captured
    // the game starts again.
    const bool all_material = board.material_units == 8 && PopCount(board.occupied) == 6;
    if (all_material) {
      ASSERT_EQ(board.IsDraw(), expected) << "ply " << ply << " counter " << n;
      repetitions += expected && n < 100;
    }
    // Restart from the FEN when the counter reaches 100 or material changed, clearing the record
    // with it.
    if (n >= 100 || !all_material) {
      board = FromFen("7k/5p2/5P2/8/8/8/8/R5NK w - - 0 1");
      keys.assign(1, board.Key());
    }
  }
  // The game must really produce repetitions, or the comparison would only have tested non-draws.
  EXPECT_GT(repetitions, 10);
}

// ---------------------------------------------------------------------------
// Legality tests

TEST(BoardLegality, LeavesKingInCheck) {
  // The e2 knight stands between the e8 rook and the king on e1; moving it to c3 opens the file.
  const Board board = FromFen("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
  EXPECT_TRUE(board.LeavesKingInCheck(MakeMoveWord(Sq("e2"), Sq("c3"), KNIGHT)));
  EXPECT_FALSE(board.LeavesKingInCheck(MakeMoveWord(Sq("e1"), Sq("d1"), KING)));
  const Board kings = FromFen("8/8/8/3k4/8/3K4/8/8 w - - 0 1");
  // d4 touches the black king on d5, so that king move leaves the king attacked; d2 does not.
  EXPECT_TRUE(kings.LeavesKingInCheck(MakeMoveWord(Sq("d3"), Sq("d4"), KING)));
  EXPECT_FALSE(kings.LeavesKingInCheck(MakeMoveWord(Sq("d3"), Sq("d2"), KING)));
}

// The search's board may stand at its last ply when a stored move is tested;
// the test's own move must still fit into the copy's history.
TEST(BoardLegality, LeavesKingInCheckAtTheLastPly) {
  Board board = FromFen("4k3/4r3/8/8/8/8/4N3/R3K3 b - - 100 1");
  const char* cycle[] = {"e8d8", "a1a2", "d8e8", "a2a1"};
  // Plays the cycle without re-rooting until the board stands at its last ply, MAX_BOARD_PLY - 1.
  for (int i = 0; board.ply < MAX_BOARD_PLY - 1; ++i) Play(board, {cycle[i % 4]});
  ASSERT_EQ(board.side_to_move, WHITE);
  const uint64_t key = board.Key();
  EXPECT_TRUE(board.LeavesKingInCheck(MakeMoveWord(Sq("e2"), Sq("c3"), KNIGHT)));
  EXPECT_FALSE(board.LeavesKingInCheck(Find(board, "e1", "d1")));
  // The test must leave the board as it was: ply, key and the knight still on e2.
  EXPECT_EQ(board.ply, MAX_BOARD_PLY - 1);
  EXPECT_EQ(board.Key(), key);
  EXPECT_EQ(board.squares[Sq("e2")], KNIGHT);
}

TEST(BoardLegality, IsGeneratedMoveComparesWholeWords) {
  const Board board = FromFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  const Move check = Find(board, "a1", "a8");
  // Rook a1-a8 checks the e8 king along rank 8, so the word carries check kind 1; without those
  // bits it is not a generated word.
  EXPECT_EQ(MoveCheckKind(check), 1);
  EXPECT_TRUE(board.IsGeneratedMove(check));
  EXPECT_FALSE(board.IsGeneratedMove(check & ~MOVE_CHECK_MASK));
  // A rook cannot move diagonally, so the generator never makes this word.
  EXPECT_FALSE(board.IsGeneratedMove(MakeMoveWord(Sq("a1"), Sq("b2"), ROOK)));
}

TEST(BoardLegality, IsMovePseudoLegalForeignWords) {
  const Board board = FromFen("4k3/8/8/8/8/2p5/8/1N2K3 w - - 0 1");
  // Knight b1 takes the pawn on c3.
  const Move capture = Find(board, "b1", "c3");
  EXPECT_TRUE(board.IsMovePseudoLegal(capture));
  // The knight is gone, the target holds something else, or the check bits differ.
  EXPECT_FALSE(FromFen("4k3/8/8/8/8/2p5/8/4K3 w - - 0 1").IsMovePseudoLegal(capture));
  EXPECT_FALSE(FromFen("4k3/8/8/8/8/2b5/8/1N2K3 w - - 0 1").IsMovePseudoLegal(capture));
  // With the black king on d5 the knight landing on c3 would give check, so the word's check bits
  // no longer match.
  EXPECT_FALSE(FromFen("8/8/8/3k4/8/2p5/8/1N2K3 w - - 0 1").IsMovePseudoLegal(capture));
  // Geometry a word cannot have.
  EXPECT_FALSE(board.IsMovePseudoLegal(MakeMoveWord(Sq("b1"), Sq("b3"), KNIGHT)));
  // This FEN gives no castling rights.
  EXPECT_FALSE(board.IsMovePseudoLegal(MakeMoveWord(Sq("e1"), Sq("g1"), KING)));  // no right
  const Board pawns = FromFen("4k3/8/8/8/8/8/P7/4K3 w - - 0 1");
  EXPECT_TRUE(pawns.IsMovePseudoLegal(MakeMoveWord(Sq("a2"), Sq("a4"), PAWN)));
  // a2-h7 and a2-b3 onto an empty square are no pawn moves, a3-a5 is a double step off rank 3, and
  // a7-a8 lacks a promotion piece.
  EXPECT_FALSE(pawns.IsMovePseudoLegal(MakeMoveWord(Sq("a2"), Sq("h7"), PAWN)));
  EXPECT_FALSE(pawns.IsMovePseudoLegal(MakeMoveWord(Sq("a2"), Sq("b3"), PAWN)));
  EXPECT_FALSE(
      FromFen("4k3/8/8/8/8/P7/8/4K3 w - - 0 1").IsMovePseudoLegal(MakeMoveWord(Sq("a3"), Sq("a5"), PAWN)));
  EXPECT_FALSE(
      FromFen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1").IsMovePseudoLegal(MakeMoveWord(Sq("a7"), Sq("a8"), PAWN)));
  // Castling words: only with the right, an empty path and a safe passage.
  EXPECT_TRUE(FromFen("1k6/8/8/8/8/8/8/4K2R w K - 0 1").IsMovePseudoLegal(CASTLE_WHITE_SHORT));
  // Refused: a knight on f1 in the path, a rook attacking the f1 passage, a rook checking the king
  // on e1, and no right.
  for (const char* fen : {"1k6/8/8/8/8/8/8/4KN1R w K - 0 1", "1k3r2/8/8/8/8/8/8/4K2R w K - 0 1",
                          "1k2r3/8/8/8/8/8/8/4K2R w K - 0 1", "1k6/8/8/8/8/8/8/4K2R w - - 0 1"})
    EXPECT_FALSE(FromFen(fen).IsMovePseudoLegal(CASTLE_WHITE_SHORT)) << fen;
}

TEST(BoardLegalityDeathTest, IsMovePseudoLegalRefusesInvalid) {
  const Board board = FromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  // The report goes to standard output; send it where the death test looks.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        board.IsMovePseudoLegal(INVALID);
      },
      "IsMovePseudoLegal: move == INVALID test is necessary!");
}

TEST(BoardLegality, OpponentKingAttacked) {
  Board board = FromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_FALSE(board.IsOpponentKingAttacked());
  EXPECT_TRUE(board.IsOpponentKingSafe());
  // Built by hand: the side to move could take the king.
  board.squares[Sq("d7")] = 1;
  board.pieces[WHITE].pawns = SquareBit(Sq("d7"));
  EXPECT_TRUE(board.IsOpponentKingAttacked());
}

// ---------------------------------------------------------------------------
// Text

TEST(BoardText, CastlingAndEnPassantTexts) {
  const struct {
    const char* castling;
    const char* text;
  } cases[] = {{"KQkq", "KQkq"}, {"Kk", "Kk"}, {"Qq", "Qq"}, {"-", "none"}};
  for (const auto& c : cases) {
    // Only the castling field varies; kings and rooks stand on their home squares each time.
    const std::string fen = std::string("r3k2r/8/8/8/8/8/8/R3K2R w ") + c.castling + " - 0 1";
    Board board;
    ASSERT_TRUE(SetFen(board, fen));
    EXPECT_EQ(CastlingRightsText(board), c.text);
  }
  // The square's name, or none when the FEN gives "-".
  EXPECT_EQ(EnPassantSquareText(FromFen("4k3/8/8/8/3P4/8/8/4K3 b - d3 0 1")), "d3");
  EXPECT_EQ(EnPassantSquareText(FromFen("4k3/8/8/8/3P4/8/8/4K3 b - - 0 1")), "none");
}

// Runs Print with standard output sent to a temporary file.
std::string CapturePrint(const Board& board, bool with_state) {
  // Flushed first so earlier buffered output does not land in the capture file.
  std::fflush(stdout);
  char path[] = "/tmp/orvex_print_XXXXXX";
  const int fd = mkstemp(path);
  // A copy of descriptor 1 restores standard output after Print.
  const int saved = dup(1);
  dup2(fd, 1);
  board.Print(with_state);
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string text;
  char buffer[4096];
  // Rewound, since Print's writes left the file offset at the end.
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(fd);
  // The file is removed once read, so runs leave no temporary files.
  unlink(path);
  return text;
}

TEST(BoardText, Diagram) {
  const Board board = FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const std::string frame = "    +---+---+---+---+---+---+---+---+\n";
  std::string expected;
  // White men are printed with a leading asterisk and black ones without, all as capitals, rank 8
  // first.
  const char* ranks[8] = {
      "  8 | R | N | B | Q | K | B | N | R |\n", "  7 | P | P | P | P | P | P | P | P |\n",
      "  6 |   |   |   |   |   |   |   |   |\n", "  5 |   |   |   |   |   |   |   |   |\n",
      "  4 |   |   |   |   |   |   |   |   |\n", "  3 |   |   |   |   |   |   |   |   |\n",
      "  2 | *P| *P| *P| *P| *P| *P| *P| *P|\n", "  1 | *R| *N| *B| *Q| *K| *B| *N| *R|\n"};
  for (const char* rank : ranks) expected += frame + rank;
  expected += frame + "      a   b   c   d   e   f   g   h\n";
  EXPECT_EQ(CapturePrint(board, false), expected);
  EXPECT_EQ(CapturePrint(board, true),
            expected + "castle possibilities: KQkq\nside on move: white; en-passant square: none\n");
  EXPECT_EQ(CapturePrint(FromFen("4k3/8/8/8/3P4/8/8/4K3 b - d3 0 1"), true).substr(expected.size()),
            "castle possibilities: none\nside on move: black; en-passant square: d3\n");
  // With console output off Print writes nothing; the earlier setting is restored afterwards.
  const bool was = output_log.SetConsoleEnabled(false);
  EXPECT_EQ(CapturePrint(board, true), "");
  output_log.SetConsoleEnabled(was);
}

// ---------------------------------------------------------------------------
// Position keys

TEST(PositionKeys, FromScratch) {
  Board board = FromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  // Bare kings, white to move: the key is just the two king terms, with no side term.
  EXPECT_EQ(board.Key(), PieceSquareKey(Sq("e1"), 6) ^ PieceSquareKey(Sq("e8"), -6));
  EXPECT_EQ(board.State().pawn_key, 0u);
  EXPECT_EQ(FromFen("4k3/8/8/8/8/8/8/4K3 b - - 0 1").Key(), board.Key() ^ SIDE_TO_MOVE_KEY);
  const Board ep3 = FromFen("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
  // The en-passant term on e3 is en_passant_keys[4] and on e6 en_passant_keys[12].
  EXPECT_EQ(ep3.Key() ^ FromFen("4k3/8/8/8/4P3/8/8/4K3 b - - 0 1").Key(), bitboard_tables.en_passant_keys[4]);
  const Board ep6 = FromFen("4k3/8/8/4p3/8/8/8/4K3 w - e6 0 1");
  EXPECT_EQ(ep6.Key() ^ FromFen("4k3/8/8/4p3/8/8/8/4K3 w - - 0 1").Key(),
            bitboard_tables.en_passant_keys[12]);
  const uint64_t all_rights = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1").Key() ^
                              FromFen("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1").Key();
  // Each castling right has its own term, XORed in independently of the others.
  EXPECT_EQ(all_rights, CASTLING_KEY_WHITE_SHORT ^ CASTLING_KEY_WHITE_LONG ^ CASTLING_KEY_BLACK_SHORT ^
                            CASTLING_KEY_BLACK_LONG);
  const Board pawns = FromFen("4k3/3p4/8/8/8/8/4P3/4K3 w - - 0 1");
  // The pawn key takes piece_square_keys column 0 for a white pawn and column 1 for a black one.
  EXPECT_EQ(pawns.State().pawn_key,
            bitboard_tables.piece_square_keys[Sq("e2")][0] ^ bitboard_tables.piece_square_keys[Sq("d7")][1]);
}

}  // namespace
