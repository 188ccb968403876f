// The board's debug self-check: everything make and unmake keep up to date
// incrementally, recomputed from the squares alone and compared.
#include <cstdint>

#include "core/board.h"
#include "core/position_keys.h"

namespace {

// The piece sets, units and running totals a square array implies.
struct ScratchState {
  // Per-colour piece sets built from the squares alone; kings counts each colour's kings, since
  // king_square by itself would hide a missing or second king.
  PieceSet pieces[2];
  int kings[2];
  int material_units;
  int material;  // White's view, clamped as set-up clamps it
  Bitboard occupied;
  Bitboard occupied_a1h8;
  Bitboard occupied_files;
  Bitboard occupied_h1a8;
};

// Adds one man: the code's sign gives the colour, its magnitude the type, and any type not matched
// above lands in the king case. Example: code -4 on square 63 sets a black rook bit, adds 1 major
// unit, 5 material units and -500 to the White-view material.
void AddMan(ScratchState& scratch, int square, int code) {
  const int colour = code > 0 ? WHITE : BLACK;
  const int type = code > 0 ? code : -code;
  PieceSet& set = scratch.pieces[colour];
  const Bitboard bit = SquareBit(square);
  switch (type) {
    case PAWN:
      set.pawns |= bit;
      break;
    case KNIGHT:
      set.knights |= bit;
      set.minor_units += 3;
      break;
    case BISHOP:
      set.bishops |= bit;
      set.minor_units += 3;
      break;
    case ROOK:
      set.rooks |= bit;
      set.major_units += 1;
      break;
    case QUEEN:
      set.queens |= bit;
      set.major_units += 2;
      break;
    default:
      set.king_square = square;
      ++scratch.kings[colour];
      break;
  }
  set.all |= bit;
  scratch.material_units += PIECE_UNITS[type];
  scratch.material += colour == WHITE ? PIECE_VALUE[type] : -PIECE_VALUE[type];
  scratch.occupied |= bit;
  // Each rotated occupancy takes the bit its index table gives the square; a1 (square 0) goes to
  // bit 56 of the file occupancy.
  scratch.occupied_a1h8 |= SquareBit(ROTATED_A1H8_INDEX[square]);
  scratch.occupied_files |= SquareBit(ROTATED_FILE_INDEX[square]);
  scratch.occupied_h1a8 |= SquareBit(ROTATED_H1A8_INDEX[square]);
}

ScratchState Recompute(const int8_t squares[64]) {
  // Value-initialised, so every set, count and total starts at zero before any square is added.
  ScratchState scratch{};
  for (int s = 0; s < 64; ++s)
    if (squares[s] != 0) AddMan(scratch, s, squares[s]);
  // Clamped once, after the whole board is summed, to match the 16-bit balance the board keeps.
  scratch.material = ClampMaterialBalance(scratch.material);
  return scratch;
}

const char* PieceSetMismatch(const PieceSet& kept, const PieceSet& scratch) {
  if (kept.pawns != scratch.pawns) return "pawns";
  if (kept.knights != scratch.knights) return "knights";
  if (kept.bishops != scratch.bishops) return "bishops";
  if (kept.rooks != scratch.rooks) return "rooks";
  if (kept.queens != scratch.queens) return "queens";
  if (kept.all != scratch.all) return "all men";
  if (kept.king_square != scratch.king_square) return "king square";
  if (kept.minor_units != scratch.minor_units) return "minor units";
  if (kept.major_units != scratch.major_units) return "major units";
  return nullptr;
}

}  // namespace

const char* Board::ScratchMismatch() const {
  // Codes are range-checked before Recompute, so the type AddMan derives stays within the piece
  // tables.
  for (int s = 0; s < 64; ++s)
    if (squares[s] < -KING || squares[s] > KING) return "square code";
  const ScratchState scratch = Recompute(squares);
  // Checked before the piece sets, so a missing or extra king is reported as such rather than as a
  // king-square mismatch.
  if (scratch.kings[WHITE] != 1 || scratch.kings[BLACK] != 1) return "king count";
  for (int c = WHITE; c <= BLACK; ++c)
    if (const char* field = PieceSetMismatch(pieces[c], scratch.pieces[c])) return field;
  if (occupied != scratch.occupied) return "occupied";
  if (occupied_a1h8 != scratch.occupied_a1h8) return "a1-h8 occupancy";
  if (occupied_files != scratch.occupied_files) return "file occupancy";
  if (occupied_h1a8 != scratch.occupied_h1a8) return "h1-a8 occupancy";
  if (material_units != scratch.material_units) return "material units";
  const PlyState& state = State();
  // The kept balance is from the side to move's view: with White a rook up and Black to move, it
  // must read -500.
  if (state.material != (side_to_move == WHITE ? scratch.material : -scratch.material)) return "material";
  uint64_t key = 0;
  ComputePawnKey(key, *this);
  if (state.pawn_key != key) return "pawn key";
  ComputePositionKey(key, *this);
  if (Key() != key) return "position key";
  // The check flag is not compared: it comes from the move word, and the
  // legality probes make moves that leave a king in check on purpose.
  return nullptr;
}

bool Board::MatchesScratch() const { return ScratchMismatch() == nullptr; }
