// The fast attack and legality tests against slow references that walk the
// rays square by square, over positions of random games.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "core/board.h"
#include "core/core_test_util.h"
#include "core/move_generator.h"

namespace {

using core_test::MoveText;

// Each of these six positions starts 20 random games in RandomPositions. Each game gives at most
// 70 positions, so at most 6 × 20 × 70 = 8400 boards are gathered.
const char* const START_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1",
    "4k3/8/8/2q5/8/8/3B4/R3K2R w KQ - 0 1",
};

// Positions of random games from each start: varied placements, pins,
// checks and en-passant squares.
std::vector<Board> RandomPositions() {
  std::vector<Board> positions;
  // The seed is fixed and shared by every game, so each run draws the same moves. Later games
  // carry on the sequence, which is why games from the same start differ.
  uint64_t seed = 0x2545f4914f6cdd1dULL;
  for (const char* fen : START_POSITIONS)
    for (int game = 0; game < 20; ++game) {
      Board board;
      EXPECT_TRUE(core_test::SetFen(board, fen)) << fen;
      for (int ply = 0; ply < 70; ++ply) {
        // The position is stored before its moves are generated, so a final position with no moves
        // is kept too.
        positions.push_back(board);
        Move moves[MAX_MOVES];
        const int count = int(GenerateMoves(moves, board, GEN_ALL) - moves);
        if (count == 0) break;
        // This is a 64-bit xorshift step with shifts 13, 7 and 17. A nonzero seed never becomes
        // zero.
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        // This is the same ply guard that ReferenceLeavesKingInCheck uses before making a move.
        if (board.ply >= MAX_BOARD_PLY - 1) board.RebaseHistory();
        // The remainder picks the move, e.g. with 20 moves the index is seed % 20.
        board.MakeMove(moves[seed % uint64_t(count)]);
      }
    }
  return positions;
}

const std::vector<Board>& Positions() {
  // The function-local static is built once, on the first call. Every test then walks the same
  // positions without replaying the games.
  static const std::vector<Board> positions = RandomPositions();
  return positions;
}

TEST(ReferenceChecks, PopCountMatchesBitByBitCount) {
  auto count_bits = [](Bitboard b) {
    int n = 0;
    for (int i = 0; i < 64; ++i) n += int((b >> i) & 1);
    return n;
  };
  // These are fixed edge words: empty, full, the top bit alone, both end bits, and alternating
  // bytes.
  std::vector<Bitboard> words = {0, ~Bitboard{0}, Bitboard{1} << 63, 0x8000000000000001ULL,
                                 0x00ff00ff00ff00ffULL};
  uint64_t seed = 0x9e3779b97f4a7c15ULL;
  for (int i = 0; i < 10000; ++i) {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    // Odd i ANDs the word with itself shifted by 17, which gives sparser words. Even i keeps the
    // full random word, so both dense and sparse counts are tested.
    words.push_back(seed & (i % 2 ? seed >> 17 : ~Bitboard{0}));
  }
  for (Bitboard b : words) ASSERT_EQ(PopCount(b), count_bits(b)) << b;
}

// Squares a slider reaches from `from` along (df, dr) steps, stopping on the
// first occupied square.
Bitboard WalkRay(int from, int df, int dr, Bitboard occupied) {
  Bitboard result = 0;
  // Square numbers are rank × 8 + file, so from & 7 is the file and from >> 3 is the rank. The
  // walk starts one step away, e.g. from a1 (0) north-east it visits 9, 18, 27 and so on.
  for (int f = (from & 7) + df, r = (from >> 3) + dr; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
    result |= SquareBit(r * 8 + f);
    // The blocker is added before the break, so the first occupied square counts as reached.
    if (occupied & SquareBit(r * 8 + f)) break;
  }
  return result;
}

Bitboard WalkLines(int from, Bitboard occupied, bool straight) {
  // A bool index picks the steps: false gives the four diagonals and true the four straight lines.
  static const int STEPS[2][4][2] = {{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}},
                                     {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  Bitboard result = 0;
  for (const auto& step : STEPS[straight]) result |= WalkRay(from, step[0], step[1], occupied);
  return result;
}

// Any knight, king or slider of the set reaching the square, each walked on its own.
bool ReferenceAttackedByPieces(int square, Bitboard occupied, const PieceSet& p) {
  const Bitboard target = SquareBit(square);
  // Every square is scanned and each man type is tested separately. Pawns are never looked at, so
  // the fast test must ignore them as well.
  for (int s = 0; s < 64; ++s) {
    const Bitboard bit = SquareBit(s);
    if ((p.knights & bit) && (bitboard_tables.knight_attacks[s] & target)) return true;
    if (s == p.king_square && (bitboard_tables.king_attacks[s] & target)) return true;
    if (((p.bishops | p.queens) & bit) && (WalkLines(s, occupied, false) & target)) return true;
    if (((p.rooks | p.queens) & bit) && (WalkLines(s, occupied, true) & target)) return true;
  }
  return false;
}

TEST(ReferenceChecks, AttackedByPiecesMatchesRayWalks) {
  // Both colours and all 64 squares of each position are compared, whether a square is empty or
  // not.
  for (const Board& board : Positions())
    for (int colour = WHITE; colour <= BLACK; ++colour)
      for (int s = 0; s < 64; ++s)
        ASSERT_EQ(IsAttackedByPieces(s, board, board.pieces[colour]),
                  ReferenceAttackedByPieces(s, board.occupied, board.pieces[colour]))
            << s;
}

// Squares a man of the kind and colour reaches from `from`: single steps for
// pawns, knights and kings, ray walks for the sliders.
Bitboard ReferenceAttacksFrom(int type, int from, int colour, Bitboard occupied) {
  static const int KNIGHT_JUMPS[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                         {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  static const int KING_STEPS[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  const int forward = colour == WHITE ? 1 : -1;
  // Only the two diagonal capture steps one rank forward are included, never pushes. A pawn on an
  // edge file keeps one square, and one on the far rank keeps none.
  const int pawn_steps[2][2] = {{-1, forward}, {1, forward}};
  auto steps = [&](const auto& list) {
    Bitboard result = 0;
    for (const auto& step : list) {
      const int f = (from & 7) + step[0], r = (from >> 3) + step[1];
      // Steps that leave the board are dropped, e.g. a knight on a1 (0) keeps only c2 (10) and b3
      // (17).
      if (f >= 0 && f < 8 && r >= 0 && r < 8) result |= SquareBit(r * 8 + f);
    }
    return result;
  };
  switch (type) {
    case PAWN:
      return steps(pawn_steps);
    case KNIGHT:
      return steps(KNIGHT_JUMPS);
    case BISHOP:
      return WalkLines(from, occupied, false);
    case ROOK:
      return WalkLines(from, occupied, true);
    case QUEEN:
      return WalkLines(from, occupied, false) | WalkLines(from, occupied, true);
    case KING:
      return steps(KING_STEPS);
    // Types 0 and 7 fall here, so AttacksFrom must return an empty set for them.
    default:
      return 0;
  }
}

// Every kind and colour from every square, the type fields' unused 0 and 7 included.
TEST(ReferenceChecks, AttacksFromMatchesStepsAndRayWalks) {
  // The loops do not depend on the board's contents: the man need not stand on the square, and
  // only the occupancy is used.
  for (const Board& board : Positions())
    for (int type = 0; type <= 7; ++type)
      for (int colour = WHITE; colour <= BLACK; ++colour)
        for (int s = 0; s < 64; ++s)
          ASSERT_EQ(AttacksFrom(type, s, colour, board),
                    ReferenceAttacksFrom(type, s, colour, board.occupied))
              << "type " << type << " colour " << colour << " from " << core_test::SquareText(s);
}

// File and rank steps of the direction codes 1-8, as the geometry numbers them.
constexpr int DIRECTION_STEPS[9][2] = {{0, 0},  {-1, 0}, {1, 0},   {0, 1}, {0, -1},
                                       {-1, 1}, {1, 1},  {-1, -1}, {1, -1}};

// The first occupied square from `from` along a direction code, or -1.
int FirstBlocker(int from, int direction, Bitboard occupied) {
  const Bitboard ray = WalkRay(from, DIRECTION_STEPS[direction][0], DIRECTION_STEPS[direction][1], occupied);
  // With a single occupied square on the ray, the sign of df + 8·dr picks the nearest end. For
  // example, north-west (-1, 1) gives 7 > 0, so the lowest square is the nearest.
  return ray & occupied ? (DIRECTION_STEPS[direction][0] + 8 * DIRECTION_STEPS[direction][1] > 0
                               ? LowestSquare(ray & occupied)
                               : HighestSquare(ray & occupied))
                        : -1;
}

Bitboard SlidersAlong(int direction, const PieceSet& p) {
  // In DIRECTION_STEPS, codes up to DIR_SOUTH are the straight lines, and only rooks and queens
  // move along them. The higher codes are diagonals, for bishops and queens.
  return direction <= DIR_SOUTH ? p.rooks | p.queens : p.bishops | p.queens;
}

constexpr int OPPOSITE_DIRECTION[9] = {DIR_NONE,       DIR_EAST,       DIR_WEST,
                                       DIR_SOUTH,      DIR_NORTH,      DIR_SOUTH_EAST,
                                       DIR_SOUTH_WEST, DIR_NORTH_EAST, DIR_NORTH_WEST};

// A man on a line with the square is pinned when the first man beyond it,
// either way along that line, is a slider of the pinning side.
Bitboard ReferencePinnedPieces(const Board& board, Bitboard candidates, const PieceSet& pinner_side,
                               int square) {
  const Bitboard pinners =
      ~(SquareBit(pinner_side.king_square) | pinner_side.pawns | pinner_side.knights) & pinner_side.all;
  Bitboard pinned = 0;
  while (candidates) {
    const int c = PopLowestSquare(candidates);
    const int d = bitboard_tables.direction[square][c];
    // A candidate that shares no line with the square cannot be pinned to it, so it is skipped.
    if (d == DIR_NONE) continue;
    // Both ways from the man are tried, including the way back toward the square. The square is
    // not required to hold a king or any man at all.
    for (int way : {d, OPPOSITE_DIRECTION[d]}) {
      const int blocker = FirstBlocker(c, way, board.occupied);
      if (blocker >= 0 && (SquareBit(blocker) & pinners & SlidersAlong(d, pinner_side)))
        pinned |= SquareBit(c);
    }
  }
  return pinned;
}

// Any square, any candidates: the general form the evaluation calls.
TEST(ReferenceChecks, PinnedPiecesAndXraysMatchRayWalks) {
  // These counts make sure the random positions really contain pins and x-rays. Without them, the
  // comparisons could pass on empty sets.
  uint64_t pins = 0, xrays = 0;
  for (const Board& board : Positions()) {
    // Only every third square is tried (0, 3, …, 63, which is 22 squares) to limit the cost of the
    // slow reference.
    for (int square = 0; square < 64; square += 3)
      for (int side = WHITE; side <= BLACK; ++side) {
        // Every man except the one on the square is a candidate. The all-ones mask is passed so
        // that no candidate is masked out.
        const Bitboard candidates = board.occupied & ~SquareBit(square);
        const Bitboard expected = ReferencePinnedPieces(board, candidates, board.pieces[side], square);
        ASSERT_EQ(PinnedPieces(board, candidates, board.pieces[side], square, ~Bitboard{0}), expected)
            << square;
        pins += PopCount(expected);
      }
    for (int square = 0; square < 64; ++square)
      for (int d = DIR_WEST; d <= DIR_SOUTH_EAST; ++d) {
        const int blocker = FirstBlocker(square, d, board.occupied);
        const Bitboard sliders = SlidersAlong(d, board.pieces[WHITE]) | SlidersAlong(d, board.pieces[BLACK]);
        // The expected x-ray is the first man along d, and only if it is a slider of either colour
        // that moves along that line.
        const Bitboard expected = blocker >= 0 ? SquareBit(blocker) & sliders : 0;
        ASSERT_EQ(XrayAttackers(square, d, board), expected) << square << " " << d;
        xrays += expected != 0;
      }
  }
  EXPECT_GT(pins, 1000u);
  EXPECT_GT(xrays, 1000u);
}

// Pins and check-uncovering men against the per-man line test, with either
// side's king and either side's sliders.
TEST(ReferenceChecks, LoneBlockersMatchPinnedPieces) {
  uint64_t pins = 0;
  for (const Board& board : Positions())
    for (int king_colour = WHITE; king_colour <= BLACK; ++king_colour)
      for (int slider_colour = WHITE; slider_colour <= BLACK; ++slider_colour) {
        // King and slider colours vary independently. Own sliders behind own men give the men that
        // uncover check, and enemy sliders give the pinned men.
        const int king = board.pieces[king_colour].king_square;
        const PieceSet& sliders = board.pieces[slider_colour];
        for (const Bitboard blockers : {board.pieces[WHITE].all, board.pieces[BLACK].all}) {
          // Candidates are limited to blockers of one colour that lie on the king's lines. The
          // result is what LoneBlockers must reproduce.
          const Bitboard expected =
              PinnedPieces(board, blockers & LineAttacks(king, board), sliders, king, ~Bitboard{0});
          ASSERT_EQ(LoneBlockers(king, board, blockers, sliders), expected);
          pins += expected != 0;
        }
      }
  EXPECT_GT(pins, 100u);
}

// Making the move on a copy and looking at the king: the slow way.
bool ReferenceLeavesKingInCheck(const Board& board, Move m) {
  // The move is made on a copy, so the shared positions stay unchanged.
  Board copy(board);
  if (copy.ply >= MAX_BOARD_PLY - 1) copy.RebaseHistory();
  copy.MakeMove(m);
  // After MakeMove the mover is the opponent of the side to move. So this asks whether the mover's
  // own king is attacked.
  return copy.IsOpponentKingAttacked();
}

// Every move of the side to move by the men's reach alone, pins and checks
// ignored: steps, slides, pawn pushes, captures, promotions, en passant and
// castling with an empty path, so that legal and illegal moves both come up.
std::vector<Move> ReachableMoves(const Board& board) {
  const BitboardTables& t = bitboard_tables;
  const int us = board.side_to_move;
  const PieceSet& own = board.pieces[us];
  const PieceSet& enemy = board.pieces[us ^ 1];
  std::vector<Move> moves;
  auto add = [&](int from, int to, int type, int captured) {
    // A pawn reaching the far rank gives two words, promoting to a queen and to a knight. Every
    // other move gives one word.
    const bool last_rank = type == PAWN && (to >> 3) == (us == WHITE ? 7 : 0);
    if (!last_rank) moves.push_back(MakeMoveWord(from, to, type, captured));
    for (int promotion : {QUEEN, KNIGHT})
      if (last_rank) moves.push_back(MakeMoveWord(from, to, type, captured, promotion));
  };
  auto type_at = [&](int square) {
    // The type is the absolute value of the signed square entry. An empty square gives 0, so a
    // quiet move has captured 0.
    return board.squares[square] < 0 ? -board.squares[square] : board.squares[square];
  };
  Bitboard men = own.all;
  while (men) {
    const int from = PopLowestSquare(men);
    const int type = type_at(from);
    Bitboard reach = 0;
    if (type == PAWN) {
      const int forward = us == WHITE ? 8 : -8;
      reach = t.pawn_attacks[us][from] & enemy.all;
      // A pawn never stands on the far rank, so from + forward stays on the board. The double step
      // needs the home rank and both squares empty.
      if (!board.squares[from + forward]) {
        reach |= SquareBit(from + forward);
        const bool home = (from >> 3) == (us == WHITE ? 1 : 6);
        if (home && !board.squares[from + 2 * forward]) reach |= SquareBit(from + 2 * forward);
      }
      // A value of 0 is read as no en-passant square. The capture is added directly with captured
      // PAWN, because the target square is empty.
      const int ep = board.State().en_passant_square;
      if (ep && (t.pawn_attacks[us][from] & SquareBit(ep))) add(from, ep, PAWN, PAWN);
    } else if (type == KNIGHT) {
      reach = t.knight_attacks[from];
    } else if (type == KING) {
      reach = t.king_attacks[from];
    } else {
      // The remaining types are sliders. Anything that is neither a bishop nor a rook gets both
      // line sets, as a queen does.
      reach = (type == BISHOP ? DiagonalAttacks(from, board)
               : type == ROOK ? StraightAttacks(from, board)
                              : LineAttacks(from, board));
    }
    // Own men and the enemy king's square are removed, so no generated move captures a king.
    reach &= ~own.all & ~SquareBit(enemy.king_square);
    while (reach) {
      const int to = PopLowestSquare(reach);
      add(from, to, type, type_at(to));
    }
  }
  const unsigned rights = board.State().castling_rights;
  const Bitboard occupied = board.occupied;
  if (us == WHITE) {
    // 0x60 is f1 and g1, and 0x0e is b1, c1 and d1; the black masks are the same squares shifted
    // by 56 to the eighth rank. Only emptiness is tested, so castling out of or through check
    // still comes up.
    if ((rights & CAN_CASTLE_WHITE_SHORT) && !(occupied & 0x60ULL)) moves.push_back(MakeMoveWord(4, 6, KING));
    if ((rights & CAN_CASTLE_WHITE_LONG) && !(occupied & 0x0eULL)) moves.push_back(MakeMoveWord(4, 2, KING));
  } else {
    if ((rights & CAN_CASTLE_BLACK_SHORT) && !(occupied & (0x60ULL << 56)))
      moves.push_back(MakeMoveWord(60, 62, KING));
    if ((rights & CAN_CASTLE_BLACK_LONG) && !(occupied & (0x0eULL << 56)))
      moves.push_back(MakeMoveWord(60, 58, KING));
  }
  return moves;
}

TEST(ReferenceChecks, LeavesKingInCheckMatchesMakingTheMove) {
  uint64_t illegal = 0, legal = 0;
  for (const Board& board : Positions())
    for (Move m : ReachableMoves(board)) {
      const bool expected = ReferenceLeavesKingInCheck(board, m);
      // The fast test must agree with making the move on every reachable move, legal or not.
      ASSERT_EQ(board.LeavesKingInCheck(m), expected) << MoveText(m);
      (expected ? illegal : legal) += 1;
    }
  // The lower bounds make sure both answers appear often enough for the comparison to mean
  // something.
  EXPECT_GT(illegal, 1000u);
  EXPECT_GT(legal, 10000u);
}

}  // namespace
