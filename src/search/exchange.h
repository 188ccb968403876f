// Material verdicts on captures without searching them: the exchange on a
// move's target square, and the best exchange a moved piece threatens next.
// Both read the board only.
#pragma once

#include "core/board.h"

// A king is worth more than all other material together: the exchange never
// gives it up while the other side still has an attacker.
inline constexpr int KING_EXCHANGE_VALUE = 32767;
// Exchange piece values indexed by the signed piece code + 6 (Black negative):
// the board's piece values but for the king, which differs on purpose.
// clang-format off
inline constexpr int EXCHANGE_VALUE[13] = {
    -KING_EXCHANGE_VALUE, -PIECE_VALUE[QUEEN], -PIECE_VALUE[ROOK], -PIECE_VALUE[BISHOP], -PIECE_VALUE[KNIGHT],
    -PIECE_VALUE[PAWN], 0, PIECE_VALUE[PAWN],
    PIECE_VALUE[KNIGHT], PIECE_VALUE[BISHOP], PIECE_VALUE[ROOK], PIECE_VALUE[QUEEN], KING_EXCHANGE_VALUE};
// clang-format on

// Material the side to move wins (positive) or loses by `move` when both sides
// then recapture on its target square with their least valuable pieces and
// stop when that suits them. Reads from, to, piece, captured piece and whether
// the move promotes.
int StaticExchangeEvaluation(Move move, const Board& board);

// The best exchange gain, at least 0, among the enemy pieces (not the king)
// that the moved piece attacks from its target square; judged on the board
// before the move.
int BestThreatAfterMove(Move move, const Board& board);
