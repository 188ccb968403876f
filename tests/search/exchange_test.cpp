/*
 * Checks the static exchange evaluation and the threat rating after a move against hand-worked
 * positions set up from FEN strings. It also compares the exchange evaluation with a slow
 * recursive reference on every generated move of 200 random games. BuildMove turns square names
 * into a move word, reading the moving and captured pieces from the board. The threat tests change
 * a global search parameter for each case, and the fixture puts the saved value back after every
 * case.
 */
#include "search/exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>

#include "core/core_test_util.h"
#include "core/move_generator.h"
#include "settings/search_parameters.h"

namespace {

// Square index is file plus 8 times rank, from a1 = 0 to h8 = 63; for example, "e4" gives 4 + 24 =
// 28.
int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// The move from `from` to `to` on the board, with the captured piece read
// from the board (en passant aside).
Move BuildMove(const Board& board, const char* from, const char* to, int promotion = 0) {
  const int f = Sq(from), t = Sq(to);
  // Board codes are signed with White positive, so abs gives the piece kind. An en passant capture
  // would find an empty target and record nothing captured.
  return MakeMoveWord(f, t, std::abs(board.squares[f]), std::abs(board.squares[t]), promotion);
}

struct ExchangeCase {
  const char* name;
  const char* fen;
  const char* from;
  const char* to;
  int promotion;
  int expected;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

// The exchange values stand for the signed piece codes -6 (Black's king) to 6.
TEST(ExchangeValues, AreTheSignedPieceValuesWithAKingAboveAllElse) {
  // Pawn 100, knight 305, bishop 315, rook 500 and queen 1020, each negated for Black, with 0 for
  // empty at index 6 and ±32767 for the kings.
  const std::array<int, 13> expected = {-32767, -1020, -500, -315, -305, -100, 0,
                                        100,    305,   315,  500,  1020, 32767};
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), std::begin(EXCHANGE_VALUE)));
}

class StaticExchangeTest : public testing::TestWithParam<ExchangeCase> {};

TEST_P(StaticExchangeTest, ScoresTheBestPlayedExchange) {
  const ExchangeCase& c = GetParam();
  Board board;
  ASSERT_TRUE(core_test::SetFen(board, c.fen));
  // Worked example for QueenTakesDefendedPawn: the queen wins 100, the c6 pawn takes it back, and
  // the result is 100 - 1020 = -920. In the x-ray case the result is 100 - 500 + 500 = 100. For
  // the promotions, the knight gain of 305 minus a recaptured queen of 1020 gives -715.
  EXPECT_EQ(StaticExchangeEvaluation(BuildMove(board, c.from, c.to, c.promotion), board), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, StaticExchangeTest,
    testing::Values(
        ExchangeCase{"PawnTakesFreeKnight", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 0, 305},
        ExchangeCase{"PawnTakesDefendedKnight", "4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 0, 205},
        ExchangeCase{"PawnTradesPawns", "4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 0, 0},
        ExchangeCase{"QueenTakesDefendedPawn", "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1", "d5", 0, -920},
        ExchangeCase{"KnightToPawnAttackedSquare", "4k3/8/8/8/4p3/8/8/4K1N1 w - - 0 1", "g1", "f3", 0, -305},
        ExchangeCase{"KnightToQuietSquare", "4k3/8/8/8/4p3/8/8/4K1N1 w - - 0 1", "g1", "h3", 0, 0},
        ExchangeCase{"RookXrayJoinsBehindTheMover", "3r3k/3p4/8/8/8/8/3R4/3RK3 w - - 0 1", "d2", "d7", 0,
                     100},
        ExchangeCase{"WithoutTheXrayTheRookIsLost", "3r3k/3p4/8/8/8/8/3R4/4K3 w - - 0 1", "d2", "d7", 0,
                     -400},
        ExchangeCase{"BlackCapturesToo", "4k3/8/8/3p4/4N3/8/8/4K3 b - - 0 1", "d5", "e4", 0, 305},
        // The king recaptures only when nothing can take it back.
        ExchangeCase{"KingRecapturesLast", "8/8/4k3/3p4/8/8/8/3RK3 w - - 0 1", "d1", "d5", 0, -400},
        ExchangeCase{"KingNeverTakesIntoAnAttacker", "8/8/4k3/3p4/8/5B2/8/3RK3 w - - 0 1", "d1", "d5", 0,
                     100},
        // Any promotion stands on the target as a queen.
        ExchangeCase{"QueenPromotionCaptureRecaptured", "1n5r/P7/4k3/8/8/8/8/4K3 w - - 0 1", "a7", "b8",
                     QUEEN, -715},
        ExchangeCase{"KnightPromotionValuedAsQueen", "1n5r/P7/4k3/8/8/8/8/4K3 w - - 0 1", "a7", "b8", KNIGHT,
                     -715},
        ExchangeCase{"UndefendedPromotion", "1n6/P7/4k3/8/8/8/8/4K3 w - - 0 1", "a7", "b8", QUEEN, 305}),
    [](const testing::TestParamInfo<ExchangeCase>& param_info) {
      return std::string(param_info.param.name);
    });

// ---------------------------------------------------------------------------
// A slow reference: the classic recursive exchange on a square array, with
// attackers found by walking from the target and used pieces really removed.

constexpr int REFERENCE_VALUE[7] = {0, 100, 305, 315, 500, 1020, 32767};

// The lowest-valued attacker of `side` on `target`, lowest square first
// within a kind; -1 for none.
int ReferenceLeastAttacker(const int8_t squares[64], int target, int side) {
  const int tf = target & 7, tr = target >> 3;
  // 7 is above every piece kind, so the first matching attacker always replaces it.
  int best = -1, best_type = 7;
  auto consider = [&](int square, int type) {
    const int code = squares[square];
    // Skips empty squares, pieces of the other side and pieces of another kind.
    if (code == 0 || (code > 0) != (side == WHITE) || std::abs(code) != type) return;
    // Kind codes rise with REFERENCE_VALUE, so the smallest code is the cheapest piece; ties go to
    // the lower square.
    if (type < best_type || (type == best_type && square < best)) best = square, best_type = type;
  };
  // Pawns capture towards the target from one rank behind it.
  const int pawn_rank = side == WHITE ? tr - 1 : tr + 1;
  for (int df : {-1, 1})
    if (pawn_rank >= 0 && pawn_rank < 8 && tf + df >= 0 && tf + df < 8)
      consider(pawn_rank * 8 + tf + df, PAWN);
  const int jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (const auto& j : jumps) {
    const int f = tf + j[0], r = tr + j[1];
    if (f >= 0 && f < 8 && r >= 0 && r < 8) consider(r * 8 + f, KNIGHT);
  }
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (df == 0 && dr == 0) continue;
      const bool diagonal = df != 0 && dr != 0;
      // Walks outward in all eight directions, and only the first piece met can attack along that
      // line. Pieces already used are zeroed by ReferenceGain, so whatever stood behind them is
      // found on the next call.
      for (int f = tf + df, r = tr + dr, step = 1; f >= 0 && f < 8 && r >= 0 && r < 8;
           f += df, r += dr, ++step) {
        const int square = r * 8 + f;
        if (squares[square] == 0) continue;
        consider(square, diagonal ? BISHOP : ROOK);
        consider(square, QUEEN);
        // A king attacks only from the adjacent square.
        if (step == 1) consider(square, KING);
        break;
      }
    }
  return best;
}

// What `side` gains by taking the piece worth `on_target` and playing on.
int ReferenceGain(int8_t squares[64], int target, int side, int on_target) {
  const int from = ReferenceLeastAttacker(squares, target, side);
  if (from < 0) return 0;
  const int8_t piece = squares[from];
  squares[from] = 0;
  // Negamax: the side gains the target's value minus whatever the opponent nets by recapturing the
  // piece just used. max with 0 lets either side stop capturing. For example, a king that takes
  // into an attacker faces a 32767 reply, so it declines.
  const int gain = on_target - ReferenceGain(squares, target, side ^ 1, REFERENCE_VALUE[std::abs(piece)]);
  // Putting the piece back lets sibling calls and the caller see the board unchanged.
  squares[from] = piece;
  return std::max(0, gain);
}

int ReferenceExchange(Move move, const Board& board) {
  int8_t squares[64];
  std::copy(std::begin(board.squares), std::end(board.squares), squares);
  // The mover has already left its square, so a piece behind it can join in as an x-ray.
  squares[MoveFrom(move)] = 0;
  const int on_target = REFERENCE_VALUE[MovePromotion(move) ? QUEEN : MovePiece(move)];
  // The opening capture is forced, so it is not clamped at zero; only the replies may stop.
  return REFERENCE_VALUE[MoveCaptured(move)] -
         ReferenceGain(squares, MoveTo(move), board.side_to_move ^ 1, on_target);
}

TEST(StaticExchangeReference, AgreesOnEveryMoveOfRandomGames) {
  // A fixed seed makes every run play the same games.
  std::mt19937 random(20261214);
  int compared = 0;
  for (int game = 0; game < 200; ++game) {
    Board board;
    ASSERT_TRUE(core_test::SetFen(board, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    for (int ply = 0; ply < 70; ++ply) {
      Move moves[MAX_MOVES];
      Move* end = GenerateMoves(moves, board, GEN_ALL);
      if (end == moves) break;
      for (Move* m = moves; m != end; ++m) {
        ASSERT_EQ(StaticExchangeEvaluation(*m, board), ReferenceExchange(*m, board))
            << core_test::MoveText(*m) << " in game " << game << " at ply " << ply;
        ++compared;
      }
      // Prefer captures so that the games reach crowded exchanges.
      Move* captures = std::partition(moves, end, [](Move m) { return MoveCaptured(m) != 0; });
      // When captures exist, two draws in three pick among captures only.
      const bool take = captures != moves && random() % 3 != 0;
      const auto count = take ? captures - moves : end - moves;
      const Move chosen = moves[random() % count];
      board.MakeMove(chosen);
      // Rebasing keeps the ply counter below MAX_BOARD_PLY during the 70-ply games.
      if (board.ply >= MAX_BOARD_PLY - 1) board.RebaseHistory();
    }
  }
  EXPECT_GT(compared, 100000);
}

// ---------------------------------------------------------------------------
// Threats after a move

struct ThreatCase {
  const char* name;
  const char* fen;
  const char* from;
  const char* to;
  bool neglect_knight_for_bishop;
  int expected;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const ThreatCase& c, std::ostream* os) { *os << c.name; }

class BestThreatTest : public testing::TestWithParam<ThreatCase> {
 protected:
  void SetUp() override {
    // The parameter is global, so each case restores it to keep it out of later tests.
    saved = search_parameters.score_checking_move_should_neglect_trade_knight_vs_bishop;
  }
  void TearDown() override {
    search_parameters.score_checking_move_should_neglect_trade_knight_vs_bishop = saved;
  }
  bool saved = false;
};

TEST_P(BestThreatTest, RatesTheBestThreatenedExchange) {
  const ThreatCase& c = GetParam();
  search_parameters.score_checking_move_should_neglect_trade_knight_vs_bishop = c.neglect_knight_for_bishop;
  Board board;
  ASSERT_TRUE(core_test::SetFen(board, c.fen));
  EXPECT_EQ(BestThreatAfterMove(BuildMove(board, c.from, c.to), board), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, BestThreatTest,
    testing::Values(
        ThreatCase{"NothingAttacked", "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1", "f3", true, 0},
        ThreatCase{"OnlyTheKingAttacked", "8/8/8/8/5k2/8/8/4K1N1 w - - 0 1", "g1", "h3", false, 0},
        ThreatCase{"ForkOfTwoFreeRooks", "r6k/8/4r3/1N6/8/8/8/4K3 w - - 0 1", "b5", "c7", true, 500},
        ThreatCase{"KnightForBishopNeglected", "4k3/8/2p5/3b4/8/8/3N4/4K3 w - - 0 1", "d2", "f4", true, 0},
        ThreatCase{"KnightForBishopCounted", "4k3/8/2p5/3b4/8/8/3N4/4K3 w - - 0 1", "d2", "f4", false, 10},
        ThreatCase{"DefendedPieceWorthLess", "4k3/8/2p5/3n4/8/R7/8/4K3 w - - 0 1", "a3", "d3", false, 0},
        // A quiet slider threatens nothing new along the line it moved on...
        ThreatCase{"QuietRookIgnoresItsFile", "k7/4n3/8/8/8/8/4R3/6K1 w - - 0 1", "e2", "e4", false, 0},
        // ...but after a capture it does, backed by itself from its old square.
        ThreatCase{"CapturingRookThreatensAlongItsFile", "k7/4n3/8/8/4p3/8/4R3/6K1 w - - 0 1", "e2", "e4",
                   false, 305},
        ThreatCase{"PawnThreatensByItsCaptures", "4k3/8/8/2r1b3/8/3P4/8/4K3 w - - 0 1", "d3", "d4", false,
                   500}),
    [](const testing::TestParamInfo<ThreatCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
