// The process-wide lookup tables of geometry, attacks and position keys.
// Filled once at start-up (first draws of the fixed-seed generator, so keys are
// identical in every run) and read-only afterwards.
#pragma once

#include <cstdint>

#include "core/bitops.h"

// Direction codes between two squares.
enum Direction : int {
  DIR_NONE = 0,
  DIR_WEST = 1,
  DIR_EAST = 2,
  DIR_NORTH = 3,
  DIR_SOUTH = 4,
  DIR_NORTH_WEST = 5,
  DIR_NORTH_EAST = 6,
  DIR_SOUTH_WEST = 7,
  DIR_SOUTH_EAST = 8,
};

#if defined(__BMI2__)
// Sum over the squares of 2 ^ (number of inner line squares): a rook sees
// 12 such squares from a corner, 11 from another edge square, 10 inside.
constexpr int ROOK_PEXT_TABLE_SIZE = 4 * 4096 + 24 * 2048 + 36 * 1024;
// Bishops: 5 to 9 inner diagonal squares depending on the square.
constexpr int BISHOP_PEXT_TABLE_SIZE = 5248;
#endif

struct BitboardTables {
  uint8_t a1h8_shift[64];
  uint8_t h1a8_shift[64];
  uint16_t a1h8_mask[64];
  uint16_t h1a8_mask[64];
  Bitboard a1h8_attacks[64][256];
  Bitboard h1a8_attacks[64][256];
  Bitboard rank_attacks[64][256];
  Bitboard file_attacks[64][256];
  // The same attacks indexed by the six inner squares of the line only: its
  // end squares never stop a slider short. A quarter of the memory, which
  // keeps the look-ups in the cache.
  uint8_t a1h8_inner_shift[64];
  uint8_t h1a8_inner_shift[64];
  Bitboard inner_rank_attacks[64][64];
  Bitboard inner_file_attacks[64][64];
  Bitboard inner_a1h8_attacks[64][64];
  Bitboard inner_h1a8_attacks[64][64];
#if defined(__BMI2__)
  // Rook and bishop attacks in one look-up each: PEXT of the occupancy over
  // a square's inner line squares indexes its slice of a shared table. An
  // entry keeps one bit per square of the empty-board reach (at most 14),
  // which PDEP spreads back: a quarter of the memory of whole sets, so that
  // the rook table stays in the cache.
  struct SliderIndex {
    Bitboard inner_mask;
    Bitboard reach;
    uint32_t offset;
  };
  SliderIndex rook_index[64];
  SliderIndex bishop_index[64];
  uint16_t rook_pext_attacks[ROOK_PEXT_TABLE_SIZE];
  uint16_t bishop_pext_attacks[BISHOP_PEXT_TABLE_SIZE];
#endif
  Bitboard knight_attacks[64];
  Bitboard king_attacks[64];
  int8_t direction[64][64];
  Bitboard between[64][64];
  uint8_t king_distance[64][64];
  uint8_t manhattan_distance[64][64];
  Bitboard rays[8][64];
  Bitboard diagonal_lines[64];
  Bitboard rook_lines[64];
  Bitboard queen_lines[64];
  Bitboard pawn_attacks[2][64];
  Bitboard passed_pawn_mask[2][64];
  // [pawn colour][square]: where such a pawn, by advancing, comes to attack it.
  Bitboard pawn_attack_sources[2][64];
  // [pawn colour][side to move][pawn square]: where the defending king catches it.
  Bitboard pawn_square[2][2][64];
  // [pawn colour][king square][side to move]: pawn squares out of that king's reach.
  Bitboard unstoppable_pawns[2][64][2];
  // [square][piece code + 6]; the columns of codes -6 and -5 serve the pawn keys.
  uint64_t piece_square_keys[64][13];
  // Files of rank 3, then files of rank 6.
  uint64_t en_passant_keys[16];

  // Fills every table; called once from start-up, before anything reads them.
  void Initialize();
};

extern BitboardTables bitboard_tables;

// Start-up step: fills bitboard_tables (only the first call does work).
void InitializeBitboardTables();
