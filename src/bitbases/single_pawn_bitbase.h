// The built-in bitbase for king and pawn against king, generated at build
// time by gen/kpk_generator.cpp. Kept apart from bitbases.h so that the
// generated source needs nothing else.
#pragma once

#include <cstdint>

namespace OrvexBitbases {

// [m][pawn][pawn side's king], bit n = defending king on square n; a set
// bit is a draw. The pawn side is seen as White (mirror with ^56 for a Black
// pawn); m is 0 when the pawn side is to move, 1 when the defender is.
extern const std::uint64_t single_pawn_bitbases_data[2][64][64];

}  // namespace OrvexBitbases
