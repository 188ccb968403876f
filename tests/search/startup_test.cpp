// Start-up fills every layer's tables once; calling it again must not draw
// new keys or refill anything.
#include "search/startup.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/bitboard_tables.h"
#include "eval/evaluator.h"

TEST(Startup, InitializeGlobalsIsIdempotent) {
  const uint64_t first_key = bitboard_tables.piece_square_keys[0][0];
  const uint64_t en_passant_key = bitboard_tables.en_passant_keys[15];
  OrvexStartup::InitializeGlobals();
  OrvexStartup::InitializeGlobals();
  EXPECT_NE(first_key, 0u);
  EXPECT_EQ(bitboard_tables.piece_square_keys[0][0], first_key);
  EXPECT_EQ(bitboard_tables.en_passant_keys[15], en_passant_key);
  // Both ends of the phase curve: all middlegame at 22, none at 35.
  EXPECT_EQ(phase_curve.entry[0], 1.0);
  EXPECT_EQ(phase_curve.entry[13], 0.0);
  EXPECT_EQ(bitboard_tables.king_attacks[0], SquareBit(1) | SquareBit(8) | SquareBit(9));
}
