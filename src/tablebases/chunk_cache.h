// The chunk cache: table entries are read in chunks of 8,192 bytes (one block
// of a compressed file) into buckets carved from one array, reused in
// least-recently-used order. Reading allocates nothing.
#pragma once

#include <cstdint>

namespace NalimovTablebases {

constexpr int CHUNK_SIZE = 8192;
constexpr int BUCKET_HEADER_SIZE = 56;
// Room past the chunk so that a decoder may copy in whole groups of bytes.
constexpr int BUCKET_BUFFER_SIZE = 8228;
constexpr int BUCKET_SIZE = BUCKET_HEADER_SIZE + BUCKET_BUFFER_SIZE;
// Table values: a stored byte b reads as TABLE_VALUE_OFFSET + b for a win
// (b > 0) and b - TABLE_VALUE_OFFSET for a loss (b < 0), so wins count their
// moves down from TABLE_MATE_VALUE and losses up from its negation.
constexpr int TABLE_VALUE_OFFSET = 32640;
constexpr int TABLE_MATE_VALUE = TABLE_VALUE_OFFSET + 127;
// The answer of ProbeTableEntry when the entry cannot be read: the value a
// stored 127 would give, which no win needs.
constexpr int TABLE_VALUE_UNREADABLE = TABLE_MATE_VALUE;
// The fixed answer for the known damaged entries: a distant loss.
constexpr int TABLE_VALUE_DAMAGED = -32639;

struct ChunkBucket {
  int32_t class_number;
  int32_t side;
  int32_t chunk;
  ChunkBucket* older;  // in a free bucket: the next free one
  ChunkBucket* newer;
  ChunkBucket* chain_next;
  ChunkBucket* chain_previous;
  uint8_t* buffer;
};
static_assert(sizeof(ChunkBucket) == BUCKET_HEADER_SIZE, "bucket headers are laid out in the cache array");

// Hands the cache an array of `bucket_count` buckets (headers first, then
// buffers); the caller owns the array. 0 buckets: no cache.
void SetChunkCacheArray(uint8_t* array, uint32_t bucket_count);
uint32_t ChunkCacheBucketCount();

// Closes the table files and lays the buckets out empty.
void ClearChunkCache();

// The table value of an entry: 0 draw, 32,641..32,767 a win for the side to
// move, -32,768..-32,641 a loss, -32,639 for the known damaged entries, and
// TABLE_VALUE_UNREADABLE when it cannot be read (which also unregisters the
// table when its file failed).
int ProbeTableEntry(int class_number, int side, uint64_t entry_index);

// How many chunks have been read from files since the start of the process.
uint64_t ChunkReadCount();

}  // namespace NalimovTablebases
