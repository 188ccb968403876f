// Reading the block-compressed table format: a bit reader, Huffman code
// lengths, canonical decode tables, the LZ77 block decoder and the header's
// CRC. Every read is bounded by its buffer: input that runs past its end is
// a failure, never a read past it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace NalimovTablebases {

constexpr int MAIN_ALPHABET = 1024;
constexpr int MAIN_FAST_BITS = 13;
constexpr int MAIN_TABLE_SIZE = (1 << MAIN_FAST_BITS) + 2 * MAIN_ALPHABET;
constexpr int LENGTH_ALPHABET = 64;
constexpr int LENGTH_FAST_BITS = 8;
constexpr int LENGTH_TABLE_SIZE = (1 << LENGTH_FAST_BITS) + 2 * LENGTH_ALPHABET;
constexpr int MATCH_DISTANCES = 24;
constexpr int MAX_CODE_LENGTH = 31;
constexpr int BLOCK_SIZE = 8192;

// Bits most significant first, bytes in order. Bits past the end read as 0
// and set the overrun flag once they are consumed.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // The next n (at most 32) bits without consuming them.
  uint32_t Peek(int n) const {
    uint64_t window = 0;
    const uint64_t first = bit_ >> 3;
    for (uint64_t i = 0; i < 5; ++i) window = (window << 8) | (first + i < size_ ? data_[first + i] : 0);
    const int available = 40 - int(bit_ & 7);
    return n == 0 ? 0 : uint32_t((window >> (available - n)) & ((uint64_t{1} << n) - 1));
  }
  void Skip(int n) { bit_ += uint64_t(n); }
  uint32_t Read(int n) {
    const uint32_t value = Peek(n);
    Skip(n);
    return value;
  }
  // Whether bits past the end of the buffer were consumed.
  bool Overrun() const { return bit_ > uint64_t(size_) * 8; }
  uint64_t BitPosition() const { return bit_; }

 private:
  const uint8_t* data_;
  size_t size_;
  uint64_t bit_ = 0;
};

// Reads `count` code lengths; 0 on success.
int ReadCodeLengths(BitReader& reader, uint8_t* lengths, int count);

// Builds the decode table of `count` symbols with a fast part of `fast_bits`;
// the table holds 2^fast_bits + 2 * count entries. 0 on success.
int BuildDecodeTable(int16_t* table, const uint8_t* lengths, int count, int fast_bits);

// Decodes one symbol; -1 when the table leads nowhere.
int DecodeSymbol(BitReader& reader, const int16_t* table, int table_size, int fast_bits);

// Decodes a compressed block of `stored_size` bytes into `length` bytes of
// `output`. False for a stream that is damaged or runs out.
bool DecodeBlock(const uint8_t* stored, size_t stored_size, int length, const int16_t* table,
                 const int32_t distances[MATCH_DISTANCES], uint8_t* output);

// CRC-32 with the reflected IEEE polynomial, register starting at 0 and no
// final inversion.
uint32_t ComputeCrc32(const uint8_t* bytes, size_t length);

}  // namespace NalimovTablebases
