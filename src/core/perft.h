// Perft: the leaf count of the legal move tree, the check of the move
// generator and of make/unmake, with the count split by root move so that a
// wrong total points at one subtree.
#pragma once

#include <cstdint>

#include "core/board.h"

// Leaves `depth` plies below the board (1 at depth 0). The board comes back
// as it was.
uint64_t Perft(Board& board, int depth);

struct PerftDivision {
  struct RootMove {
    Move move;
    uint64_t nodes;
  };
  RootMove root_moves[MAX_MOVES];
  int count;
  uint64_t total;
};

// The leaves below each root move, in generation order, and their sum.
void PerftDivide(Board& board, int depth, PerftDivision& division);
