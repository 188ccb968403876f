// Headers of compressed table files: layout, block offsets, refusals of
// damaged headers, and fuzzed files that must be refused or read safely.
#include "tablebases/block_index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "table_writer.h"
#include "tablebase_test_util.h"

using namespace NalimovTablebases;

namespace {

// Table data that compresses: runs, a repeating pattern and some noise.
std::vector<int8_t> SampleData(size_t size, unsigned seed) {
  // A fixed seed per call makes the data reproducible, and each 3000-byte stretch takes one of
  // three kinds in turn: zeros, a pattern of period 7, then mostly 3 with roughly one byte in five
  // drawn at random.
  std::mt19937 random(seed);
  std::vector<int8_t> data(size);
  for (size_t i = 0; i < size; ++i) {
    // For example i = 3500 gives part (3500 / 3000) % 3 = 1 and value (3500 % 7) * 11 = 0, while i
    // = 6100 gives part 2.
    const size_t part = (i / 3000) % 3;
    // In the noisy part a byte costs one draw when it becomes 3 and two when it becomes random, so
    // the sequence depends on every earlier byte; the random value is truncated to int8_t.
    data[i] = part == 0   ? int8_t(0)
              : part == 1 ? int8_t((i % 7) * 11)
                          : int8_t(random() % 5 == 0 ? random() : 3);
  }
  return data;
}

// Reads a header from bytes through a temporary file.
BlockIndexResult ReadHeader(const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::tmpfile();
  // An empty input writes nothing, leaving a zero-length file for the reader.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  // Rewinding puts the stream back at the first written byte before ReadBlockIndex is handed it.
  std::rewind(file);
  // The name appears in every failure message, which the refusal test compares against "test.emd".
  BlockIndexResult result = ReadBlockIndex(file, "test.emd", bytes.size());
  // The result is returned after the stream is closed, and std::tmpfile removes its file on close.
  std::fclose(file);
  return result;
}

// Bytes 64 to 67 hold a big-endian 32-bit header length, which the tests also expect as the offset
// of block 0; the vector needs at least 68 bytes.
uint32_t HeaderSize(const std::vector<uint8_t>& f) {
  return (uint32_t(f[64]) << 24) | (uint32_t(f[65]) << 16) | (uint32_t(f[66]) << 8) | f[67];
}

// Decodes every block of an accepted file; false when any block fails.
bool DecodeAll(const std::vector<uint8_t>& file, const BlockIndex& index, std::vector<int8_t>* out) {
  // BLOCK_SIZE + 36 bytes of output room, the size the decoder tests also give DecodeBlock.
  std::vector<uint8_t> buffer(BLOCK_SIZE + 36);
  for (uint32_t b = 0; b < index.block_count; ++b) {
    // BlockOffset is asked for block_count + 1 offsets, the last one marking the end of the final
    // block.
    const uint64_t offset = index.BlockOffset(b), end = index.BlockOffset(b + 1);
    // Offsets from a fuzzed header may point past the file, run backwards or span more than a
    // block; refusing them keeps the copy and the decode inside both vectors, and testing end <
    // offset first keeps end - offset from wrapping.
    if (end > file.size() || end < offset || end - offset > uint64_t(BLOCK_SIZE)) return false;
    const int length = index.DecompressedLength(b);
    // A block whose stored size equals its decompressed length is taken as raw bytes and copied;
    // each store_raw block, for instance, spans exactly 8192 bytes.
    if (end - offset == uint64_t(length)) {
      std::copy(file.begin() + long(offset), file.begin() + long(end), buffer.begin());
    } else if (!DecodeBlock(file.data() + offset, size_t(end - offset), length, index.decode_table,
                            index.distances, buffer.data())) {
      return false;
    }
    // With out null the call only reports whether every block can be read, as the fuzz test uses
    // it.
    if (out) out->insert(out->end(), buffer.begin(), buffer.begin() + length);
  }
  return true;
}

TEST(BlockIndexHeader, WrittenTablesReadBackBlockByBlock) {
  // One byte, one exact block, and two sizes with a short last block give 1, 1, 4 and 21 blocks by
  // ceiling division.
  for (size_t size : {size_t(1), size_t(8192), size_t(3 * 8192 + 1234), size_t(20 * 8192 + 17)}) {
    const std::vector<int8_t> data = SampleData(size, unsigned(size));
    const std::vector<uint8_t> file = tb_test::CompressTable(data);
    const BlockIndexResult result = ReadHeader(file);
    ASSERT_TRUE(result.index) << result.failure;
    const BlockIndex& index = *result.index;
    EXPECT_EQ(index.block_count, (size + 8191) / 8192);
    EXPECT_EQ(index.DecompressedTotal(), size);
    EXPECT_EQ(index.BlockOffset(0), HeaderSize(file));
    // The blocks fill the file from the header to its last byte.
    EXPECT_EQ(index.BlockOffset(index.block_count), file.size());
    std::vector<int8_t> decoded;
    ASSERT_TRUE(DecodeAll(file, index, &decoded));
    EXPECT_EQ(decoded, data);
  }
}

TEST(BlockIndexHeader, ThreeBlockLayout) {
  // 16884 bytes: two full blocks and a last block of 500.
  const std::vector<int8_t> data = SampleData(2 * 8192 + 500, 3);
  const std::vector<uint8_t> file = tb_test::CompressTable(data);
  // Check value pairs at 80..103, 28 fields of 13 bits from 104, code lengths from 150.
  EXPECT_EQ((uint32_t(file[80]) << 24 | uint32_t(file[81]) << 16 | uint32_t(file[82]) << 8 | file[83]),
            ComputeCrc32(reinterpret_cast<const uint8_t*>(data.data()), 8192));
  // 28 fields of 13 bits take 364 bits, which round up to the 46 bytes between 104 and 150.
  BitReader fields(file.data() + 104, 46);
  // Skipping three fields leaves the reader at the one holding the last block's length.
  for (int i = 0; i < 3; ++i) fields.Read(13);
  EXPECT_EQ(fields.Read(13), 500u);
  EXPECT_EQ(fields.Read(13), 1u);  // the first distance
  const BlockIndexResult result = ReadHeader(file);
  ASSERT_TRUE(result.index);
  EXPECT_EQ(result.index->last_block_length, 500);
  EXPECT_EQ(result.index->DecompressedTotal(), 16384u + 500u);
}

// Twenty stored blocks: anchors at blocks 0 and 16 and the end; the second
// half of each group counts back from the next anchor, also when that
// distance no longer fits 16 bits.
TEST(BlockIndexHeader, OffsetIndexOfStoredBlocks) {
  tb_test::CompressedTableOptions options;
  // Raw blocks make every compressed block 8192 bytes long, so each offset is predictable.
  options.store_raw = true;
  const std::vector<uint8_t> file = tb_test::CompressTable(SampleData(20 * 8192, 5), options);
  const BlockIndexResult result = ReadHeader(file);
  ASSERT_TRUE(result.index);
  const BlockIndex& index = *result.index;
  const uint64_t h = HeaderSize(file);
  // With one anchor every 16 blocks plus one at the end, 20 blocks give anchors at 0, 16 and 20.
  ASSERT_EQ(index.anchors.size(), 3u);
  EXPECT_EQ(index.anchors[0], h);
  EXPECT_EQ(index.anchors[1], h + 16 * 8192);
  EXPECT_EQ(index.anchors[2], h + 20 * 8192);
  // Entry 9 lies seven blocks short of anchor 16, 7 × 8192 = 57344; entry 8 lies eight short,
  // 65536, one more than the largest 16-bit value.
  EXPECT_EQ(index.anchor_distances[9], 7u * 8192u);
  EXPECT_EQ(index.anchor_distances[8], 65536u);
  // b = 20 checks the end offset as well.
  for (uint32_t b = 0; b <= 20; ++b) EXPECT_EQ(index.BlockOffset(b), h + uint64_t(b) * 8192) << b;
  EXPECT_TRUE(DecodeAll(file, index, nullptr));
}

TEST(BlockIndexHeader, DamagedHeadersAreRefusedWithTheirReason) {
  const std::vector<uint8_t> good = tb_test::CompressTable(SampleData(3 * 8192, 9));
  const uint32_t h = HeaderSize(good);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    // When set, ResealHeader runs after the damage so the header check value passes and a later
    // check has to catch the fault.
    bool reseal;
    std::string reason;  // empty: accepted
  };
  auto put32 = [](std::vector<uint8_t>& f, size_t at, uint32_t v) { tb_test::PutBigEndian32(f, at, v); };
  // A changed byte 3 is accepted once resealed, a file under 80 bytes fails as a read error rather
  // than a broken file, and the block count case sets one more than (h - 84) / 8.
  const Case cases[] = {
      {"header check value", [](auto& f) { f[100] ^= 1; }, false, "file broken"},
      {"other banner", [](auto& f) { f[3] = '#'; }, true, ""},
      {"shorter than the fixed part", [](auto& f) { f.resize(79); }, false, "read error"},
      {"header past the end", [](auto& f) { f.resize(HeaderSize(f) - 1); }, false, "file broken"},
      {"block size bits", [](auto& f) { f[70] = 17; }, true, "file broken"},
      {"header length", [&](auto& f) { put32(f, 64, 83); }, false, "file broken"},
      {"distance count", [](auto& f) { f[71] = 23; }, true, "file broken"},
      {"format tag", [](auto& f) { f[79] ^= 2; }, true, "file broken"},
      {"no blocks", [&](auto& f) { put32(f, 72, 0); }, true, "file broken"},
      {"huge block count", [&](auto& f) { put32(f, 72, 0xFFFFFFFFu); }, true, "file broken"},
      {"block count past the header", [&](auto& f) { put32(f, 72, (h - 84) / 8 + 1); }, true, "file broken"},
      {"blocks past the end", [&](auto& f) { f.pop_back(); }, false, "file broken"},
      {"incomplete code",
       [&](auto& f) {
         // Lengths 1 and 2 alone cover 1/2 + 1/4 = 3/4 of the code space, an incomplete code.
         std::vector<uint8_t> lengths(MAIN_ALPHABET, 0);
         lengths[0] = 1;
         lengths[1] = 2;
         tb_test::BitWriter bits;
         tb_test::WriteCodedLengths(bits, lengths);
         // The code-length area from 150 is zeroed up to four bytes before the header end, then
         // the new lengths are written at its start.
         for (size_t i = 80 + 24 + 46; i + 4 < h; ++i) f[i] = 0;
         std::copy(bits.Bytes().begin(), bits.Bytes().end(), f.begin() + 80 + 24 + 46);
       },
       true, "file broken"},
      {"code lengths past the header",
       [&](auto& f) {
         for (size_t i = 80 + 24 + 46; i + 4 < h; ++i) f[i] = 0xFF;
         f[80 + 24 + 46] = 0x3F;  // coded form, direct form of width 31
       },
       true, "file broken"},
  };
  for (const Case& c : cases) {
    // A fresh copy of the intact file for each case.
    std::vector<uint8_t> file = good;
    c.damage(file);
    if (c.reseal) tb_test::ResealHeader(file);
    const BlockIndexResult result = ReadHeader(file);
    if (c.reason.empty()) {
      EXPECT_TRUE(result.index) << c.what << ": " << result.failure;
    } else {
      EXPECT_FALSE(result.index) << c.what;
      // Refusals carry the prefix "*** Unable to read test.emd - " followed by the reason.
      EXPECT_EQ(result.failure, "*** Unable to read test.emd - " + c.reason) << c.what;
    }
  }
  tb_test::CompressedTableOptions options;
  // block_bits 12 asks for 4096-byte blocks; the header is otherwise well formed but refused with
  // a message of another form.
  options.block_bits = 12;
  options.store_raw = true;
  const BlockIndexResult result = ReadHeader(tb_test::CompressTable(SampleData(3 * 8192, 9), options));
  EXPECT_FALSE(result.index);
  EXPECT_EQ(result.failure, "*** test.emd: Unsupported block size 4096");
}

// Random damage never reads out of bounds: a header is refused or its blocks
// decode or fail cleanly.
TEST(BlockIndexHeader, FuzzedFilesAreRefusedOrReadSafely) {
  // 5 × 8192 + 77 bytes make six blocks.
  const std::vector<uint8_t> good = tb_test::CompressTable(SampleData(5 * 8192 + 77, 11));
  // Fixed seed: the same 600 damaged files on every run.
  std::mt19937 random(1234);
  int accepted = 0, refused = 0;
  for (int round = 0; round < 600; ++round) {
    std::vector<uint8_t> file = good;
    // Five kinds of damage in turn, 120 rounds each.
    switch (round % 5) {
      case 0:  // flipped bits anywhere
        // Between one and seven single-bit flips, header and blocks alike.
        for (int i = 0; i < 1 + round % 7; ++i) file[random() % file.size()] ^= uint8_t(1u << (random() % 8));
        break;
      case 1:  // flipped bits in the header, sealed again
        // One to three flips at offsets 64 to HeaderSize - 5, so the last four header bytes stay
        // as written.
        for (int i = 0; i < 1 + round % 3; ++i)
          file[64 + random() % (HeaderSize(good) - 68)] ^= uint8_t(1u << (random() % 8));
        tb_test::ResealHeader(file);
        break;
      case 2:  // truncated
        // The kept length is below the full size and may be zero.
        file.resize(random() % file.size());
        break;
      case 3:  // random bytes behind a valid fixed part
        // Bytes 0 to 79 stay as written.
        for (size_t i = 80; i < file.size(); ++i) file[i] = uint8_t(random());
        tb_test::ResealHeader(file);
        break;
      default:  // random bytes throughout
        // Up to 4095 bytes, possibly none.
        file.resize(random() % 4096);
        for (auto& b : file) b = uint8_t(random());
        break;
    }
    const BlockIndexResult result = ReadHeader(file);
    if (!result.index) {
      ++refused;
      continue;
    }
    ++accepted;
    // The result is ignored: only that reading stays inside the vectors matters here.
    DecodeAll(file, *result.index, nullptr);
  }
  // Both paths must be reached for the run to mean anything.
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
}

}  // namespace
