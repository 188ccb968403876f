// The block decoder: checksum, decode tables, code lengths and blocks, each
// against hand-made bit streams and the test writer's output.
#include "tablebases/block_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "table_writer.h"

using namespace NalimovTablebases;

namespace {

std::vector<uint8_t> Bits(const std::string& text) {
  tb_test::BitWriter out;
  for (char c : text)
    if (c == '0' || c == '1') out.Write(c == '1', 1);
  return out.Bytes();
}

TEST(Crc32, StartsAtZeroWithoutFinalInversion) {
  EXPECT_EQ(ComputeCrc32(nullptr, 0), 0u);
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(ComputeCrc32(abc, 3), 0xCA6598D0u);
}

TEST(DecodeTable, CanonicalCodeWithFastPartAndTree) {
  const uint8_t lengths[] = {1, 2, 3, 3};
  int16_t table[4 + 8];
  ASSERT_EQ(BuildDecodeTable(table, lengths, 4, 2), 0);
  EXPECT_EQ(table[0], 0 * 32 + 1);
  EXPECT_EQ(table[1], 0 * 32 + 1);
  EXPECT_EQ(table[2], 1 * 32 + 2);
  ASSERT_LT(table[3], 0);
  EXPECT_EQ(table[-table[3]], 2);
  EXPECT_EQ(table[-table[3] + 1], 3);

  const std::vector<uint8_t> stream = Bits("0 10 110 111 0");
  BitReader reader(stream.data(), stream.size());
  for (int expected : {0, 1, 2, 3, 0}) EXPECT_EQ(DecodeSymbol(reader, table, 12, 2), expected);
  EXPECT_EQ(reader.BitPosition(), 10u);
  EXPECT_FALSE(reader.Overrun());
}

TEST(DecodeTable, RefusesCodesThatAreNotCompletePrefixCodes) {
  struct Case {
    std::vector<uint8_t> lengths;
    bool ok;
  };
  const Case cases[] = {
      {{1, 1, 1}, false},          // over-full
      {{1, 2}, false},             // incomplete
      {{0, 2, 0}, false},          // a lone code must have length 1
      {{0, 1, 0}, true},           // a lone code costs no bits
      {{0, 0, 0}, true},           // no code at all
      {{32, 1, 1}, false},         // longer than 31 bits
      {{2, 2, 2, 2}, true},        // complete
      {{1, 2, 3, 4, 4, 0}, true},  // complete with an unused symbol
  };
  for (const Case& c : cases) {
    std::vector<int16_t> table((1 << 3) + 2 * c.lengths.size());
    EXPECT_EQ(BuildDecodeTable(table.data(), c.lengths.data(), int(c.lengths.size()), 3) == 0, c.ok)
        << testing::PrintToString(c.lengths);
  }
  const uint8_t lone[] = {0, 0, 1, 0};
  int16_t table[16 + 8];
  ASSERT_EQ(BuildDecodeTable(table, lone, 4, 4), 0);
  const uint8_t byte = 0xFF;
  BitReader reader(&byte, 1);
  EXPECT_EQ(DecodeSymbol(reader, table, 24, 4), 2);
  EXPECT_EQ(reader.BitPosition(), 0u);
}

// Codes longer than the fast part walk the tree, also with 13 fast bits.
TEST(DecodeTable, LongCodesThroughTheTree) {
  std::vector<uint8_t> lengths(MAIN_ALPHABET, 0);
  for (int s = 0; s < 20; ++s) lengths[size_t(s)] = uint8_t(s + 1);
  lengths[20] = 20;  // 1, 2, ..., 20, 20: complete
  std::vector<int16_t> table(MAIN_TABLE_SIZE);
  ASSERT_EQ(BuildDecodeTable(table.data(), lengths.data(), MAIN_ALPHABET, MAIN_FAST_BITS), 0);
  const std::vector<uint32_t> codes = tb_test::CanonicalCodes(lengths);
  tb_test::BitWriter out;
  for (int s = 20; s >= 0; --s) out.WriteCode(codes, lengths, s);
  BitReader reader(out.Bytes().data(), out.Bytes().size());
  for (int s = 20; s >= 0; --s)
    EXPECT_EQ(DecodeSymbol(reader, table.data(), MAIN_TABLE_SIZE, MAIN_FAST_BITS), s);
  EXPECT_EQ(reader.BitPosition(), out.BitCount());
}

TEST(CodeLengths, DirectAndCodedFormsRoundTrip) {
  std::mt19937 random(7);
  for (int count : {10, 128, 200, 1024}) {
    std::vector<uint8_t> lengths(static_cast<size_t>(count));
    for (auto& l : lengths) l = random() % 3 == 0 ? 0 : uint8_t(1 + random() % 12);
    for (int i = 0; i < count / 3; ++i) lengths[size_t(i)] = 7;  // a long run for the coded repeats
    tb_test::BitWriter out;
    if (count <= 128)
      tb_test::WriteDirectLengths(out, lengths);
    else
      tb_test::WriteCodedLengths(out, lengths);
    BitReader reader(out.Bytes().data(), out.Bytes().size());
    std::vector<uint8_t> read(static_cast<size_t>(count), 99);
    ASSERT_EQ(ReadCodeLengths(reader, read.data(), count), 0) << count;
    EXPECT_EQ(read, lengths) << count;
    EXPECT_EQ(reader.BitPosition(), out.BitCount()) << count;
  }
  const std::vector<uint8_t> all_zero = Bits("1");
  BitReader reader(all_zero.data(), all_zero.size());
  std::vector<uint8_t> read(1024, 5);
  ASSERT_EQ(ReadCodeLengths(reader, read.data(), 1024), 0);
  EXPECT_EQ(read, std::vector<uint8_t>(1024, 0));
}

TEST(CodeLengths, RunsPastTheEndAndTruncatedStreamsFail) {
  // Direct form, width 2: lengths 1, 1, 0 and then a run of five more zeros for four lengths.
  const std::vector<uint8_t> zero_run = Bits("0 00010 01 01 00 0101");
  BitReader a(zero_run.data(), zero_run.size());
  uint8_t lengths[4];
  EXPECT_NE(ReadCodeLengths(a, lengths, 4), 0);

  // Coded form whose repeat runs past the end: 1024 lengths of 10 written for 1000.
  tb_test::BitWriter out;
  tb_test::WriteCodedLengths(out, std::vector<uint8_t>(1024, 10));
  BitReader b(out.Bytes().data(), out.Bytes().size());
  std::vector<uint8_t> few(1000);
  EXPECT_NE(ReadCodeLengths(b, few.data(), 1000), 0);

  // A stream cut short runs out instead of reading past its buffer.
  std::vector<uint8_t> lengths_200(200);
  for (size_t i = 0; i < lengths_200.size(); ++i) lengths_200[i] = uint8_t(1 + i % 9);
  tb_test::BitWriter long_out;
  tb_test::WriteCodedLengths(long_out, lengths_200);
  const std::vector<uint8_t> cut(long_out.Bytes().begin(),
                                 long_out.Bytes().begin() + long_out.Bytes().size() / 2);
  BitReader c(cut.data(), cut.size());
  std::vector<uint8_t> read(200);
  EXPECT_NE(ReadCodeLengths(c, read.data(), 200), 0);
}

// A main code over the literals 'a', 'b' and the match symbols of distance 1.
struct SmallMainCode {
  std::vector<uint8_t> lengths = std::vector<uint8_t>(MAIN_ALPHABET, 0);
  std::vector<uint32_t> codes;
  std::vector<int16_t> table = std::vector<int16_t>(MAIN_TABLE_SIZE);
  int32_t distances[MATCH_DISTANCES] = {};
  SmallMainCode() {
    for (int s : {int('a'), int('b'), 256 + 32 * 1 + 3, 256 + 32 * 1 + 16, 256 + 32 * 2 + 0})
      lengths[size_t(s)] = 3;
    lengths[256 + 32 * 1 + 20] = 2;  // lengths 3,3,3,3,3,2: 5/8 + 1/4 < 1, so add one more
    lengths['c'] = 3;
    codes = tb_test::CanonicalCodes(lengths);
    for (int d = 0; d < MATCH_DISTANCES; ++d) distances[d] = d;  // distance j is j
    EXPECT_EQ(BuildDecodeTable(table.data(), lengths.data(), MAIN_ALPHABET, MAIN_FAST_BITS), 0);
  }
  void Put(tb_test::BitWriter& out, int symbol) const { out.WriteCode(codes, lengths, symbol); }
};

TEST(BlockDecoding, LiteralsAndMatches) {
  const SmallMainCode code;
  tb_test::BitWriter out;
  code.Put(out, 'a');
  code.Put(out, 'b');
  code.Put(out, 256 + 32 * 1 + 3);  // distance 1, length 4: "bbbb"
  code.Put(out, 'c');
  code.Put(out, 256 + 32 * 2 + 0);   // distance 2, length 1: "b"
  code.Put(out, 256 + 32 * 1 + 16);  // distance 1, length 18 + 2 extra bits
  out.Write(3, 2);                   // length 21
  std::vector<uint8_t> output(BLOCK_SIZE + 36, 0);
  const std::string expected = "abbbbbcb" + std::string(21, 'b');
  ASSERT_TRUE(DecodeBlock(out.Bytes().data(), out.Bytes().size(), int(expected.size()), code.table.data(),
                          code.distances, output.data()));
  EXPECT_EQ(std::string(output.begin(), output.begin() + long(expected.size())), expected);

  // A match that would pass the end of the block stops there.
  ASSERT_TRUE(DecodeBlock(out.Bytes().data(), out.Bytes().size(), 10, code.table.data(), code.distances,
                          output.data()));
  EXPECT_EQ(std::string(output.begin(), output.begin() + 10), "abbbbbcbbb");
}

TEST(BlockDecoding, DamagedStreamsFail) {
  const SmallMainCode code;
  std::vector<uint8_t> output(BLOCK_SIZE + 36, 0);
  {  // A match reaching before the start of the block.
    tb_test::BitWriter out;
    code.Put(out, 'a');
    code.Put(out, 256 + 32 * 2 + 0);
    EXPECT_FALSE(DecodeBlock(out.Bytes().data(), out.Bytes().size(), 2, code.table.data(), code.distances,
                             output.data()));
  }
  {  // Distance 0 would read a byte not yet written.
    tb_test::BitWriter out;
    code.Put(out, 'a');
    code.Put(out, 256 + 32 * 0 + 0);
    SmallMainCode zero;
    zero.lengths[256 + 32 * 2 + 0] = 0;
    zero.lengths[256 + 0] = 3;
    zero.codes = tb_test::CanonicalCodes(zero.lengths);
    ASSERT_EQ(BuildDecodeTable(zero.table.data(), zero.lengths.data(), MAIN_ALPHABET, MAIN_FAST_BITS), 0);
    tb_test::BitWriter z;
    zero.Put(z, 'a');
    zero.Put(z, 256);
    EXPECT_FALSE(
        DecodeBlock(z.Bytes().data(), z.Bytes().size(), 2, zero.table.data(), zero.distances, output.data()));
  }
  {  // A stream that ends before the block is full.
    tb_test::BitWriter out;
    for (int i = 0; i < 8; ++i) code.Put(out, 'a');
    EXPECT_FALSE(DecodeBlock(out.Bytes().data(), out.Bytes().size(), 100, code.table.data(), code.distances,
                             output.data()));
  }
}

}  // namespace
