// Writing the bitbase files "kp_kp.obb" and "kpp_kp_ram.obb" from the
// Nalimov tablebases, and the position set-up the generator shares with the
// verifier.
#pragma once

#include <string>

#include "util/orvex_exception.h"

struct Board;

namespace OrvexGenerator {

// Texts of the failures of a generation or a verification.
inline const std::string TEXT_TABLEBASES_NOT_LOADED = "tablebases not loaded";
inline const std::string TEXT_KPK_NOT_AVAILABLE = "endgame king+pawn vs king not available";
inline const std::string TEXT_KPKP_NOT_AVAILABLE = "endgame king+pawn vs king+pawn not available";
inline const std::string TEXT_KPPKP_NOT_AVAILABLE = "endgame king+pawn+pawn vs king+pawn not available";
inline const std::string TEXT_IO_ERROR = "IO error";
inline const std::string TEXT_TABLEBASE_CORRUPTION = "Tablebase corruption detected";

class GenerationFailed : public OrvexException {
 public:
  explicit GenerationFailed(const std::string& text) : OrvexException(text) {}
};

// Each writes its whole file at path, or throws GenerationFailed. The file is
// built beside the target under a temporary name and renamed over it only
// when it is complete, so a failed or killed run never leaves a file with the
// bitbase's name behind; the temporary file goes with a failure, and with a
// run that SIGINT or SIGTERM ends (the engine's signal handlers remove it).
void GenerateTwoPawnsBitbase(const std::string& path);
void GenerateRammedPawnBitbase(const std::string& path);

// Puts the two kings and the pawns on board with side to move, as the
// position editor would: false when two men share a square or the position
// is not legal (kings next to each other, the side not to move in check).
bool SetUpPawnEnding(Board& board, int side, int white_king, int black_king, const int* white_pawns,
                     int white_pawn_count, const int* black_pawns, int black_pawn_count);

}  // namespace OrvexGenerator
