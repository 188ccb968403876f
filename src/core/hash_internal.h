// Buffer helpers shared by the three hash tables' sources.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

namespace hash_detail {

// Zeroed block of `count` entries, or null when the byte count overflows or
// the memory cannot be had.
template <typename Entry>
Entry* AllocateEntries(uint64_t count) {
  if (count == 0 || count > UINT64_MAX / sizeof(Entry)) return nullptr;
  // Raw storage: entries are plain records, and a size the allocator cannot
  // serve must come back as null rather than as an exception.
  void* block = ::operator new[](count * sizeof(Entry), std::nothrow);
  if (block != nullptr) std::memset(block, 0, count * sizeof(Entry));
  return static_cast<Entry*>(block);
}

template <typename Entry>
void FreeEntries(Entry* entries) {
  ::operator delete[](static_cast<void*>(entries));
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
