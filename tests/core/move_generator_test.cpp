#include "core/move_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "common/allocation_counter.h"
#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "core/board.h"
#include "core/core_test_util.h"
#include "core/perft.h"
#include "core/position_keys.h"
#include "util/header_constants.h"

namespace {

using core_test::MoveText;
using core_test::Perft;
using core_test::SetFen;

constexpr int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
const char* const PROMOTIONS = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
const char* const TALKCHESS = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";
const char* const MIDDLEGAME = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

std::vector<Move> Generate(const Board& board, unsigned kinds) {
  Move buffer[MAX_MOVES];
  return std::vector<Move>(buffer, GenerateMoves(buffer, board, kinds));
}

Board FromFen(const char* fen) {
  Board board;
  EXPECT_TRUE(SetFen(board, fen)) << fen;
  return board;
}

// On a mismatch, the per-move counts point at the faulty subtree.
void ExpectPerft(const char* fen, int depth, uint64_t expected) {
  Board board = FromFen(fen);
  PerftDivision division;
  PerftDivide(board, depth, division);
  EXPECT_EQ(division.total, expected) << fen << " depth " << depth;
  if (division.total != expected)
    for (int i = 0; i < division.count; ++i)
      ADD_FAILURE() << MoveText(division.root_moves[i].move) << " " << division.root_moves[i].nodes;
}

struct PerftCase {
  const char* fen;
  int depth;
  uint64_t nodes;
};

TEST(Perft, StandardPositions) {
  const PerftCase cases[] = {
      {START, 4, 197281},
      {KIWIPETE, 3, 97862},
      {ENDGAME, 5, 674624},
      {PROMOTIONS, 4, 422333},
      {TALKCHESS, 3, 62379},
      {MIDDLEGAME, 3, 89890},
      // Mirrored promotion position, en-passant pins and castling through check.
      {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 422333},
      {"8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", 1, 6},
      {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072},
      {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711},
      {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476},
      {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},
      {"8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658},
      {"4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342},
      {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
      {"8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
      {"K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
      {"8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584},
      {"8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
      {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888},
      {"8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 6, 1015133},
  };
  for (const PerftCase& c : cases) ExpectPerft(c.fen, c.depth, c.nodes);
}

// The split adds up to the total, names each root move once and leaves the
// board as it was.
TEST(Perft, DivideSplitsTheTotalByRootMove) {
  Board board = FromFen(START);
  const uint64_t key = board.Key();
  PerftDivision division;
  PerftDivide(board, 3, division);
  EXPECT_EQ(division.count, 20);
  EXPECT_EQ(division.total, 8902u);
  std::map<std::string, uint64_t> by_move;
  uint64_t sum = 0;
  for (int i = 0; i < division.count; ++i) {
    sum += division.root_moves[i].nodes;
    by_move[MoveText(division.root_moves[i].move)] = division.root_moves[i].nodes;
  }
  EXPECT_EQ(sum, division.total);
  EXPECT_EQ(by_move.size(), 20u);
  EXPECT_EQ(by_move["e2e4"], 600u);
  EXPECT_EQ(by_move["b2b4"], 421u);
  EXPECT_EQ(by_move["d2d3"], 539u);
  EXPECT_EQ(by_move["g1f3"], 440u);
  EXPECT_EQ(board.Key(), key);
  EXPECT_EQ(board.ply, 0);
  EXPECT_EQ(Perft(board, 0), 1u);
  EXPECT_EQ(Perft(board, 1), 20u);
}

TEST(PerftLong, DeepStandardPositions) {
  const PerftCase cases[] = {
      {START, 6, 119060324},     {KIWIPETE, 5, 193690690}, {ENDGAME, 7, 178633661},
      {PROMOTIONS, 5, 15833292}, {TALKCHESS, 5, 89941194}, {MIDDLEGAME, 5, 164075551},
  };
  for (const PerftCase& c : cases) ExpectPerft(c.fen, c.depth, c.nodes);
}

// ---------------------------------------------------------------------------
// Self-check walk

// Everything a board keeps, recomputed from its squares, must equal what the
// incremental updates kept.
void ExpectBoardMatchesScratch(const Board& board) {
  ASSERT_STREQ(board.ScratchMismatch(), nullptr);
  // And against a board set up afresh from the same squares.
  Board scratch;
  ASSERT_TRUE(scratch.SetPosition(board.squares, board.side_to_move, board.State().en_passant_square,
                                  board.State().castling_rights));
  for (int c = 0; c < 2; ++c) {
    const PieceSet& a = board.pieces[c];
    const PieceSet& b = scratch.pieces[c];
    ASSERT_EQ(a.pawns, b.pawns);
    ASSERT_EQ(a.knights, b.knights);
    ASSERT_EQ(a.bishops, b.bishops);
    ASSERT_EQ(a.rooks, b.rooks);
    ASSERT_EQ(a.queens, b.queens);
    ASSERT_EQ(a.all, b.all);
    ASSERT_EQ(a.king_square, b.king_square);
    ASSERT_EQ(a.minor_units, b.minor_units);
    ASSERT_EQ(a.major_units, b.major_units);
  }
  ASSERT_EQ(board.occupied, scratch.occupied);
  ASSERT_EQ(board.occupied_files, scratch.occupied_files);
  ASSERT_EQ(board.occupied_a1h8, scratch.occupied_a1h8);
  ASSERT_EQ(board.occupied_h1a8, scratch.occupied_h1a8);
  ASSERT_EQ(board.material_units, scratch.material_units);
  ASSERT_EQ(board.State().material, scratch.State().material);
  ASSERT_EQ(board.State().in_check, scratch.State().in_check);
  ASSERT_EQ(board.State().pawn_key, scratch.State().pawn_key);
  ASSERT_EQ(board.Key(), scratch.Key());
}

// Bytes of everything that taking back a move must restore.
std::vector<char> Snapshot(const Board& b) {
  std::vector<char> bytes;
  auto add = [&](const void* p, size_t n) { bytes.insert(bytes.end(), (const char*)p, (const char*)p + n); };
  add(&b.ply, sizeof b.ply);
  add(&b.side_to_move, sizeof b.side_to_move);
  add(&b.material_units, sizeof b.material_units);
  add(&b.occupied, 4 * sizeof(Bitboard));
  add(b.pieces, sizeof b.pieces);
  add(b.squares, sizeof b.squares);
  add(&b.history[b.ply], sizeof(PlyState));
  add(&b.current_key[b.ply], sizeof(uint64_t));
  return bytes;
}

// The check kind a move should carry, from attacks on the position after it.
int CheckKindAfter(const Board& after, Move m) {
  const int mover = after.side_to_move ^ 1;
  const int king = after.pieces[after.side_to_move].king_square;
  const Bitboard checkers = AttackersOf(king, after) & after.pieces[mover].all;
  int moved_to = MoveTo(m);
  if (MovePiece(m) == KING && (MoveFrom(m) - MoveTo(m) == 2 || MoveTo(m) - MoveFrom(m) == 2))
    moved_to = (MoveFrom(m) + MoveTo(m)) / 2;  // the castling rook
  int kind = 0;
  if (checkers & SquareBit(moved_to)) kind |= 1;
  if (checkers & ~SquareBit(moved_to)) kind |= 2;
  return kind;
}

// What each kind mask in use must yield out of the full list (not in check):
// 17 the captures and queen promotions, 64 adds castling, 14 the checking
// moves with promotions only as pieces that check directly (a capture-promotion
// also as a queen).
bool ExpectedInMask(Move m, unsigned kinds) {
  const bool capture = MoveCaptured(m) != 0;
  const bool castling =
      MovePiece(m) == KING && (MoveTo(m) - MoveFrom(m) == 2 || MoveFrom(m) - MoveTo(m) == 2);
  const int promotion = MovePromotion(m);
  bool in = false;
  if (kinds & GEN_CAPTURES) in |= promotion ? promotion == QUEEN : capture;
  if (kinds & GEN_CASTLING) in |= castling;
  if (kinds & GEN_CHECKS) {
    if (!promotion)
      in |= MoveCheckKind(m) != 0;
    else
      in |= (MoveCheckKind(m) & 1) || (capture && promotion == QUEEN);
  }
  return in;
}

struct WalkStats {
  uint64_t nodes = 0;
  uint64_t checks = 0;
  uint64_t discovered = 0;
  uint64_t en_passant = 0;
  uint64_t castles = 0;
  uint64_t promotions = 0;
};

void SelfCheckWalk(Board& board, int depth, WalkStats& stats) {
  ExpectBoardMatchesScratch(board);
  if (::testing::Test::HasFatalFailure()) return;
  const std::vector<Move> all = Generate(board, GEN_ALL);

  if (!board.State().in_check) {
    for (unsigned kinds : {0u, 17u, 81u, 14u, 31u, 95u}) {
      std::vector<Move> expected;
      std::copy_if(all.begin(), all.end(), std::back_inserter(expected),
                   [&](Move m) { return ExpectedInMask(m, kinds); });
      ASSERT_EQ(Generate(board, kinds), expected) << "kinds " << kinds;
    }
  }

  for (Move m : all) {
    ++stats.nodes;
    ASSERT_TRUE(board.IsMovePseudoLegal(m)) << MoveText(m);
    ASSERT_FALSE(board.IsMovePseudoLegal(m ^ MOVE_DIRECT_CHECK)) << MoveText(m);
    ASSERT_FALSE(board.IsMovePseudoLegal(m ^ MOVE_DISCOVERED_CHECK)) << MoveText(m);
    ASSERT_FALSE(board.LeavesKingInCheck(m)) << MoveText(m);
    const std::vector<char> before = Snapshot(board);
    const uint64_t predicted = board.KeyAfterMove(m);
    board.MakeMove(m);
    ASSERT_EQ(board.Key(), predicted) << MoveText(m);
    ASSERT_FALSE(board.IsOpponentKingAttacked()) << MoveText(m);
    ASSERT_EQ(MoveCheckKind(m), CheckKindAfter(board, m)) << MoveText(m);
    stats.checks += MoveCheckKind(m) != 0;
    stats.discovered += (MoveCheckKind(m) & 2) != 0;
    stats.promotions += MovePromotion(m) != 0;
    stats.castles += MovePiece(m) == KING && (MoveTo(m) - MoveFrom(m) == 2 || MoveFrom(m) - MoveTo(m) == 2);
    stats.en_passant += MovePiece(m) == PAWN && MoveCaptured(m) == PAWN && board.squares[MoveTo(m)] != 0 &&
                        MoveTo(m) == board.history[board.ply - 1].en_passant_square;
    if (depth > 1)
      SelfCheckWalk(board, depth - 1, stats);
    else
      ExpectBoardMatchesScratch(board);
    board.UnmakeMove(m);
    ASSERT_EQ(Snapshot(board), before) << MoveText(m);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(MoveGenerator, SelfCheckWalk) {
  WalkStats stats;
  const std::pair<const char*, int> cases[] = {
      {START, 3},
      {KIWIPETE, 3},
      {ENDGAME, 4},
      {PROMOTIONS, 3},
      {TALKCHESS, 3},
      {MIDDLEGAME, 2},
      {"8/8/3k4/8/1pPp4/8/8/4K2R b K c3 0 1", 3},
      {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 2},
      {"8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 5},
      {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 4},
      {"8/R5Pk/8/8/8/8/8/K7 w - - 0 1", 3},
  };
  for (const auto& [fen, depth] : cases) {
    Board board = FromFen(fen);
    SelfCheckWalk(board, depth, stats);
    if (HasFatalFailure()) return;
  }
  // The walk must have met every special kind of move.
  EXPECT_GT(stats.checks, 0u);
  EXPECT_GT(stats.discovered, 0u);
  EXPECT_GT(stats.en_passant, 0u);
  EXPECT_GT(stats.castles, 0u);
  EXPECT_GT(stats.promotions, 0u);
}

// A move word passes the transposition table's test (pseudo-legal and not
// leaving the king in check) exactly when the generator produces it.
void ExpectWordTestsMatchGenerator(Board& board, int depth) {
  const std::vector<Move> all = Generate(board, GEN_ALL);
  const int us = board.side_to_move;
  Bitboard own = board.pieces[us].all;
  while (own) {
    const int from = PopLowestSquare(own);
    const int type = board.squares[from] < 0 ? -board.squares[from] : board.squares[from];
    for (int to = 0; to < 64; ++to) {
      int captured = board.squares[to] < 0 ? -board.squares[to] : board.squares[to];
      if (type == PAWN && to == board.State().en_passant_square && to != 0) captured = PAWN;
      for (int promotion : {0, QUEEN, ROOK, BISHOP, KNIGHT}) {
        if (promotion && type != PAWN) break;
        for (int check = 0; check < 4; ++check) {
          const Move m = MakeMoveWord(from, to, type, captured, promotion, check);
          const bool accepted = board.IsMovePseudoLegal(m) && !board.LeavesKingInCheck(m);
          const bool generated = std::find(all.begin(), all.end(), m) != all.end();
          ASSERT_EQ(accepted, generated) << MoveText(m) << " check " << check;
        }
      }
    }
  }
  if (depth <= 1) return;
  for (Move m : all) {
    board.MakeMove(m);
    ExpectWordTestsMatchGenerator(board, depth - 1);
    board.UnmakeMove(m);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(MoveGenerator, MoveWordTestsAgreeWithGenerator) {
  for (const char* fen : {KIWIPETE, PROMOTIONS, "8/8/3k4/8/1pPp4/8/8/4K2R b K c3 0 1",
                          "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", "8/R5Pk/8/8/8/8/8/K7 w - - 0 1",
                          "8/8/8/R2Pp2k/8/8/8/K7 w - e6 0 1", "8/8/8/K2Pp2r/8/8/8/7k w - e6 0 1",
                          "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", "8/8/8/6k1/3Pp3/8/8/2B1K3 b - d3 0 1",
                          "4k3/1K6/8/3Pp3/8/5b2/8/8 w - e6 0 1"}) {
    Board board = FromFen(fen);
    ExpectWordTestsMatchGenerator(board, 3);
    if (HasFatalFailure()) return;
  }
}

// ---------------------------------------------------------------------------
// Order, kinds and check kinds

TEST(MoveGenerator, StartPositionOrder) {
  const Board board = FromFen(START);
  std::vector<std::string> texts;
  for (Move m : Generate(board, GEN_ALL)) {
    EXPECT_EQ(MoveCheckKind(m), 0);
    texts.push_back(MoveText(m));
  }
  const std::vector<std::string> expected = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "b2b3", "c2c3",
                                             "d2d3", "e2e3", "f2f3", "g2g3", "h2h3", "a2a4", "b2b4",
                                             "c2c4", "d2d4", "e2e4", "f2f4", "g2g4", "h2h4"};
  EXPECT_EQ(texts, expected);
  EXPECT_TRUE(Generate(board, 0).empty());
}

TEST(MoveGenerator, PieceKindOrderForBlack) {
  // Castling first, then knights, bishops, rooks, queens, pawns, king.
  const Board board = FromFen("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
  const std::vector<Move> moves = Generate(board, GEN_ALL);
  ASSERT_GE(moves.size(), 2u);
  EXPECT_EQ(moves[0], CASTLE_BLACK_SHORT);
  EXPECT_EQ(moves[1], CASTLE_BLACK_LONG);
  EXPECT_EQ(MovePiece(moves.back()), KING);
}

std::vector<std::string> Texts(const std::vector<Move>& moves) {
  std::vector<std::string> texts;
  for (Move m : moves) texts.push_back(MoveText(m) + ":" + std::to_string(MoveCheckKind(m)));
  return texts;
}

std::vector<Move> MovesFrom(const std::vector<Move>& moves, const char* from) {
  std::vector<Move> out;
  for (Move m : moves)
    if (MoveFrom(m) == Sq(from)) out.push_back(m);
  return out;
}

TEST(MoveGenerator, PromotionCheckKinds) {
  // Open file to the king: queen and rook check directly.
  Board board = FromFen("8/4P3/8/8/8/8/K7/4k3 w - - 0 1");
  EXPECT_EQ(Texts(MovesFrom(Generate(board, GEN_CHECKS), "e7")),
            (std::vector<std::string>{"e7e8q:1", "e7e8r:1"}));
  EXPECT_EQ(Texts(MovesFrom(Generate(board, GEN_ALL), "e7")),
            (std::vector<std::string>{"e7e8q:1", "e7e8r:1", "e7e8b:0", "e7e8n:0"}));

  // Promotion uncovering a rook on the seventh rank.
  board = FromFen("8/R5Pk/8/8/8/8/8/K7 w - - 0 1");
  EXPECT_EQ(Texts(MovesFrom(Generate(board, GEN_ALL), "g7")),
            (std::vector<std::string>{"g7g8q:3", "g7g8r:2", "g7g8b:3", "g7g8n:2"}));
  EXPECT_EQ(Texts(MovesFrom(Generate(board, GEN_CHECKS), "g7")),
            (std::vector<std::string>{"g7g8q:3", "g7g8b:3"}));
}

TEST(MoveGenerator, QuiescenceMasks) {
  // A capture-promotion, a quiet promotion, a capture and a quiet move.
  const Board board = FromFen("1r5k/P1P5/8/8/8/8/8/K5R1 w - - 0 1");
  const auto captures = Texts(Generate(board, GEN_CAPTURES | GEN_QUEEN_PROMOTIONS));
  EXPECT_EQ(captures, (std::vector<std::string>{"a7a8q:0", "c7c8q:1", "c7b8q:1", "a7b8q:1"}));
  // Under-promotions alone: every piece of the quiet promotions, no captures.
  std::vector<std::string> under;
  for (Move m : Generate(board, GEN_UNDER_PROMOTIONS)) under.push_back(MoveText(m));
  EXPECT_EQ(under, (std::vector<std::string>{"a7a8q", "a7a8r", "a7a8b", "a7a8n", "c7c8q", "c7c8r", "c7c8b",
                                             "c7c8n"}));
  const auto checks = Texts(Generate(board, GEN_CHECKS));
  // c7-c8 checks along the eighth rank as queen and rook only.
  EXPECT_NE(std::find(checks.begin(), checks.end(), "c7c8q:1"), checks.end());
  EXPECT_NE(std::find(checks.begin(), checks.end(), "c7c8r:1"), checks.end());
  EXPECT_EQ(std::find(checks.begin(), checks.end(), "c7c8n:0"), checks.end());
}

TEST(MoveGenerator, EnPassantRules) {
  // Both pawns would leave the king's rank: no en-passant capture.
  Board board = FromFen("8/8/8/K2Pp2r/8/8/8/7k w - e6 0 1");
  for (Move m : Generate(board, GEN_ALL)) EXPECT_NE(MoveTo(m), Sq("e6")) << MoveText(m);
  // The same shape against the enemy king uncovers the rook.
  board = FromFen("8/8/8/R2Pp2k/8/8/8/K7 w - e6 0 1");
  const auto moves = Texts(MovesFrom(Generate(board, GEN_ALL), "d5"));
  EXPECT_NE(std::find(moves.begin(), moves.end(), "d5e6:2"), moves.end());
  const auto checks = Texts(Generate(board, GEN_CHECKS));
  EXPECT_NE(std::find(checks.begin(), checks.end(), "d5e6:2"), checks.end());

  // In check, en passant is an evasion only when the pushed pawn is the checker;
  // a pinned capturer may take only along its pin line.
  const struct {
    const char* fen;
    const char* capture;
    bool legal;
  } cases[] = {
      {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", true},     // takes the checking pawn
      {"8/8/8/6k1/3Pp3/8/8/2B1K3 b - d3 0 1", "e4d3", false},  // the bishop still checks
      {"4k3/1K6/8/3Pp3/8/5b2/8/8 w - e6 0 1", "d5e6", false},  // leaves the pin line
      {"6b1/8/8/3Pp2k/8/8/K7/8 w - e6 0 1", "d5e6", true},     // moves along it
  };
  for (const auto& c : cases) {
    board = FromFen(c.fen);
    bool found = false;
    for (Move m : Generate(board, GEN_ALL)) found |= MoveText(m) == c.capture;
    EXPECT_EQ(found, c.legal) << c.fen;
  }
}

// The lines an en-passant capture can open, toward either king: the word
// carries the check kind, or the capture is missing when it exposes its own king.
TEST(MoveGenerator, EnPassantOpenedLines) {
  const struct {
    const char* fen;
    std::vector<std::string> captures;
  } cases[] = {
      {"8/6k1/8/3Pp3/8/2B5/8/K7 w - e6 0 1", {"d5e6:2"}},  // bishop behind the captured pawn
      {"8/6K1/8/3Pp3/8/2b5/8/k7 w - e6 0 1", {}},          // the same against the own king
      {"3k4/8/8/3Pp3/8/8/8/K2R4 w - e6 0 1", {"d5e6:2"}},  // the capturer leaves the rook's file
      {"6k1/8/8/3Pp3/8/1B6/8/K7 w - e6 0 1", {"d5e6:0"}},  // it moves along the bishop's line
      {"3r4/8/8/3Pp3/8/8/8/k2K4 w - e6 0 1", {}},          // ... and leaves it pinned to the own king
  };
  for (const auto& c : cases) {
    const Board board = FromFen(c.fen);
    std::vector<std::string> captures;
    for (const std::string& text : Texts(Generate(board, GEN_ALL)))
      if (text.rfind("d5e6", 0) == 0) captures.push_back(text);
    EXPECT_EQ(captures, c.captures) << c.fen;
  }
}

TEST(MoveGenerator, CastlingWords) {
  // Checking castles along the rook's new file and along the home rank.
  Board board = FromFen("5k2/8/8/8/8/8/8/4K2R w K - 0 1");
  EXPECT_EQ(Generate(board, GEN_ALL).front(), CASTLE_WHITE_SHORT_CHECK);
  EXPECT_EQ(Generate(board, GEN_CHECKS).front(), CASTLE_WHITE_SHORT_CHECK);
  board = FromFen("8/8/8/8/8/8/8/2k1K2R w K - 0 1");
  EXPECT_EQ(Generate(board, GEN_ALL).front(), CASTLE_WHITE_SHORT_CHECK);
  board = FromFen("k7/8/8/8/8/8/8/4K2R w K - 0 1");
  EXPECT_EQ(Generate(board, GEN_CASTLING), std::vector<Move>{CASTLE_WHITE_SHORT});
  for (Move m : Generate(board, GEN_CHECKS)) EXPECT_NE(MovePiece(m), KING);
  // In check, and with an attacked passage square, castling is never written.
  for (const char* fen : {"1k2r3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "1k3r2/8/8/8/8/8/8/R3K2R w KQ - 0 1"}) {
    board = FromFen(fen);
    for (Move m : Generate(board, GEN_ALL)) EXPECT_NE(m & ~MOVE_CHECK_MASK, CASTLE_WHITE_SHORT) << fen;
  }
}

TEST(MoveGenerator, Evasions) {
  // Double check: only king moves.
  Board board = FromFen("4r1k1/8/8/8/8/3n4/8/R3K3 w Q - 0 1");
  ASSERT_TRUE(board.State().in_check);
  for (Move m : Generate(board, GEN_ALL)) EXPECT_EQ(MovePiece(m), KING) << MoveText(m);
  // A king checked along a rank cannot step away along it.
  board = FromFen("7k/8/8/8/r3K3/8/8/8 w - - 0 1");
  for (Move m : Generate(board, GEN_ALL)) EXPECT_NE(MoveTo(m), Sq("f4")) << MoveText(m);
  EXPECT_EQ(Generate(board, GEN_ALL).size(), 6u);

  // Set-up accepts more than two checkers: no king step may stay on any
  // checking line (here e3, away from the rook behind the king).
  board = FromFen("4r2k/8/8/3p4/4K3/2n5/8/8 w - - 0 1");
  int legal_steps = 0;
  for (int to = 0; to < 64; ++to)
    if ((bitboard_tables.king_attacks[Sq("e4")] >> to) & 1) {
      const int code = board.squares[to];
      if (code <= 0 && !board.LeavesKingInCheck(MakeMoveWord(Sq("e4"), to, KING, -code))) ++legal_steps;
    }
  const std::vector<Move> evasions = Generate(board, GEN_ALL);
  EXPECT_EQ(int(evasions.size()), legal_steps);
  for (Move m : evasions) EXPECT_NE(MoveTo(m), Sq("e3"));
}

TEST(MoveGenerator, PerftAllocatesNothing) {
  Board board = FromFen(KIWIPETE);
  const long before = allocation_count.load();
  const uint64_t nodes = Perft(board, 3);
  Move buffer[MAX_MOVES];
  GenerateMoves(buffer, board, GEN_CAPTURES | GEN_QUEEN_PROMOTIONS | GEN_CHECKS);
  board.MakeNullMove();
  EXPECT_EQ(allocation_count.load(), before);
  EXPECT_EQ(nodes, 97862u);
}

TEST(MoveGenerator, GenerateLegalMovesReplacesContents) {
  const Board board = FromFen(START);
  std::vector<Move> moves(50, Move{12345});
  GenerateLegalMoves(board, moves);
  EXPECT_EQ(moves, Generate(board, GEN_ALL));
}

TEST(MoveGenerator, MostMovesOfAPosition) {
  // The known maximum of legal moves.
  Board board = FromFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
  EXPECT_EQ(Generate(board, GEN_ALL).size(), 218u);
}

}  // namespace
