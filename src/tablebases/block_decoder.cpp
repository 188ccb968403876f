/*
 * Turns compressed tablebase blocks back into bytes. ReadCodeLengths reads a prefix code's bit
 * lengths from a BitReader, BuildDecodeTable turns them into a canonical lookup table, and
 * DecodeBlock decodes that table's symbols through DecodeSymbol as literal bytes or back-reference
 * matches. Code lengths and tables return an int error code, zero meaning success. Reader overruns
 * are mostly checked after a run of reads rather than on every read. ComputeCrc32 checksums stored
 * bytes.
 */
#include "tablebases/block_decoder.h"

#include <array>

namespace NalimovTablebases {

namespace {

constexpr int DIRECT_FORM_LIMIT = 128;
constexpr int LITERALS = 256;
constexpr int SHORT_MATCH_CODES = 15;

// The first 5 bits give the bit width of every length. Each zero length is followed by a 4-bit
// count of further zeros, so a zero and then 3 gives four zeros.
int ReadDirectLengths(BitReader& reader, uint8_t* lengths, int count) {
  const int width = int(reader.Read(5));
  int i = 0;
  while (i < count) {
    const uint32_t length = reader.Read(width);
    if (length > 255) return 2;
    lengths[i++] = uint8_t(length);
    if (length != 0) continue;
    const int zeros = int(reader.Read(4));
    if (i + zeros > count) return 3;
    for (int z = 0; z < zeros; ++z) lengths[i++] = 0;
  }
  return reader.Overrun() ? 4 : 0;
}

// Lengths coded with two small codes: A gives a length or a repeat, B the
// repeat's run.
int ReadCodedLengths(BitReader& reader, uint8_t* lengths, int count) {
  // Both small codes' lengths come as one list of 128, read in the direct form because 128 is
  // within the limit: the first LENGTH_ALPHABET entries belong to code A, the next to code B.
  uint8_t small[DIRECT_FORM_LIMIT];
  if (ReadCodeLengths(reader, small, DIRECT_FORM_LIMIT) != 0) return 5;
  int16_t code_a[LENGTH_TABLE_SIZE], code_b[LENGTH_TABLE_SIZE];
  if (BuildDecodeTable(code_a, small, LENGTH_ALPHABET, LENGTH_FAST_BITS) != 0) return 6;
  if (BuildDecodeTable(code_b, small + LENGTH_ALPHABET, LENGTH_ALPHABET, LENGTH_FAST_BITS) != 0) return 7;
  int i = 0;
  while (i < count) {
    const int symbol = DecodeSymbol(reader, code_a, LENGTH_TABLE_SIZE, LENGTH_FAST_BITS);
    if (symbol < 0 || reader.Overrun()) return 8;
    if (symbol < 32) {
      lengths[i++] = uint8_t(symbol);
      continue;
    }
    const int run_code = DecodeSymbol(reader, code_b, LENGTH_TABLE_SIZE, LENGTH_FAST_BITS);
    if (run_code < 0) return 9;
    uint64_t run = uint64_t(run_code);
    // Run codes of 32 and above carry extra bits: code 34 reads 2 bits, giving a run of 35 to 38.
    // The written count is always run plus 2.
    if (run_code >= 32) {
      const int extra_bits = run_code - 32;
      run = (uint64_t{1} << extra_bits) + 31 + reader.Read(extra_bits);
    }
    // Checked before writing, so a run can never pass the end of lengths.
    if (uint64_t(i) + run + 2 > uint64_t(count)) return 10;
    for (uint64_t r = 0; r < run + 2; ++r) lengths[i++] = uint8_t(symbol - 32);
  }
  return reader.Overrun() ? 11 : 0;
}

// Whether the lengths make a complete prefix code.
bool IsCompleteCode(const int counts[MAX_CODE_LENGTH + 1]) {
  // Pairs codes from the longest length upward, and an odd total means a code with no partner. A
  // complete code ends with the single root: counts {1:1, 2:2} give 2, then 1, then 1+1=2, then 1.
  uint64_t total = 0;
  for (int length = MAX_CODE_LENGTH; length >= 1; --length) {
    total += uint64_t(counts[length]);
    if (total & 1) return false;
    total /= 2;
  }
  return total == 1;
}

}  // namespace

int ReadCodeLengths(BitReader& reader, uint8_t* lengths, int count) {
  // A leading 1 bit means every length is zero.
  if (reader.Read(1) == 1) {
    for (int i = 0; i < count; ++i) lengths[i] = 0;
    return reader.Overrun() ? 1 : 0;
  }
  if (count <= DIRECT_FORM_LIMIT) return ReadDirectLengths(reader, lengths, count);
  return ReadCodedLengths(reader, lengths, count);
}

// The first 2^fast_bits entries are indexed by the next fast_bits input bits and hold symbol*32 +
// length. A negative entry is minus the index of a two-slot tree node beyond them, and tree leaves
// hold the bare symbol.
int BuildDecodeTable(int16_t* table, const uint8_t* lengths, int count, int fast_bits) {
  const int fast_size = 1 << fast_bits;
  const int table_size = fast_size + 2 * count;
  int counts[MAX_CODE_LENGTH + 1] = {};
  int used = 0, only_symbol = 0;
  for (int s = 0; s < count; ++s) {
    if (lengths[s] > MAX_CODE_LENGTH) return 1;
    if (lengths[s] == 0) continue;
    ++counts[lengths[s]];
    ++used;
    only_symbol = s;
  }
  for (int i = 0; i < table_size; ++i) table[i] = 0;
  if (used == 0) return 0;
  if (used == 1) {
    // One symbol needs no bits at all.
    if (lengths[only_symbol] != 1) return 2;
    for (int i = 0; i < fast_size; ++i) table[i] = int16_t(only_symbol * 32);
    return 0;
  }
  if (!IsCompleteCode(counts)) return 3;

  // Canonical codes: by length, then by symbol.
  uint32_t next_code[MAX_CODE_LENGTH + 2] = {};
  uint32_t code = 0;
  for (int length = 1; length <= MAX_CODE_LENGTH; ++length) {
    // Lengths {1, 2, 2} give next_code 0 for length 1 and 2 for length 2, so the codes are 0, 10
    // and 11.
    code = (code + uint32_t(counts[length - 1])) << 1;
    next_code[length] = code;
  }
  int next_node = fast_size;
  for (int s = 0; s < count; ++s) {
    const int length = lengths[s];
    if (length == 0) continue;
    const uint32_t c = next_code[length]++;
    if (length <= fast_bits) {
      const uint32_t start = c << (fast_bits - length);
      for (uint32_t j = 0; j < (uint32_t{1} << (fast_bits - length)); ++j)
        table[start + j] = int16_t(s * 32 + length);
      continue;
    }
    // Codes longer than fast_bits start at the slot named by their first fast_bits bits and
    // descend one bit per level. A free slot, still zero, gets a new node pair.
    int position = int(c >> (length - fast_bits));
    for (int bit = length - fast_bits - 1; bit >= 0; --bit) {
      if (table[position] >= 0) {
        if (next_node + 2 > table_size) return 4;
        table[position] = int16_t(-next_node);
        next_node += 2;
      }
      position = -table[position] + int((c >> bit) & 1);
    }
    table[position] = int16_t(s);
  }
  return 0;
}

int DecodeSymbol(BitReader& reader, const int16_t* table, int table_size, int fast_bits) {
  // A single-symbol table stores length 0, so nothing is skipped.
  int entry = table[reader.Peek(fast_bits)];
  if (entry >= 0) {
    reader.Skip(entry & 31);
    return entry >> 5;
  }
  reader.Skip(fast_bits);
  for (int depth = 0; entry < 0; ++depth) {
    const int position = int(reader.Read(1)) - entry;
    // Bounds the tree walk so a corrupt table cannot index past table_size.
    if (depth > MAX_CODE_LENGTH || position >= table_size) return -1;
    entry = table[position];
  }
  return entry;
}

bool DecodeBlock(const uint8_t* stored, size_t stored_size, int length, const int16_t* table,
                 const int32_t distances[MATCH_DISTANCES], uint8_t* output) {
  BitReader reader(stored, stored_size);
  int written = 0;
  while (written < length) {
    const int symbol = DecodeSymbol(reader, table, MAIN_TABLE_SIZE, MAIN_FAST_BITS);
    if (symbol < 0 || reader.Overrun()) return false;
    if (symbol < LITERALS) {
      output[written++] = uint8_t(symbol);
      continue;
    }
    const int match = symbol - LITERALS;
    // Above the literals, the high bits pick a distance slot and the low 5 bits a length code.
    // Codes below 15 mean 1 to 15 bytes, while code 15 reads 1 extra bit for 16 or 17.
    const int distance = distances[match >> 5];
    const int length_code = match & 31;
    uint64_t match_length = uint64_t(length_code) + 1;
    if (length_code >= SHORT_MATCH_CODES) {
      const int extra_bits = length_code - 14;
      match_length = (uint64_t{1} << extra_bits) + 14 + reader.Read(extra_bits);
    }
    if (distance <= 0 || distance > written) return false;
    const uint64_t room = uint64_t(length - written);
    const int copy = int(match_length < room ? match_length : room);
    // Copies byte by byte, so a distance shorter than the match repeats fresh output: distance 1
    // repeats the last byte. The copy is clipped to the block's end.
    for (int i = 0; i < copy; ++i, ++written) output[written] = output[written - distance];
  }
  return !reader.Overrun();
}

uint32_t ComputeCrc32(const uint8_t* bytes, size_t length) {
  // Reflected CRC-32 table, built once on first call.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Starts from zero and is never inverted.
  uint32_t crc = 0;
  for (size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 255];
  return crc;
}

}  // namespace NalimovTablebases
