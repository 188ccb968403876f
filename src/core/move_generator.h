// Legal move generation with exact check kinds and selectable kinds of moves.
#pragma once

#include <vector>

#include "core/board.h"

constexpr unsigned GEN_CAPTURES = 0x01;
constexpr unsigned GEN_DIRECT_CHECKS = 0x02;
constexpr unsigned GEN_DISCOVERED_CHECKS = 0x04;
constexpr unsigned GEN_DOUBLE_CHECKS = 0x08;
constexpr unsigned GEN_QUEEN_PROMOTIONS = 0x10;
constexpr unsigned GEN_UNDER_PROMOTIONS = 0x20;
constexpr unsigned GEN_CASTLING = 0x40;
constexpr unsigned GEN_ALL_BUT_CASTLING = 0x80;
constexpr unsigned GEN_ALL = 0xff;
constexpr unsigned GEN_CHECKS = GEN_DIRECT_CHECKS | GEN_DISCOVERED_CHECKS | GEN_DOUBLE_CHECKS;

// Writes the selected legal moves of the side to move from buffer[0] on and
// returns one past the last word. The buffer must hold MAX_MOVES words.
Move* GenerateMoves(Move* buffer, const Board& board, unsigned kinds);

// Whether the side to move has no legal move: checkmated or stalemated.
bool HasNoLegalMove(const Board& board);

// The vector becomes every legal move, in generation order.
void GenerateLegalMoves(const Board& board, std::vector<Move>& moves);
