// The built-in king-and-pawn-against-king table: its figures, the probe
// scores, and agreement with a second solver built on the move generator.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "bitbases/bitbases.h"
#include "bitbases/test_positions.h"
#include "core/board.h"
#include "core/move_generator.h"

using OrvexBitbases::single_pawn_bitbases_data;
using OrvexTest::MakeBoard;

namespace {

// Each set bit of the built-in table marks one drawn position (the last test reads bits that way),
// so the popcount over both movers is the total draw count; ranks 1 and 8 can hold no pawn and
// must stay all zero.
TEST(SinglePawnBitbase, HoldsTheDrawCountAndEmptyEdgeRanks) {
  long long draws = 0;
  for (int m = 0; m < 2; ++m)
    for (int p = 0; p < 64; ++p)
      for (int k = 0; k < 64; ++k) {
        draws += std::popcount(single_pawn_bitbases_data[m][p][k]);
        if (p < 8 || p >= 56) {
          EXPECT_EQ(single_pawn_bitbases_data[m][p][k], 0u) << m << " " << p << " " << k;
        }
      }
  EXPECT_EQ(draws, 108788);
}

// Each case is probed twice: through ProbeSinglePawnBitbase and through the general ProbeBitbases.
// Both must give the same score from the mover's view, positive for a win, with Black-pawn boards
// read mirrored.
TEST(SinglePawnBitbase, ProbeScores) {
  struct Case {
    const char* placement;
    int side;
    int score;
  };
  const Case cases[] = {
      {"4k3/4P3/4K3/8/8/8/8/8", BLACK, 0},  // stalemate
      {"8/8/4K3/4P3/8/8/8/k7", WHITE, 32703},
      {"8/8/4K3/4P3/8/8/8/k7", BLACK, -32703},
      {"K7/8/8/8/4p3/4k3/8/8", BLACK, 32703},  // Black's pawn, mirrored
      {"K7/8/8/8/4p3/4k3/8/8", WHITE, -32703},
      {"4k3/8/8/8/8/8/4P3/4K3", WHITE, 32691},
      {"4k3/8/8/8/8/8/4P3/4K3", BLACK, 0},
      {"8/8/8/8/8/k7/P7/K7", WHITE, 0},  // rook pawn, defender in front
  };
  for (const Case& c : cases) {
    const Board board = MakeBoard(c.placement, c.side);
    EXPECT_EQ(OrvexBitbases::ProbeSinglePawnBitbase(board), c.score) << c.placement << " side " << c.side;
    // Starting at -1 keeps a probe that never writes the score from passing a drawn case.
    int score = -1;
    EXPECT_TRUE(OrvexBitbases::ProbeBitbases(board, score));
    EXPECT_EQ(score, c.score) << c.placement;
  }
}

// A second solver that takes its moves from the legal move generator rather
// than from the table generator's hand-written king and pawn steps.
class GeneratorSolver {
 public:
  // NONE is unset or illegal. OPEN is still undecided; whatever is OPEN after Solve is a draw. WIN
  // means White wins. DRAW is decided at once, by stalemate or the pawn's capture.
  enum : uint8_t { NONE, OPEN, WIN, DRAW };

  // Mover-major layout of 2*64^3 slots, with White to move filling the first half; Solve's i <
  // size/2 test relies on this.
  static int Index(int m, int p, int wk, int bk) { return ((m * 64 + p) * 64 + wk) * 64 + bk; }

  void Build() {
    status.assign(2 * 64 * 64 * 64, NONE);
    successors.assign(status.size(), {});
    for (int m = 0; m < 2; ++m)
      for (int p = 8; p < 56; ++p)
        for (int wk = 0; wk < 64; ++wk)
          for (int bk = 0; bk < 64; ++bk) AddPosition(m, p, wk, bk);
  }

  // Fixed-point sweep: a White-to-move position wins if any successor wins, a Black-to-move one
  // only if all do. It stops after a pass that changes nothing. A White position whose only moves
  // are non-winning promotions has no successors and stays OPEN, that is drawn.
  void Solve() {
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t i = 0; i < status.size(); ++i) {
        if (status[i] != OPEN) continue;
        const bool white_to_move = i < status.size() / 2;
        bool any_win = false, all_win = true;
        for (int s : successors[i]) {
          any_win |= status[s] == WIN;
          all_win &= status[s] == WIN;
        }
        if (white_to_move ? any_win : all_win) {
          status[i] = WIN;
          changed = true;
        }
      }
    }
  }

  int legal = 0;
  std::vector<uint8_t> status;

 private:
  // Only rejects shared squares; SetPosition decides the rest of legality. `piece` lets
  // PromotionWins place a queen or rook instead of the pawn.
  static bool SetUp(Board& board, int p, int wk, int bk, int side, int piece = PAWN) {
    if (wk == bk || wk == p || bk == p) return false;
    int8_t squares[64] = {};
    squares[p] = static_cast<int8_t>(piece);
    squares[wk] = KING;
    squares[bk] = -KING;
    return board.SetPosition(squares, side, 0, 0);
  }

  // Black to move after a promotion on q: the promotion wins when Black can
  // neither take the new piece nor is stalemated.
  static bool PromotionWins(int q, int wk, int bk) {
    // If the queen is taken or only stalemates, the rook is tried next. So a queen promotion
    // scores as a win whenever either piece on q survives without stalemate.
    for (int piece : {QUEEN, ROOK}) {
      Board board;
      if (!SetUp(board, q, wk, bk, BLACK, piece)) continue;
      Move moves[MAX_MOVES];
      const Move* end = GenerateMoves(moves, board, GEN_ALL);
      bool takes = false;
      for (const Move* mv = moves; mv != end; ++mv) takes |= MoveTo(*mv) == q;
      if (takes) continue;
      if (end != moves || board.State().in_check) return true;
    }
    return false;
  }

  // Successor lists store only the piece that moved. A Black capture can only take the pawn and
  // ends as a draw at once.
  void AddPosition(int m, int p, int wk, int bk) {
    Board board;
    if (!SetUp(board, p, wk, bk, m == 0 ? WHITE : BLACK)) return;
    ++legal;
    const int index = Index(m, p, wk, bk);
    Move moves[MAX_MOVES];
    const Move* end = GenerateMoves(moves, board, GEN_ALL);
    // No legal moves: Black in check is mated, a White win; every other case is stalemate, a draw.
    if (end == moves) {
      status[index] = (m == 1 && board.State().in_check) ? WIN : DRAW;
      return;
    }
    status[index] = OPEN;
    for (const Move* mv = moves; mv != end; ++mv) {
      const int from = MoveFrom(*mv), to = MoveTo(*mv);
      if (m == 1) {
        if (MoveCaptured(*mv) != 0) {
          status[index] = DRAW;
          return;
        }
        successors[index].push_back(Index(0, p, wk, to));
      } else if (MovePromotion(*mv) != 0) {
        if (MovePromotion(*mv) == QUEEN && PromotionWins(to, wk, bk)) {
          status[index] = WIN;
          return;
        }
      } else if (from == p) {
        successors[index].push_back(Index(1, to, wk, bk));
      } else {
        successors[index].push_back(Index(1, p, to, bk));
      }
    }
  }

  std::vector<std::vector<int>> successors;
};

// 331352 legal positions are expected, the same figure the verification test counts. Only the
// first ten mismatches are reported.
TEST(SinglePawnBitbase, AgreesWithSolverOnTheMoveGenerator) {
  GeneratorSolver solver;
  solver.Build();
  EXPECT_EQ(solver.legal, 331352);
  solver.Solve();
  int mismatches = 0;
  for (int m = 0; m < 2; ++m)
    for (int p = 8; p < 56; ++p)
      for (int wk = 0; wk < 64; ++wk)
        for (int bk = 0; bk < 64; ++bk) {
          const uint8_t s = solver.status[GeneratorSolver::Index(m, p, wk, bk)];
          // Positions left OPEN or marked DRAW must match a set bit.
          const bool draw = s == GeneratorSolver::OPEN || s == GeneratorSolver::DRAW;
          const bool bit = (single_pawn_bitbases_data[m][p][wk] >> bk) & 1;
          if (draw != bit && ++mismatches <= 10)
            ADD_FAILURE() << "m " << m << " pawn " << p << " kings " << wk << " " << bk;
        }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
