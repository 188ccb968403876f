// Where the pawn hash table keeps an entry. Packing and unpacking one reads and
// writes the evaluator's pawn state, so those bodies live with the
// evaluation (eval/pawn_hash_entry.cpp).
#include "core/bitboard_tables.h"
#include "core/hash.h"

// The type, used as a square, picks a key to mix in, so one pawn structure
// kept under several types lands on different entries.
uint64_t PAWN_HASH_TABLE::IndexOf(uint64_t pawn_key, int position_type) const {
  return (pawn_key ^ bitboard_tables.piece_square_keys[position_type & 63][0]) & index_mask;
}

void PAWN_HASH_TABLE::Store(const PAWN_HASH_ENTRY& entry) {
  if (entries_ == nullptr) return;
  entries_[IndexOf(entry.key, entry.position_type)] = entry;
}
