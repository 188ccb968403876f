// Zobrist keys of a whole position and of its pawns alone.
#pragma once

#include <array>
#include <cstdint>

#include "core/bitboard_tables.h"

struct Board;

constexpr uint64_t SIDE_TO_MOVE_KEY = 0x81dcf975a1cf4147ULL;
constexpr uint64_t CASTLING_KEY_WHITE_SHORT = 0x517cc1b727220a94ULL;
constexpr uint64_t CASTLING_KEY_WHITE_LONG = 0x229a1869d1b6232eULL;
constexpr uint64_t CASTLING_KEY_BLACK_SHORT = 0x5c6b34adbf4e8e53ULL;
constexpr uint64_t CASTLING_KEY_BLACK_LONG = 0x11489e10d9ad68f5ULL;

// Castling key by right bit index (0 white short ... 3 black long).
constexpr uint64_t CASTLING_KEYS[4] = {CASTLING_KEY_WHITE_SHORT, CASTLING_KEY_WHITE_LONG,
                                       CASTLING_KEY_BLACK_SHORT, CASTLING_KEY_BLACK_LONG};

namespace position_keys_detail {

// Exclusive-or of the keys of each set of rights, so that make/unmake pays
// one lookup whatever rights change.
constexpr std::array<uint64_t, 16> CastlingKeyTable() {
  std::array<uint64_t, 16> t{};
  for (unsigned rights = 0; rights < 16; ++rights)
    for (int i = 0; i < 4; ++i)
      if (rights & (1u << i)) t[rights] ^= CASTLING_KEYS[i];
  return t;
}

}  // namespace position_keys_detail

inline constexpr std::array<uint64_t, 16> CASTLING_KEY_OF_RIGHTS = position_keys_detail::CastlingKeyTable();

inline uint64_t PieceSquareKey(int square, int code) {
  return bitboard_tables.piece_square_keys[square][code + 6];
}

// Pawn-key entry of a pawn of a colour (columns of codes -6 and -5).
inline uint64_t PawnKeyEntry(int square, int colour) {
  return bitboard_tables.piece_square_keys[square][colour];
}

// En-passant key of a square on rank 3 or rank 6.
inline uint64_t EnPassantKey(int square) {
  return bitboard_tables.en_passant_keys[square <= 23 ? square - 16 : square - 40 + 8];
}

// Exclusive-or of the castling keys of every right in the set (0-15).
inline uint64_t CastlingKeys(unsigned rights) { return CASTLING_KEY_OF_RIGHTS[rights & 15]; }

void ComputePositionKey(uint64_t& key, const Board& board);
void ComputePawnKey(uint64_t& key, const Board& board);
