#include "core/hash.h"

#include <bit>
#include <cstring>

#include "core/hash_internal.h"

// Built in this order at start-up, each at its minimum size; the main
// function resizes them before the first search.
TRANSPOSITION_TABLE transposition_table;
PAWN_HASH_TABLE pawn_hash_table;
EVALUATION_HASH_TABLE evaluation_hash_table;

uint64_t ABSTRACT_HASH_TABLE::UnitsForBytes(uint64_t bytes, uint64_t unit_size, uint64_t minimum) {
  const uint64_t wanted = bytes < minimum * unit_size ? minimum : bytes / unit_size;
  return std::bit_floor(wanted);
}

// ---------------------------------------------------------------------------
// Evaluation hash table

EVALUATION_HASH_TABLE::EVALUATION_HASH_TABLE() {
  hash_detail::ReplaceEntries(entries_, index_mask, MINIMUM_ENTRIES);
}

EVALUATION_HASH_TABLE::~EVALUATION_HASH_TABLE() { hash_detail::FreeEntries(entries_); }

bool EVALUATION_HASH_TABLE::Resize(uint64_t bytes) {
  const uint64_t count = UnitsForBytes(bytes, sizeof(EVALUATION_HASH_ENTRY), MINIMUM_ENTRIES);
  return hash_detail::ReplaceEntries(entries_, index_mask, count);
}

void EVALUATION_HASH_TABLE::Clear() {
  if (entries_ != nullptr) std::memset(static_cast<void*>(entries_), 0, SizeInBytes());
}

// A table left without a buffer by a failed start-up allocation has no slots.
uint64_t EVALUATION_HASH_TABLE::NumberOfSlots() const { return entries_ != nullptr ? index_mask + 1 : 0; }

uint64_t EVALUATION_HASH_TABLE::NumberOfFreeSlots() const {
  return hash_detail::CountFree(entries_, NumberOfSlots());
}

int EVALUATION_HASH_TABLE::Probe(uint64_t key, int bound) const {
  if (entries_ == nullptr) return 0;
  const EVALUATION_HASH_ENTRY& entry = entries_[key & index_mask];
  if (entry.key != key) return 0;
  return entry.score < bound ? 1 : 2;
}

void EVALUATION_HASH_TABLE::Store(const EVALUATION_HASH_ENTRY& entry) {
  if (entries_ == nullptr) return;
  entries_[entry.key & index_mask] = entry;
}
