// Material verdicts on captures without searching them: the exchange on a
// move's target square, and the best exchange a moved piece threatens next.
// Both read the board only.
#pragma once

#include "core/board.h"

// A king is worth more than all other material together: the exchange never
// gives it up while the other side still has an attacker.
inline constexpr int KING_EXCHANGE_VALUE = 32767;
// Exchange piece values indexed by the signed piece code + 6 (Black negative).
inline constexpr int EXCHANGE_VALUE[13] = {
    -KING_EXCHANGE_VALUE, -1020, -500, -315, -305, -100, 0, 100, 305, 315, 500, 1020, KING_EXCHANGE_VALUE};

// Material the side to move wins (positive) or loses by `move` when both sides
// then recapture on its target square with their least valuable pieces and
// stop when that suits them. Reads from, to, piece, captured piece and whether
// the move promotes.
int StaticExchangeEvaluation(Move move, const Board& board);

// The best exchange gain, at least 0, among the enemy pieces (not the king)
// that the moved piece attacks from its target square; judged on the board
// before the move.
int BestThreatAfterMove(Move move, const Board& board);
