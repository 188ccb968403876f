// Packing the evaluator's pawn state into a pawn-hash entry and back. The
// table's storage is the core's; these bodies need the evaluator's records.
#include <cstdlib>

#include "core/bitops.h"
#include "core/hash.h"
#include "eval/evaluator.h"
#include "eval/position_type.h"
#include "util/checked_assert.h"

namespace {

// structure_word: one wing-majority record in 11 bits at `shift`.
uint32_t PackMajority(const WingMajority& record, int file, int shift) {
  // Side 0 marks an absent majority, and nothing is packed for it. Its 11 bits stay zero, so
  // UnpackMajority reads side 0 back and returns early.
  if (record.side == 0) return 0;
  // The 11 bits hold the side in bits 0–1, the majority file count in bits 2–4, the minority pawn
  // count in bits 5–7 and the boundary file in bits 8–10. Counts above 7 would be cut to three
  // bits, which is why CanHold rejects them.
  const uint32_t bits = (static_cast<uint32_t>(record.side) & 3u) | ((record.majority_files & 7u) << 2) |
                        ((record.minority_pawns & 7u) << 5) | ((static_cast<uint32_t>(file) & 7u) << 8);
  return bits << shift;
}

// The queenside mask covers files a..F (stored F is its highest file), the
// kingside mask files F..h (stored F is its lowest file).
void UnpackMajority(uint32_t word, int shift, bool queen_side, WingMajority& record) {
  // Only the low 11 bits after the shift are read. The masks below drop the neighbouring record
  // and the openness field.
  const uint32_t bits = word >> shift;
  record.side = static_cast<int32_t>(bits & 3u);
  if (record.side == 0) return;
  record.majority_files = static_cast<uint16_t>((bits >> 2) & 7u);
  record.minority_pawns = static_cast<uint16_t>((bits >> 5) & 7u);
  const int file = static_cast<int>((bits >> 8) & 7u);
  // The file mask is rebuilt from the boundary file alone. For example, a queenside record stored
  // with file 2 comes back as FILES_UP_TO[2].
  record.files = queen_side ? FILES_UP_TO[file] : FILES_FROM[file];
}

// Three wing values as 10-bit two's-complement fields, one after the other
// (CanHold keeps each within -511..511).
constexpr int PRESSURE_FIELD_BITS = 10;
// The mask is the low 10 bits, 0x3FF.
constexpr uint32_t PRESSURE_FIELD_MASK = (1u << PRESSURE_FIELD_BITS) - 1;

// Each value is cast to unsigned, which wraps a negative number modulo 2^32, and then cut to 10
// bits. For example, -3 becomes 0x3FD in its field.
uint32_t PackPressure(const int16_t (&values)[3]) {
  uint32_t word = 0;
  for (int w = 0; w < 3; ++w)
    word |= (static_cast<uint32_t>(values[w]) & PRESSURE_FIELD_MASK) << (PRESSURE_FIELD_BITS * w);
  return word;
}

// One wing's value: its field moved to the top of the word and shifted back
// down, which extends the sign.
int16_t UnpackPressure(uint32_t word, int wing) {
  // For wing w, the left shift is 22, 12 or 2. This moves bits 10w..10w+9 to bits 22..31 and drops
  // the higher fields.
  const uint32_t at_top = word << (32 - PRESSURE_FIELD_BITS * (wing + 1));
  // The signed right shift by 22 brings the field back down with its sign. For example, 0x3FD at
  // the top gives -3.
  return static_cast<int16_t>(static_cast<int32_t>(at_top) >> (32 - PRESSURE_FIELD_BITS));
}

// Only position types 0 and 1 store the middlegame score and wing pressures. For other types those
// entry fields stay zero, and Restore leaves the evaluator's values as they were.
bool KeepsMiddlegameScore(int position_type) { return position_type == 0 || position_type == 1; }

}  // namespace

// Construct masks fields without checking them. This reports whether every value fits its packed
// width: three bits per majority count, -511..511 per pressure, and 10 bits of openness.
bool PAWN_HASH_ENTRY::CanHold(const Evaluator& evaluator) {
  for (const WingMajority& record : evaluator.wing_majority)
    if (record.side != 0 && (record.majority_files > 7 || record.minority_pawns > 7)) return false;
  for (const auto& side : evaluator.pawn_wing_pressure)
    for (const AttackDefence& wing : side)
      if (std::abs(wing.attack) > 511 || std::abs(wing.defence) > 511) return false;
  return evaluator.openness >= 0 && evaluator.openness <= 1023;
}

PAWN_HASH_ENTRY PAWN_HASH_ENTRY::Construct(uint64_t pawn_key, int position_type, const Evaluator& evaluator) {
  // A pawnless position has no pawn entry to build.
  if (position_type == POSITION_PAWNLESS)
    CHECKED_ASSERT(false, "PAWN_HASH_ENTRY::Construct: unexpected position_type");
  // Zero-initialising keeps absent majorities and the unused middlegame fields at zero.
  PAWN_HASH_ENTRY entry{};
  entry.key = pawn_key;
  entry.position_type = static_cast<uint8_t>(position_type);

  const WingMajority& queen_side = evaluator.wing_majority[0];
  const WingMajority& king_side = evaluator.wing_majority[1];
  // Openness takes bits 22..31. The queenside record takes bits 0..10 and the kingside record bits
  // 11..21.
  entry.structure_word = (static_cast<uint32_t>(evaluator.openness) & 1023u) << 22;
  if (queen_side.side != 0)
    entry.structure_word |= PackMajority(queen_side, FileOf(HighestSquare(queen_side.files)), 0);
  if (king_side.side != 0)
    entry.structure_word |= PackMajority(king_side, FileOf(LowestSquare(king_side.files)), 11);

  const SidePawnInfo& white = evaluator.pawns[0];
  const SidePawnInfo& black = evaluator.pawns[1];
  // Both sides share one set. Restore separates them again by masking with each side's current
  // pawns.
  entry.passed = white.passed | black.passed;
  entry.isolated_pawns = white.isolated_pawns | black.isolated_pawns;
  entry.backward_with_duo = white.backward_with_duo | black.backward_with_duo;
  entry.backward_pawns = white.backward_pawns | black.backward_pawns;
  entry.far_blocked_pawns = white.far_blocked_pawns | black.far_blocked_pawns;
  // Free paths and centre holes are empty squares, so they cannot be split by pawn sets and are
  // kept per side.
  for (int c = 0; c < 2; ++c) {
    entry.free_path[c] = evaluator.pawns[c].free_path;
    entry.centre_holes[c] = evaluator.pawns[c].centre_holes;
  }
  entry.pawn_endgame_score = evaluator.pawn_endgame_score;

  if (KeepsMiddlegameScore(position_type)) {
    entry.pawn_score[0] = static_cast<int16_t>(PositionalHalf(evaluator.pawn_score));
    entry.pawn_score[1] = static_cast<int16_t>(AttackingHalf(evaluator.pawn_score));
    for (int c = 0; c < 2; ++c) {
      int16_t attack[3], defence[3];
      for (int w = 0; w < 3; ++w) {
        attack[w] = evaluator.pawn_wing_pressure[c][w].attack;
        defence[w] = evaluator.pawn_wing_pressure[c][w].defence;
      }
      // Words 0 and 1 hold White's attack and defence values, and words 2 and 3 hold Black's,
      // three wings each.
      entry.wing_pressure_words[2 * c] = PackPressure(attack);
      entry.wing_pressure_words[2 * c + 1] = PackPressure(defence);
    }
  }
  return entry;
}

// A hit needs both the key and the position type to match.
bool PAWN_HASH_ENTRY::Restore(uint64_t pawn_key, int type, Evaluator& evaluator, uint64_t white_pawns,
                              uint64_t black_pawns) const {
  const bool hit = key == pawn_key && position_type == type;
  // The flag is written on a miss too. AnalysePawns reads it to decide whether to rebuild the
  // hash-kept classes.
  evaluator.restored_from_pawn_hash = hit;
  if (!hit) return false;
  if (type == POSITION_PAWNLESS) CHECKED_ASSERT(false);

  // The unsigned shift leaves only the 10 openness bits, so no mask is needed.
  evaluator.openness = static_cast<int16_t>(structure_word >> 22);
  UnpackMajority(structure_word, 0, true, evaluator.wing_majority[0]);
  UnpackMajority(structure_word, 11, false, evaluator.wing_majority[1]);

  const uint64_t own[2] = {white_pawns, black_pawns};
  for (int c = 0; c < 2; ++c) {
    SidePawnInfo& info = evaluator.pawns[c];
    // Masking with the side's pawns as they now stand separates the shared sets.
    info.passed = passed & own[c];
    info.isolated_pawns = isolated_pawns & own[c];
    info.backward_with_duo = backward_with_duo & own[c];
    info.backward_pawns = backward_pawns & own[c];
    info.far_blocked_pawns = far_blocked_pawns & own[c];
    info.free_path = free_path[c];
    info.centre_holes = centre_holes[c];
  }
  evaluator.pawn_endgame_score = pawn_endgame_score;

  if (KeepsMiddlegameScore(type)) {
    evaluator.pawn_score = MakeScorePair(pawn_score[0], pawn_score[1]);
    for (int c = 0; c < 2; ++c)
      for (int w = 0; w < 3; ++w) {
        evaluator.pawn_wing_pressure[c][w].attack = UnpackPressure(wing_pressure_words[2 * c], w);
        evaluator.pawn_wing_pressure[c][w].defence = UnpackPressure(wing_pressure_words[2 * c + 1], w);
      }
  }
  return true;
}

// The table's probe hands the slot's entry the evaluator to restore into.
bool PAWN_HASH_TABLE::Probe(uint64_t pawn_key, int position_type, Evaluator& evaluator, uint64_t white_pawns,
                            uint64_t black_pawns) const {
  // When no table storage exists, every probe misses and the evaluator recomputes everything.
  if (entries_ == nullptr) {
    evaluator.restored_from_pawn_hash = false;
    return false;
  }
  // IndexOf chooses the slot from both the key and the position type. Restore then checks both for
  // a hit.
  return entries_[IndexOf(pawn_key, position_type)].Restore(pawn_key, position_type, evaluator, white_pawns,
                                                            black_pawns);
}
