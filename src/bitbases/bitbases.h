// The engine's own bitbases for three pawn endings: the built-in table for
// king and pawn against king, and the two files for king and pawn
// against king and pawn ("kp_kp.obb") and for king and two pawns against
// king and pawn with a rammed pair ("kpp_kp_ram.obb").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bitbases/single_pawn_bitbase.h"
#include "util/orvex_exception.h"

struct Board;

namespace OrvexBitbases {

// Exact file sizes; a file of any other size is not loaded.
constexpr std::size_t TWO_PAWNS_BITBASE_SIZE = 1179648;
constexpr std::size_t RAMMED_PAWN_BITBASE_SIZE = 1966080;

// File layout: a block per pawn configuration, a row per placement of the
// pawn that varies fastest, then a stride per king square of the mover.
constexpr int TWO_PAWNS_BLOCK = 49152;
constexpr int TWO_PAWNS_ROW = 1024;
constexpr int TWO_PAWNS_KING_ROW = 16;
constexpr int RAMMED_PAWN_BLOCK = 98304;
constexpr int RAMMED_PAWN_ROW = 2048;
constexpr int RAMMED_PAWN_KING_ROW = 32;

constexpr const char* TWO_PAWNS_BITBASE_FILE = "kp_kp.obb";
constexpr const char* RAMMED_PAWN_BITBASE_FILE = "kpp_kp_ram.obb";

// Bytes of the bitbase files, read into memory; null until a file has been
// loaded.
extern const std::uint8_t* two_pawns_bitbase_data;
extern const std::uint8_t* rammed_pawn_bitbase_data;

class CouldNotOpenFileException : public OrvexException {
 public:
  explicit CouldNotOpenFileException(const std::string& path);
};

// Loading

// Reads both bitbase files from the bitbase directory; reports to the log
// only. Never fails: a missing or broken file only disables its bitbase.
void LoadBitbases();
// The same with an explicit directory (the loader's own step; tests use it).
void LoadBitbasesFrom(const std::string& directory);
void OpenTwoPawnsBitbase(const std::string& path);
void OpenRammedPawnBitbase(const std::string& path);
std::string JoinPath(const std::string& directory, const std::string& file_name);

// Probing. The probes check nothing: the caller guarantees the material and
// that the file is loaded (ProbeBitbases does). Scores are from the side to
// move's view, 0 for a draw, otherwise in the mate range.

int ProbeSinglePawnBitbase(const Board& board);
int ProbeTwoPawnsBitbase(const Board& board);
// Raw 2-bit entry (3 mover wins, 1 mover loses, 0 draw) for a position that
// need not be on a board; side 0 is White to move.
int LookupTwoPawnsBitbase(int side_to_move, int white_king, int black_king, int white_pawn, int black_pawn);
int ProbeRammedPawnBitbase(const Board& board);

// Picks the bitbase for a position of kings and pawns; false when none fits.
bool ProbeBitbases(const Board& board, int& score);

}  // namespace OrvexBitbases
