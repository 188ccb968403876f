/*
 * Serves single table entries through a least-recently-used cache of chunk buckets whose headers
 * and buffers live in a caller-provided array. A free bucket sits only on the free list, linked
 * through older; a bucket in use sits on the global recency list and on a hash chain, keyed by
 * chunk number, in its table file's state. ProbeTableEntry looks the chunk up in that chain and
 * moves a hit to the front of both lists. On a miss it takes a free bucket or the oldest one and
 * fills it from the file, plain or block-compressed. SetChunkCacheArray leaves the free list
 * empty, so ClearChunkCache must run before the first probe.
 */
#include "tablebases/chunk_cache.h"

#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "tablebases/table_registry.h"
#include "util/atomic_file.h"

namespace NalimovTablebases {

namespace {

// The state shared by every function here; there is a single instance for the process.
struct ChunkCache {
  uint8_t* array = nullptr;
  uint32_t bucket_count = 0;
  // The two ends of the recency list; eviction takes oldest.
  ChunkBucket* oldest = nullptr;
  ChunkBucket* newest = nullptr;
  ChunkBucket* free_list = nullptr;
  uint64_t chunk_reads = 0;
};

ChunkCache cache;

constexpr int KPPKP_CLASS = 36;
// Entries of kppkp with Black to move whose stored values are known to be wrong.
constexpr uint64_t KPPKP_DAMAGED_ENTRIES[] = {56802428, 56811076, 56849992, 56858640,
                                              59592489, 67775659, 71071628};

// Only this class with table side 1 is matched, so every other table costs a single comparison.
bool IsDamagedEntry(int class_number, int table_side, uint64_t entry_index) {
  if (class_number != KPPKP_CLASS || table_side != 1) return false;
  for (uint64_t damaged : KPPKP_DAMAGED_ENTRIES)
    if (damaged == entry_index) return true;
  return false;
}

// Updates oldest or newest when the bucket is at either end, then clears its links so it can be
// relinked.
void UnlinkFromRecency(ChunkBucket* bucket) {
  if (bucket->older != nullptr)
    bucket->older->newer = bucket->newer;
  else
    cache.oldest = bucket->newer;
  if (bucket->newer != nullptr)
    bucket->newer->older = bucket->older;
  else
    cache.newest = bucket->older;
  bucket->older = bucket->newer = nullptr;
}

// Appends at the newest end; the bucket must already be unlinked from recency.
void MakeNewest(ChunkBucket* bucket) {
  bucket->newer = nullptr;
  bucket->older = cache.newest;
  if (cache.newest != nullptr)
    cache.newest->newer = bucket;
  else
    cache.oldest = bucket;
  cache.newest = bucket;
}

// Chains are keyed by chunk modulo CHUNK_CHAINS. The head changes only when this bucket is the
// head, so a bucket that is not on the chain leaves the head alone.
void UnlinkFromChain(ChunkBucket* bucket, ChunkBucket** chains) {
  ChunkBucket*& head = chains[bucket->chunk % CHUNK_CHAINS];
  if (bucket->chain_previous != nullptr)
    bucket->chain_previous->chain_next = bucket->chain_next;
  else if (head == bucket)
    head = bucket->chain_next;
  if (bucket->chain_next != nullptr) bucket->chain_next->chain_previous = bucket->chain_previous;
  bucket->chain_next = bucket->chain_previous = nullptr;
}

// Inserting at the head keeps recently used chunks first in their chain.
void PushChainFront(ChunkBucket* bucket, ChunkBucket** chains) {
  ChunkBucket*& head = chains[bucket->chunk % CHUNK_CHAINS];
  bucket->chain_previous = nullptr;
  bucket->chain_next = head;
  if (head != nullptr) head->chain_previous = bucket;
  head = bucket;
}

// A free bucket, or the least recently used one taken out of its lists.
ChunkBucket* TakeBucket() {
  if (cache.free_list != nullptr) {
    ChunkBucket* bucket = cache.free_list;
    // Free buckets are linked through older and are not on the recency list.
    cache.free_list = bucket->older;
    bucket->older = nullptr;
    return bucket;
  }
  // With no free bucket left, the oldest in-use bucket is evicted. This needs a non-empty recency
  // list, which holds once ClearChunkCache has laid out at least one bucket.
  ChunkBucket* bucket = cache.oldest;
  UnlinkFromRecency(bucket);
  TableFileState& owner = table_files[bucket->class_number][bucket->side];
  // When the owner has no chains, the bucket is only unlinked from recency.
  if (owner.chains) UnlinkFromChain(bucket, owner.chains.get());
  return bucket;
}

// Files are opened on the first chunk read and stay open until CloseTableFiles.
bool OpenTableFile(TableFileState& state) {
  if (state.file != nullptr) return true;
  if (!state.IsRegistered()) return false;
  // Only a regular file: something else put under the table's name since it
  // was registered (a FIFO would block) makes the table unreadable.
  state.file = OrvexUtils::OpenRegularCFile(state.file_name);
  if (state.file == nullptr) {
    // Perhaps out of file handles: close the others and try once more.
    CloseTableFiles();
    state.file = OrvexUtils::OpenRegularCFile(state.file_name);
  }
  return state.file != nullptr;
}

// Uses fseeko with off_t so offsets past 2 GiB work where off_t is 64 bits; a short read counts as
// failure.
bool ReadExactly(std::FILE* file, uint64_t offset, uint8_t* target, size_t size) {
  if (fseeko(file, off_t(offset), SEEK_SET) != 0) return false;
  return std::fread(target, 1, size, file) == size;
}

bool FillFromCompressedFile(TableFileState& state, uint32_t chunk, uint8_t* buffer) {
  const BlockIndex& index = *state.block_index;
  // Refuses to work if the decode buffer is too small for a stored block, or if the chunk lies
  // past the last block.
  if (decode_buffer.size() < size_t(DECODE_BUFFER_SIZE) || chunk >= index.block_count) return false;
  const int length = index.DecompressedLength(chunk);
  const uint64_t offset = index.BlockOffset(chunk);
  // The stored size is the gap to the next block's offset, which the index also holds for the last
  // block.
  const uint64_t stored = index.BlockOffset(chunk + 1) - offset;
  if (stored > uint64_t(BLOCK_SIZE)) return false;
  if (!ReadExactly(state.file, offset, decode_buffer.data(), size_t(stored))) return false;
  // A block stored at its full decompressed length is raw and is copied as is; any shorter one is
  // decoded. For example, 8,192 stored bytes for an 8,192-byte chunk are copied directly.
  if (stored == uint64_t(length)) {
    std::memcpy(buffer, decode_buffer.data(), size_t(stored));
    return true;
  }
  return DecodeBlock(decode_buffer.data(), size_t(stored), length, index.decode_table, index.distances,
                     buffer);
}

// Only the last chunk of a plain file is short; any other short read fails.
bool FillFromPlainFile(TableFileState& state, uint64_t entry_count, uint32_t chunk, uint8_t* buffer) {
  // Plain files hold one byte per entry. With entry_count 20,000, chunk 2 starts at 16,384 and is
  // 3,616 bytes long.
  const uint64_t start = uint64_t(chunk) * CHUNK_SIZE;
  if (start >= entry_count) return false;
  const uint64_t size = entry_count - start < uint64_t(CHUNK_SIZE) ? entry_count - start : CHUNK_SIZE;
  return ReadExactly(state.file, start, buffer, size_t(size));
}

bool FillBucket(int class_number, int table_side, uint32_t chunk, uint8_t* buffer) {
  TableFileState& state = table_files[class_number][table_side];
  if (!OpenTableFile(state)) return false;
  // Counts every attempted read, including ones that then fail.
  ++cache.chunk_reads;
  if (state.block_index) return FillFromCompressedFile(state, chunk, buffer);
  return FillFromPlainFile(state, TABLEBASE_DESCRIPTORS[class_number].entry_count[table_side], chunk, buffer);
}

// A stored 5 gives 32,645 (a win), -3 gives -32,643 (a loss) and 0 a draw.
int TableValue(int8_t stored) {
  if (stored > 0) return TABLE_VALUE_OFFSET + stored;
  if (stored < 0) return stored - TABLE_VALUE_OFFSET;
  return 0;
}

}  // namespace

void SetChunkCacheArray(uint8_t* array, uint32_t bucket_count) {
  cache.array = array;
  // A null array forces zero buckets whatever count is passed. The lists are emptied, but no
  // bucket exists until ClearChunkCache lays them out.
  cache.bucket_count = array == nullptr ? 0 : bucket_count;
  cache.oldest = cache.newest = cache.free_list = nullptr;
}

uint32_t ChunkCacheBucketCount() { return cache.bucket_count; }

uint64_t ChunkReadCount() { return cache.chunk_reads; }

void ClearChunkCache() {
  if (cache.bucket_count == 0) return;
  // Closes the files as well, so the next read reopens them.
  CloseTableFiles();
  // The array holds bucket_count headers of 56 bytes, then the buffers; with 100 buckets the first
  // buffer starts at byte 5,600.
  ChunkBucket* headers = reinterpret_cast<ChunkBucket*>(cache.array);
  uint8_t* buffers = cache.array + size_t(cache.bucket_count) * BUCKET_HEADER_SIZE;
  for (uint32_t i = 0; i < cache.bucket_count; ++i) {
    // Placement new value-initialises each header (null links, zero fields) before its buffer
    // pointer is set.
    ChunkBucket* bucket = new (&headers[i]) ChunkBucket{};
    bucket->buffer = buffers + size_t(i) * BUCKET_BUFFER_SIZE;
    // Threads all buckets into the free list in array order.
    bucket->older = i + 1 < cache.bucket_count ? &headers[i + 1] : nullptr;
  }
  // Every chain head is reset, since no bucket holds data any more.
  for (auto& sides : table_files)
    for (TableFileState& state : sides)
      if (state.chains)
        for (int c = 0; c < CHUNK_CHAINS; ++c) state.chains[c] = nullptr;
  cache.oldest = cache.newest = nullptr;
  cache.free_list = &headers[0];
}

int ProbeTableEntry(int class_number, int side, uint64_t entry_index) {
  const int table_side = TableSide(class_number, side);
  TableFileState& state = table_files[class_number][table_side];
  if (cache.bucket_count == 0 || !state.chains) return TABLE_VALUE_UNREADABLE;
  // Known damaged entries get a fixed answer without any read.
  if (IsDamagedEntry(class_number, table_side, entry_index)) return TABLE_VALUE_DAMAGED;
  if (entry_index >= TABLEBASE_DESCRIPTORS[class_number].entry_count[table_side])
    return TABLE_VALUE_UNREADABLE;

  // Entry 100,000, for example, lies in chunk 12 at offset 1,696.
  const uint32_t chunk = uint32_t(entry_index / CHUNK_SIZE);
  const int offset = int(entry_index % CHUNK_SIZE);
  ChunkBucket** chains = state.chains.get();
  ChunkBucket* bucket = chains[chunk % CHUNK_CHAINS];
  while (bucket != nullptr && uint32_t(bucket->chunk) != chunk) bucket = bucket->chain_next;

  if (bucket != nullptr) {
    // A hit moves to the newest end and to the front of its chain, each only when it is not there
    // already.
    if (bucket != cache.newest) {
      UnlinkFromRecency(bucket);
      MakeNewest(bucket);
    }
    if (bucket != chains[chunk % CHUNK_CHAINS]) {
      UnlinkFromChain(bucket, chains);
      PushChainFront(bucket, chains);
    }
  } else {
    // On a miss the bucket is claimed and tagged before the fill. A failed fill puts it back on
    // the free list, unlinked from both lists, and unregisters the table.
    bucket = TakeBucket();
    bucket->class_number = class_number;
    bucket->side = table_side;
    bucket->chunk = int32_t(chunk);
    if (!FillBucket(class_number, table_side, chunk, bucket->buffer)) {
      bucket->older = cache.free_list;
      cache.free_list = bucket;
      UnregisterTable(class_number, table_side);
      return TABLE_VALUE_UNREADABLE;
    }
    // The bucket is linked only after a successful fill, so neither list holds a bucket whose fill
    // failed.
    MakeNewest(bucket);
    PushChainFront(bucket, chains);
  }
  // The byte is read as signed, so 0x80 to 0xFF become losses.
  return TableValue(int8_t(bucket->buffer[offset]));
}

}  // namespace NalimovTablebases
