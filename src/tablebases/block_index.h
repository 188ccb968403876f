// The header of a block-compressed table file, read once when the file is
// registered: the stored size of every block, the last block's length, the
// 24 match distances and the Huffman code all blocks share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tablebases/block_decoder.h"

namespace NalimovTablebases {

constexpr int HEADER_FIXED_SIZE = 80;
constexpr int BANNER_SIZE = 64;
constexpr uint32_t HEADER_FORMAT_TAG = 0x004001F5;
constexpr int BLOCK_BITS = 13;
// Blocks per anchor of the offset index.
constexpr int BLOCKS_PER_ANCHOR = 16;

// The banner our compressed files start with; files carrying another one are
// still read (their header length and check value guard against damage).
extern const char COMPRESSED_FILE_BANNER[BANNER_SIZE + 1];

struct BlockIndex {
  int16_t decode_table[MAIN_TABLE_SIZE];
  int32_t distances[MATCH_DISTANCES];
  int block_bits;
  int block_size;
  uint32_t block_count;
  int last_block_length;
  // The offset of blocks 0, 16, 32, ..., then the end of the data.
  std::vector<uint64_t> anchors;
  // Per block 0..n: the distance from the nearer anchor (the group's own for
  // the first eight blocks of a group, the next group's for the others).
  std::vector<uint32_t> anchor_distances;

  uint64_t BlockOffset(uint32_t block) const {
    const uint32_t group = block / BLOCKS_PER_ANCHOR;
    return (block & 8) == 0 ? anchors[group] + anchor_distances[block]
                            : anchors[group + 1] - anchor_distances[block];
  }
  int DecompressedLength(uint32_t block) const {
    return block + 1 == block_count ? last_block_length : block_size;
  }
  uint64_t DecompressedTotal() const {
    return uint64_t(block_count - 1) * uint64_t(block_size) + uint64_t(last_block_length);
  }
};

struct BlockIndexResult {
  std::unique_ptr<BlockIndex> index;  // none when the header was refused
  std::string failure;                // the report line, without its line end
};

// Reads and checks the header of the open file (positioned at its start) of
// `file_size` bytes.
BlockIndexResult ReadBlockIndex(std::FILE* file, const std::string& path, uint64_t file_size);

}  // namespace NalimovTablebases
