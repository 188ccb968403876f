#include "core/hash.h"

#include <sys/mman.h>
#include <unistd.h>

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

// `bytes` (whole pages) of fresh pages starting on a 2 MB boundary, or null.
// The mapping takes 2 MB more for a moment, then gives back what lies
// outside the block, so the block costs no address space beyond its size
// (aligned_alloc keeps the 2 MB of slack mapped).
void* MapHugePageBlock(uint64_t bytes) {
  const uint64_t reach = bytes + HUGE_PAGE_BYTES;
  void* mapped = mmap(nullptr, reach, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  char* const first = static_cast<char*>(mapped);
  char* const block = first + (RoundUp(reinterpret_cast<uintptr_t>(first), HUGE_PAGE_BYTES) -
                               reinterpret_cast<uintptr_t>(first));
  if (block > first) munmap(first, static_cast<std::size_t>(block - first));
  char* const end = block + bytes;
  if (end < first + reach) munmap(end, static_cast<std::size_t>(first + reach - end));
#ifdef MADV_HUGEPAGE
  madvise(block, bytes, MADV_HUGEPAGE);  // advice only: a refusal changes nothing
#endif
  return block;
}

// A zeroed block of `bytes`, or null when it cannot be had. It starts on a
// 2 MB page (from 2 MB on) or a cache line when the address space allows;
// under a tight limit (ulimit -v) the alignment can be what does not fit, so
// a plain block of the exact size is taken then: a table never gets less
// than the unaligned size would give it. mapped_bytes is the size of a block
// with pages of its own, 0 for a block from the heap.
void* AllocateZeroedBlock(uint64_t bytes, uint64_t& mapped_bytes) {
  mapped_bytes = 0;
  void* block = nullptr;
  if (bytes >= HUGE_PAGE_BYTES) {
    // Not rounded up to a huge page: the block takes no more address space
    // than the plain one, so it cannot crowd out a table allocated later.
    const uint64_t rounded = RoundUp(bytes, static_cast<uint64_t>(sysconf(_SC_PAGESIZE)));
    block = MapHugePageBlock(rounded);
    if (block != nullptr) {
      mapped_bytes = rounded;
      return block;  // fresh anonymous pages read as zeros
    }
  } else {
    // aligned_alloc wants a multiple of the alignment, and answers a size it
    // cannot serve with null rather than an exception.
    block = std::aligned_alloc(CACHE_LINE_BYTES, RoundUp(bytes, CACHE_LINE_BYTES));
  }
  if (block == nullptr) block = std::malloc(bytes);
  if (block == nullptr) return nullptr;
  std::memset(block, 0, bytes);
  return block;
}

void FreeBlock(void* block, uint64_t mapped_bytes) {
  if (mapped_bytes != 0)
    munmap(block, mapped_bytes);
  else
    std::free(block);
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
  if (entries_ != nullptr) FreeBlock(entries_, mapped_bytes_);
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
  uint64_t mapped_bytes;
  void* block = AllocateZeroedBlock(count * sizeof(Unit), mapped_bytes);
  if (block == nullptr) return false;
  if (entries_ != nullptr) FreeBlock(entries_, mapped_bytes_);
  entries_ = static_cast<Unit*>(block);
  mapped_bytes_ = mapped_bytes;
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
