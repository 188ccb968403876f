// The pawn hash table's storage. Packing and unpacking an entry reads and
// writes the evaluator's pawn state, so those bodies live with the
// evaluation (eval/pawn_hash_entry.cpp).
#include <cstring>

#include "core/bitboard_tables.h"
#include "core/hash.h"
#include "core/hash_internal.h"

// ---------------------------------------------------------------------------
// Table

PAWN_HASH_TABLE::PAWN_HASH_TABLE() { hash_detail::ReplaceEntries(entries_, index_mask, MINIMUM_ENTRIES); }

PAWN_HASH_TABLE::~PAWN_HASH_TABLE() { hash_detail::FreeEntries(entries_); }

bool PAWN_HASH_TABLE::Resize(uint64_t bytes) {
  const uint64_t count = UnitsForBytes(bytes, sizeof(PAWN_HASH_ENTRY), MINIMUM_ENTRIES);
  return hash_detail::ReplaceEntries(entries_, index_mask, count);
}

void PAWN_HASH_TABLE::Clear() {
  if (entries_ != nullptr) std::memset(static_cast<void*>(entries_), 0, SizeInBytes());
}

uint64_t PAWN_HASH_TABLE::NumberOfSlots() const { return entries_ != nullptr ? index_mask + 1 : 0; }

uint64_t PAWN_HASH_TABLE::NumberOfFreeSlots() const {
  return hash_detail::CountFree(entries_, NumberOfSlots());
}

// The type, used as a square, picks a key to mix in, so one pawn structure
// kept under several types lands on different entries.
uint64_t PAWN_HASH_TABLE::IndexOf(uint64_t pawn_key, int position_type) const {
  return (pawn_key ^ bitboard_tables.piece_square_keys[position_type & 63][0]) & index_mask;
}

void PAWN_HASH_TABLE::Store(const PAWN_HASH_ENTRY& entry) {
  if (entries_ == nullptr) return;
  entries_[IndexOf(entry.key, entry.position_type)] = entry;
}
