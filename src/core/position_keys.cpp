/*
 * Builds both Zobrist hashes from scratch by scanning all 64 squares. The position key folds in
 * every piece, the side to move when it is Black, any en-passant square and the castling rights.
 * The pawn key folds in pawns only.
 */
#include "core/position_keys.h"

#include "core/board.h"

void ComputePositionKey(uint64_t& key, const Board& board) {
  uint64_t k = 0;
  for (int s = 0; s < 64; ++s)
    if (board.squares[s] != 0) k ^= PieceSquareKey(s, board.squares[s]);
  if (board.side_to_move == BLACK) k ^= SIDE_TO_MOVE_KEY;
  const PlyState& state = board.State();
  if (state.en_passant_square != 0) k ^= EnPassantKey(state.en_passant_square);
  k ^= CastlingKeys(state.castling_rights);
  key = k;
}

void ComputePawnKey(uint64_t& key, const Board& board) {
  uint64_t k = 0;
  for (int s = 0; s < 64; ++s) {
    if (board.squares[s] == 1) k ^= PawnKeyEntry(s, WHITE);
    if (board.squares[s] == -1) k ^= PawnKeyEntry(s, BLACK);
  }
  key = k;
}
