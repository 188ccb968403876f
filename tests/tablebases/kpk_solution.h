// King and pawn against king solved exactly by the tests' own retrograde
// solver, and the two tables (White to move, Black to move) that hold it in
// the stored form, for the tests that write and probe king-and-pawn tables.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/types.h"
#include "tablebases/index_functions.h"
#include "tablebases/kpk_solver.h"
#include "tablebases/material_classes.h"
#include "tablebases/tablebase_probe.h"
#include "tablebases/tablebase_test_util.h"

namespace tb_test {

struct KpkSolution {
  KingManKingSolver queen{KingManKingSolver::QUEEN};
  KingManKingSolver rook{KingManKingSolver::ROOK};
  KingManKingSolver pawn{KingManKingSolver::PAWN, &queen, &rook};
  std::vector<int8_t> table[2];

  KpkSolution() {
    using namespace NalimovTablebases;
    BuildIndexTables();
    const int kpk = ClassNumber("kpk");
    for (int side = 0; side < 2; ++side) table[side].assign(TABLEBASE_DESCRIPTORS[kpk].entry_count[side], 0);
    ForEachLegal([&](int wk, int p, int bk, int side) {
      int32_t white[PIECE_LIST_SIZE] = {}, black[PIECE_LIST_SIZE] = {};
      white[0] = p;
      white[KING_SLOT] = wk;
      black[KING_SLOT] = bk;
      const uint64_t index = TABLEBASE_DESCRIPTORS[kpk].index_function[side](white, black, NO_EN_PASSANT, 0);
      table[side][index] = StoredByte(wk, p, bk, side);
    });
  }

  // Moves to mate as the tables store them: 127 - n for a win in n moves,
  // n - 127 for a loss in n moves, 0 for a draw.
  int8_t StoredByte(int wk, int p, int bk, int side) const {
    if (side == WHITE) {
      const int n = pawn.WhiteWinsIn(wk, p, bk);
      return n == 0 ? int8_t(0) : int8_t(127 - n);
    }
    const int n = pawn.BlackLosesIn(wk, p, bk);
    return n < 0 ? int8_t(0) : int8_t(n - 127);
  }

  // The score a probe must give, from the side to move's view.
  int ExpectedScore(int wk, int p, int bk, int side) const {
    if (side == WHITE) {
      const int n = pawn.WhiteWinsIn(wk, p, bk);
      return n == 0 ? 0 : 32767 - 2 * n;
    }
    const int n = pawn.BlackLosesIn(wk, p, bk);
    return n < 0 ? 0 : std::max(2 * n - 32769, -OrvexTablebases::TABLEBASE_SCORE_LIMIT);
  }

  // Calls visit(wk, p, bk, side) for every legal position of the ending.
  template <typename Visit>
  void ForEachLegal(Visit visit) const {
    for (int side = 0; side < 2; ++side)
      for (int p = 8; p < 56; ++p)
        for (int wk = 0; wk < 64; ++wk)
          for (int bk = 0; bk < 64; ++bk)
            if (pawn.Legal(wk, p, bk, side)) visit(wk, p, bk, side);
  }
};

// The solution, worked out once per test program.
inline const KpkSolution& Solution() {
  static const KpkSolution solution;
  return solution;
}

}  // namespace tb_test
