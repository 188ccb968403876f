#include "core/hash.h"

#include <sys/mman.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Built in this order at start-up, each at its minimum size; the main
// function resizes them before the first search.
TRANSPOSITION_TABLE transposition_table;
PAWN_HASH_TABLE pawn_hash_table;
EVALUATION_HASH_TABLE evaluation_hash_table;

namespace {

// Blocks from this size on are laid out in 2 MB pages where the system
// allows it: a table probed at random then costs one TLB entry per 2 MB
// instead of per 4 KB, and a probe seldom waits for a page walk.
constexpr uint64_t HUGE_PAGE_BYTES = uint64_t{2} << 20;
constexpr uint64_t CACHE_LINE_BYTES = 64;
// No request beyond this can be had; it keeps the rounding below from
// overflowing.
constexpr uint64_t LARGEST_BLOCK_BYTES = UINT64_MAX / 2;

uint64_t RoundUp(uint64_t bytes, uint64_t alignment) {
  return (bytes + alignment - 1) / alignment * alignment;
}

// A zeroed block of `bytes`, or null when it cannot be had. Starts on a
// cache line (or a 2 MB page).
void* AllocateZeroedBlock(uint64_t bytes) {
  const bool huge = bytes >= HUGE_PAGE_BYTES;
  const uint64_t alignment = huge ? HUGE_PAGE_BYTES : CACHE_LINE_BYTES;
  // aligned_alloc wants a multiple of the alignment, and answers a size it
  // cannot serve with null rather than an exception.
  const uint64_t rounded = RoundUp(bytes, alignment);
  void* block = std::aligned_alloc(alignment, rounded);
  if (block == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
  if (huge) madvise(block, rounded, MADV_HUGEPAGE);  // advice only: a refusal changes nothing
#endif
  std::memset(block, 0, bytes);
  return block;
}

// Free slots of one unit: an entry, or a bucket of entries.
uint64_t FreeSlotsIn(const TRANSPOSITION_BUCKET& bucket) {
  uint64_t free_slots = 0;
  for (const TRANSPOSITION_ENTRY& entry : bucket.slot) free_slots += entry.key == 0;
  return free_slots;
}
template <typename Entry>
uint64_t FreeSlotsIn(const Entry& entry) {
  return entry.key == 0;
}

}  // namespace

uint64_t ABSTRACT_HASH_TABLE::UnitsForBytes(uint64_t bytes, uint64_t unit_size, uint64_t minimum) {
  const uint64_t wanted = bytes < minimum * unit_size ? minimum : bytes / unit_size;
  return std::bit_floor(wanted);
}

// ---------------------------------------------------------------------------
// Storage of all three tables

template <typename Unit, typename Entry, uint64_t MINIMUM_UNITS>
HASH_TABLE_STORAGE<Unit, Entry, MINIMUM_UNITS>::HASH_TABLE_STORAGE() {
  ReplaceBlock(MINIMUM_UNITS);
}

template <typename Unit, typename Entry, uint64_t MINIMUM_UNITS>
HASH_TABLE_STORAGE<Unit, Entry, MINIMUM_UNITS>::~HASH_TABLE_STORAGE() {
  std::free(static_cast<void*>(entries_));
}

template <typename Unit, typename Entry, uint64_t MINIMUM_UNITS>
bool HASH_TABLE_STORAGE<Unit, Entry, MINIMUM_UNITS>::Resize(uint64_t bytes) {
  return ReplaceBlock(UnitsForBytes(bytes, sizeof(Unit), MINIMUM_UNITS));
}

// The new block is zeroed and in place before the old one goes, so a
// resized table starts empty without a second pass; on failure the table
// keeps its old block and mask.
template <typename Unit, typename Entry, uint64_t MINIMUM_UNITS>
bool HASH_TABLE_STORAGE<Unit, Entry, MINIMUM_UNITS>::ReplaceBlock(uint64_t count) {
  if (count > LARGEST_BLOCK_BYTES / sizeof(Unit)) return false;
  void* block = AllocateZeroedBlock(count * sizeof(Unit));
  if (block == nullptr) return false;
  std::free(static_cast<void*>(entries_));
  entries_ = static_cast<Unit*>(block);
  index_mask = count - 1;
  return true;
}

template <typename Unit, typename Entry, uint64_t MINIMUM_UNITS>
void HASH_TABLE_STORAGE<Unit, Entry, MINIMUM_UNITS>::Clear() {
  if (entries_ != nullptr) std::memset(static_cast<void*>(entries_), 0, (index_mask + 1) * sizeof(Unit));
}

template <typename Unit, typename Entry, uint64_t MINIMUM_UNITS>
uint64_t HASH_TABLE_STORAGE<Unit, Entry, MINIMUM_UNITS>::NumberOfFreeSlots() const {
  if (entries_ == nullptr) return 0;
  uint64_t free_slots = 0;
  for (uint64_t i = 0; i <= index_mask; ++i) free_slots += FreeSlotsIn(entries_[i]);
  return free_slots;
}

template class HASH_TABLE_STORAGE<TRANSPOSITION_BUCKET, TRANSPOSITION_ENTRY, 256>;
template class HASH_TABLE_STORAGE<PAWN_HASH_ENTRY, PAWN_HASH_ENTRY, 64>;
template class HASH_TABLE_STORAGE<EVALUATION_HASH_ENTRY, EVALUATION_HASH_ENTRY, 32>;

// ---------------------------------------------------------------------------
// Evaluation hash table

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
