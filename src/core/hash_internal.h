// Buffer helpers shared by the three hash tables' sources.
#pragma once

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace hash_detail {

// Blocks from this size on are laid out in 2 MB pages where the system
// allows it: a table probed at random then costs one TLB entry per 2 MB
// instead of per 4 KB, and a probe seldom waits for a page walk.
constexpr uint64_t HUGE_PAGE_BYTES = uint64_t{2} << 20;
constexpr uint64_t CACHE_LINE_BYTES = 64;

// Zeroed block of `count` entries, or null when the byte count overflows or
// the memory cannot be had. Starts on a cache line (or a 2 MB page).
template <typename Entry>
Entry* AllocateEntries(uint64_t count) {
  if (count == 0 || count > (UINT64_MAX - HUGE_PAGE_BYTES) / sizeof(Entry)) return nullptr;
  const uint64_t bytes = count * sizeof(Entry);
  const bool huge = bytes >= HUGE_PAGE_BYTES;
  const uint64_t alignment = huge ? HUGE_PAGE_BYTES : CACHE_LINE_BYTES;
  // aligned_alloc wants a multiple of the alignment, and answers a size it
  // cannot serve with null rather than an exception.
  const uint64_t rounded = (bytes + alignment - 1) / alignment * alignment;
  void* block = std::aligned_alloc(alignment, rounded);
  if (block == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
  if (huge) madvise(block, rounded, MADV_HUGEPAGE);  // advice only: a refusal changes nothing
#endif
  std::memset(block, 0, bytes);
  return static_cast<Entry*>(block);
}

template <typename Entry>
void FreeEntries(Entry* entries) {
  std::free(static_cast<void*>(entries));
}

// Puts a fresh zeroed block of `count` units in place of the old one, so a
// resized table starts empty without a second pass; on failure the table
// keeps its old block and mask.
template <typename Entry>
bool ReplaceEntries(Entry*& entries, uint64_t& index_mask, uint64_t count) {
  Entry* block = AllocateEntries<Entry>(count);
  if (block == nullptr) return false;
  FreeEntries(entries);
  entries = block;
  index_mask = count - 1;
  return true;
}

template <typename Entry>
uint64_t CountFree(const Entry* entries, uint64_t count) {
  uint64_t free_slots = 0;
  for (uint64_t i = 0; i < count; ++i) free_slots += entries[i].key == 0;
  return free_slots;
}

}  // namespace hash_detail
