/*
 * Parses and checks a table file's header into a BlockIndex. The fixed 80-byte part is read first
 * to get the sizes; then the whole header is read and its trailing CRC is checked before any
 * further field is trusted. A bit-packed field stream after the per-block pairs gives each block's
 * stored size, the last block's length and the match distances, followed by the code lengths of
 * the shared Huffman table. Stored sizes are summed into absolute offsets, checked against the
 * file size and kept as anchors plus 32-bit distances. Every failure returns a null index with a
 * report line rather than throwing.
 */
#include "tablebases/block_index.h"

#include <cstring>
#include <new>

#include "util/output_log.h"

namespace NalimovTablebases {

const char COMPRESSED_FILE_BANNER[BANNER_SIZE + 1] =
    "Orvex block-compressed endgame table 1.0, blocks of 8192 bytes.\n";
static_assert(sizeof(COMPRESSED_FILE_BANNER) == BANNER_SIZE + 1);

namespace {

// Assembles four bytes most significant first: 00 00 01 F5 gives 501.
uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Every refusal carries a null index; the path and the reason form the report line.
BlockIndexResult Refuse(const std::string& path, const char* reason) {
  return {nullptr, "*** Unable to read " + path + " - " + reason};
}

// Block offsets from the stored sizes, kept as anchors and distances.
void LayOutBlocks(BlockIndex& index, const std::vector<uint64_t>& offsets) {
  // Expects n + 1 offsets: the block starts, then the end of the data. With n = 20 the anchors are
  // offsets[0], offsets[16] and offsets[20], so group 1 still has an anchor after it.
  const uint32_t n = index.block_count;
  index.anchors.clear();
  for (uint32_t block = 0; block < n; block += BLOCKS_PER_ANCHOR) index.anchors.push_back(offsets[block]);
  index.anchors.push_back(offsets[n]);
  index.anchor_distances.assign(size_t(n) + 1, 0);
  for (uint32_t block = 0; block <= n; ++block) {
    const uint32_t group = block / BLOCKS_PER_ANCHOR;
    // A block is at most 8 blocks from its anchor, and the caller has already checked each block
    // against BLOCK_SIZE, so 8 × 8192 = 65,536 bytes fits the 32-bit distance.
    index.anchor_distances[block] = (block & 8) == 0 ? uint32_t(offsets[block] - index.anchors[group])
                                                     : uint32_t(index.anchors[group + 1] - offsets[block]);
  }
}

}  // namespace

// The freads assume the file is positioned at its start; the banner is compared against the first
// 64 bytes of the fixed part.
BlockIndexResult ReadBlockIndex(std::FILE* file, const std::string& path, uint64_t file_size) {
  uint8_t fixed[HEADER_FIXED_SIZE];
  if (std::fread(fixed, 1, HEADER_FIXED_SIZE, file) != size_t(HEADER_FIXED_SIZE))
    return Refuse(path, "read error");
  // A banner mismatch is only logged; the CRC below decides whether the header is accepted.
  if (std::memcmp(fixed, COMPRESSED_FILE_BANNER, BANNER_SIZE) != 0)
    LogOnly("Tablebase file " + path + " carries an unknown banner; its header check decides");

  const uint64_t header_size = BigEndian32(fixed + 64);
  const int block_bits = fixed[70];
  const uint64_t block_count = BigEndian32(fixed + 72);
  // Block widths above 16 are refused before any shift by them. A valid but unsupported width is
  // refused later, with its own message.
  if (block_bits > 16 || header_size < 84) return Refuse(path, "file broken");
  if (fixed[71] != MATCH_DISTANCES) return Refuse(path, "file broken");
  if (BigEndian32(fixed + 76) != HEADER_FORMAT_TAG) return Refuse(path, "file broken");
  // The header lies inside the file and holds the n block check value pairs.
  if (header_size > file_size || block_count < 1 || block_count > (header_size - 84) / 8)
    return Refuse(path, "file broken");

  std::vector<uint8_t> header;
  // The whole header is held in memory so the CRC covers it before parsing; a huge header_size
  // from a damaged file ends as a refusal, not an exception.
  try {
    header.resize(header_size);
  } catch (const std::bad_alloc&) {
    return Refuse(path, "out of memory");
  }
  std::memcpy(header.data(), fixed, HEADER_FIXED_SIZE);
  const size_t rest = size_t(header_size - HEADER_FIXED_SIZE);
  if (std::fread(header.data() + HEADER_FIXED_SIZE, 1, rest, file) != rest) return Refuse(path, "read error");
  // The last four bytes hold the big-endian CRC of everything before them, the fixed part
  // included.
  const uint64_t checked = header_size - 4;
  if (ComputeCrc32(header.data(), checked) != BigEndian32(header.data() + checked))
    return Refuse(path, "file broken");

  // The field stream: n stored sizes, the last block's length, 24 distances.
  const uint64_t fields_start = HEADER_FIXED_SIZE + 8 * block_count;
  // The n + 25 fields are each block_bits wide, rounded up to whole bytes: with n = 100 and 13
  // bits, 125 × 13 = 1,625 bits take 204 bytes.
  const uint64_t code_start = fields_start + ((block_count + 25) * uint64_t(block_bits) + 7) / 8;
  if (code_start > checked) return Refuse(path, "file broken");
  std::unique_ptr<BlockIndex> index;
  std::vector<uint64_t> offsets;
  try {
    index = std::make_unique<BlockIndex>();
    offsets.resize(size_t(block_count) + 1);
  } catch (const std::bad_alloc&) {
    return Refuse(path, "out of memory");
  }
  // A stored size of 0 stands for a full block of 2^block_bits bytes, and so does a last length of
  // 0.
  const uint64_t full_block = uint64_t{1} << block_bits;
  // The reader is bounded to the field stream, so a short stream shows up as Overrun instead of
  // spilling into the code lengths.
  BitReader fields(header.data() + fields_start, size_t(code_start - fields_start));
  // Block 0 starts right after the header; offsets[n] ends up as the end of the data.
  offsets[0] = header_size;
  for (uint64_t block = 0; block < block_count; ++block) {
    const uint64_t stored = fields.Read(block_bits);
    offsets[block + 1] = offsets[block] + (stored == 0 ? full_block : stored);
  }
  const uint64_t last_length = fields.Read(block_bits);
  for (int d = 0; d < MATCH_DISTANCES; ++d) index->distances[d] = int32_t(fields.Read(block_bits));
  // One check after all the reads is enough, since bits past the end read as zero and only mark
  // the overrun.
  if (fields.Overrun()) return Refuse(path, "file broken");

  uint8_t lengths[MAIN_ALPHABET];
  // The code-length reader ends where the CRC begins.
  BitReader code(header.data() + code_start, size_t(checked - code_start));
  if (ReadCodeLengths(code, lengths, MAIN_ALPHABET) != 0) return Refuse(path, "file broken");
  if (BuildDecodeTable(index->decode_table, lengths, MAIN_ALPHABET, MAIN_FAST_BITS) != 0)
    return Refuse(path, "file broken");

  // Placed after the code table, so a header that fails the earlier checks reports as broken
  // rather than as unsupported.
  if (block_bits != BLOCK_BITS)
    return {nullptr, "*** " + path + ": Unsupported block size " + std::to_string(full_block)};
  // Every block must end inside the file; a stored block is never longer
  // than a block.
  if (offsets[block_count] > file_size) return Refuse(path, "file broken");
  // Each stored block must be at most BLOCK_SIZE bytes, which also keeps the anchor distances
  // within 32 bits.
  for (uint64_t block = 0; block < block_count; ++block)
    if (offsets[block + 1] - offsets[block] > uint64_t(BLOCK_SIZE)) return Refuse(path, "file broken");

  index->block_bits = block_bits;
  index->block_size = int(full_block);
  index->block_count = uint32_t(block_count);
  index->last_block_length = int(last_length == 0 ? full_block : last_length);
  // Runs only after these checks, so the offsets ascend and lie inside the file.
  LayOutBlocks(*index, offsets);
  return {std::move(index), std::string()};
}

}  // namespace NalimovTablebases
