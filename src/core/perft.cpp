#include "core/perft.h"

#include "core/move_generator.h"

// The last ply only counts the generated moves: every generated move is
// legal, so making them would add nothing but time.
uint64_t Perft(Board& board, int depth) {
  if (depth <= 0) return 1;
  Move moves[MAX_MOVES];
  Move* end = GenerateMoves(moves, board, GEN_ALL);
  if (depth == 1) return uint64_t(end - moves);
  uint64_t nodes = 0;
  for (Move* m = moves; m != end; ++m) {
    board.MakeMove(*m);
    nodes += Perft(board, depth - 1);
    board.UnmakeMove(*m);
  }
  return nodes;
}

void PerftDivide(Board& board, int depth, PerftDivision& division) {
  Move moves[MAX_MOVES];
  Move* end = GenerateMoves(moves, board, GEN_ALL);
  division.count = 0;
  division.total = 0;
  for (Move* m = moves; m != end; ++m) {
    board.MakeMove(*m);
    const uint64_t nodes = Perft(board, depth - 1);
    board.UnmakeMove(*m);
    division.root_moves[division.count++] = {*m, nodes};
    division.total += nodes;
  }
}
