// Test tool: writes table files in both formats. Plain files hold one byte
// per entry; compressed files hold blocks of 8,192 entries coded with one
// Huffman code and LZ77 matches over 24 distances, behind the checked header.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <queue>
#include <string>
#include <vector>

#include "tablebases/block_decoder.h"
#include "tablebases/block_index.h"

namespace tb_test {

// Bits most significant first.
class BitWriter {
 public:
  void Write(uint64_t value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> b) & 1) bytes_.back() |= uint8_t(0x80 >> (used_ % 8));
      ++used_;
    }
  }
  // Writes a canonical code word of a symbol.
  void WriteCode(const std::vector<uint32_t>& codes, const std::vector<uint8_t>& lengths, int symbol) {
    Write(codes[size_t(symbol)], lengths[size_t(symbol)]);
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  uint64_t BitCount() const { return used_; }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t used_ = 0;
};

// Huffman code lengths for the frequencies: no code for unused symbols, length
// 1 for a lone symbol (which then costs no bits).
inline std::vector<uint8_t> HuffmanLengths(const std::vector<uint64_t>& frequencies) {
  const size_t n = frequencies.size();
  std::vector<uint8_t> lengths(n, 0);
  struct Node {
    uint64_t weight;
    int left, right, symbol;
  };
  std::vector<Node> nodes;
  using Item = std::pair<uint64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  for (size_t s = 0; s < n; ++s)
    if (frequencies[s] > 0) {
      nodes.push_back({frequencies[s], -1, -1, int(s)});
      queue.push({frequencies[s], int(nodes.size()) - 1});
    }
  if (nodes.empty()) return lengths;
  if (nodes.size() == 1) {
    lengths[size_t(nodes[0].symbol)] = 1;
    return lengths;
  }
  while (queue.size() > 1) {
    const Item a = queue.top();
    queue.pop();
    const Item b = queue.top();
    queue.pop();
    nodes.push_back({a.first + b.first, a.second, b.second, -1});
    queue.push({a.first + b.first, int(nodes.size()) - 1});
  }
  std::vector<std::pair<int, int>> stack = {{queue.top().second, 0}};
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    if (nodes[size_t(node)].symbol >= 0) {
      lengths[size_t(nodes[size_t(node)].symbol)] = uint8_t(depth);
      continue;
    }
    stack.push_back({nodes[size_t(node)].left, depth + 1});
    stack.push_back({nodes[size_t(node)].right, depth + 1});
  }
  return lengths;
}

// Canonical codes of lengths (shorter codes first, then by symbol).
inline std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
  int counts[33] = {};
  for (uint8_t l : lengths)
    if (l) ++counts[l];
  uint32_t next[33] = {};
  uint32_t code = 0;
  for (int l = 1; l <= 32; ++l) {
    code = (code + uint32_t(counts[l - 1])) << 1;
    next[l] = code;
  }
  std::vector<uint32_t> codes(lengths.size(), 0);
  int used = 0;
  for (uint8_t l : lengths) used += l ? 1 : 0;
  for (size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s]) codes[s] = used == 1 ? 0 : next[lengths[s]]++;
  return codes;
}

inline int Log2Floor(uint64_t v) {
  int e = 0;
  while ((v >> (e + 1)) != 0) ++e;
  return e;
}

// Writes lengths of up to 128 symbols in the direct form.
inline void WriteDirectLengths(BitWriter& out, const std::vector<uint8_t>& lengths) {
  out.Write(0, 1);
  int width = 1;
  for (uint8_t l : lengths) width = std::max(width, Log2Floor(l) + 1);
  out.Write(uint64_t(width), 5);
  for (size_t i = 0; i < lengths.size();) {
    out.Write(lengths[i], width);
    if (lengths[i++] != 0) continue;
    size_t zeros = 0;
    while (zeros < 15 && i + zeros < lengths.size() && lengths[i + zeros] == 0) ++zeros;
    out.Write(zeros, 4);
    i += zeros;
  }
}

// A token of the coded length form: a length (symbol < 32) or a repeat.
struct LengthToken {
  int symbol;          // code A symbol
  int run_symbol;      // code B symbol of a repeat, else -1
  int extra_bits;      // of the run
  uint64_t extra = 0;  // value of those bits
};

// Writes the lengths of more than 128 symbols in the coded form, with repeats
// for runs of three or more like lengths.
inline void WriteCodedLengths(BitWriter& out, const std::vector<uint8_t>& lengths) {
  std::vector<LengthToken> tokens;
  for (size_t i = 0; i < lengths.size();) {
    size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == lengths[i]) ++run;
    if (run < 3) {
      tokens.push_back({lengths[i], -1, 0});
      ++i;
      continue;
    }
    const uint64_t r = run - 2;
    if (r < 32) {
      tokens.push_back({32 + lengths[i], int(r), 0});
    } else {
      const int e = Log2Floor(r - 31);
      tokens.push_back({32 + lengths[i], 32 + e, e, r - 31 - (uint64_t{1} << e)});
    }
    i += run;
  }
  std::vector<uint64_t> freq_a(64, 0), freq_b(64, 0);
  for (const LengthToken& t : tokens) {
    ++freq_a[size_t(t.symbol)];
    if (t.run_symbol >= 0) ++freq_b[size_t(t.run_symbol)];
  }
  const std::vector<uint8_t> len_a = HuffmanLengths(freq_a), len_b = HuffmanLengths(freq_b);
  std::vector<uint8_t> small(len_a);
  small.insert(small.end(), len_b.begin(), len_b.end());
  out.Write(0, 1);
  WriteDirectLengths(out, small);
  const std::vector<uint32_t> code_a = CanonicalCodes(len_a), code_b = CanonicalCodes(len_b);
  const auto emit = [&](const std::vector<uint32_t>& codes, const std::vector<uint8_t>& ls, int s) {
    int used = 0;
    for (uint8_t l : ls) used += l ? 1 : 0;
    if (used > 1) out.WriteCode(codes, ls, s);
  };
  for (const LengthToken& t : tokens) {
    emit(code_a, len_a, t.symbol);
    if (t.run_symbol < 0) continue;
    emit(code_b, len_b, t.run_symbol);
    out.Write(t.extra, t.extra_bits);
  }
}

struct CompressedTableOptions {
  std::vector<int> distances = {1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  11,   12,
                                13, 14, 15, 16, 24, 32, 48, 64, 128, 256, 1024, 4096};
  bool store_raw = false;  // every block stored uncompressed
  int block_bits = 13;     // the header's block size field and field width
  std::string banner = std::string(NalimovTablebases::COMPRESSED_FILE_BANNER, NalimovTablebases::BANNER_SIZE);
};

// A literal (symbol < 256) or a match with its extra bits.
struct BlockToken {
  int symbol;
  int extra_bits = 0;
  uint64_t extra = 0;
};

inline std::vector<BlockToken> TokenizeBlock(const uint8_t* data, int length,
                                             const std::vector<int>& distances) {
  std::vector<BlockToken> tokens;
  for (int pos = 0; pos < length;) {
    int best_length = 0, best_j = 0;
    for (size_t j = 0; j < distances.size(); ++j) {
      const int d = distances[j];
      if (d <= 0 || d > pos) continue;
      int l = 0;
      while (pos + l < length && data[pos + l] == data[pos + l - d]) ++l;
      if (l > best_length) {
        best_length = l;
        best_j = int(j);
      }
    }
    if (best_length < 2) {
      tokens.push_back({data[pos]});
      ++pos;
      continue;
    }
    BlockToken token{0};
    int code;
    if (best_length <= 15) {
      code = best_length - 1;
    } else {
      const int e = std::min(Log2Floor(uint64_t(best_length - 14)), 17);
      code = 14 + e;
      token.extra_bits = e;
      token.extra = uint64_t(best_length - 14) - (uint64_t{1} << e);
    }
    token.symbol = 256 + 32 * best_j + code;
    tokens.push_back(token);
    pos += best_length;
  }
  return tokens;
}

inline void PutBigEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  bytes[at] = uint8_t(v >> 24);
  bytes[at + 1] = uint8_t(v >> 16);
  bytes[at + 2] = uint8_t(v >> 8);
  bytes[at + 3] = uint8_t(v);
}

// The bytes of a compressed table file holding `data`.
inline std::vector<uint8_t> CompressTable(const std::vector<int8_t>& data_in,
                                          const CompressedTableOptions& options = {}) {
  const uint8_t* data = reinterpret_cast<const uint8_t*>(data_in.data());
  const size_t total = data_in.size();
  const size_t block_size = NalimovTablebases::BLOCK_SIZE;
  const size_t n = (total + block_size - 1) / block_size;
  std::vector<std::vector<BlockToken>> block_tokens(n);
  std::vector<uint64_t> frequencies(NalimovTablebases::MAIN_ALPHABET, 0);
  for (size_t b = 0; b < n; ++b) {
    const int length = int(std::min(block_size, total - b * block_size));
    if (options.store_raw) continue;
    block_tokens[b] = TokenizeBlock(data + b * block_size, length, options.distances);
    for (const BlockToken& t : block_tokens[b]) ++frequencies[size_t(t.symbol)];
  }
  const std::vector<uint8_t> lengths = HuffmanLengths(frequencies);
  const std::vector<uint32_t> codes = CanonicalCodes(lengths);
  int used = 0;
  for (uint8_t l : lengths) used += l ? 1 : 0;

  std::vector<std::vector<uint8_t>> stored(n);
  for (size_t b = 0; b < n; ++b) {
    const size_t length = std::min(block_size, total - b * block_size);
    std::vector<uint8_t> raw(data + b * block_size, data + b * block_size + length);
    if (options.store_raw) {
      stored[b] = raw;
      continue;
    }
    BitWriter out;
    for (const BlockToken& t : block_tokens[b]) {
      if (used > 1) out.WriteCode(codes, lengths, t.symbol);
      out.Write(t.extra, t.extra_bits);
    }
    // A coded block must differ in size from its data, and be no longer; a
    // block of one costless symbol still needs a stored byte.
    std::vector<uint8_t> coded = out.Bytes();
    if (coded.empty()) coded.push_back(0);
    stored[b] = coded.size() < length ? coded : raw;
  }

  // Header: fixed part, check value pairs, field stream, code lengths, CRC.
  std::vector<uint8_t> header(80 + 8 * n, 0);
  std::copy(options.banner.begin(), options.banner.begin() + NalimovTablebases::BANNER_SIZE, header.begin());
  header[70] = uint8_t(options.block_bits);
  header[71] = 24;
  PutBigEndian32(header, 72, uint32_t(n));
  PutBigEndian32(header, 76, NalimovTablebases::HEADER_FORMAT_TAG);
  for (size_t b = 0; b < n; ++b) {
    const size_t length = std::min(block_size, total - b * block_size);
    PutBigEndian32(header, 80 + 8 * b, NalimovTablebases::ComputeCrc32(data + b * block_size, length));
    PutBigEndian32(header, 84 + 8 * b, NalimovTablebases::ComputeCrc32(stored[b].data(), stored[b].size()));
  }
  BitWriter fields;
  const int k = options.block_bits;
  for (size_t b = 0; b < n; ++b) fields.Write(stored[b].size() % (size_t{1} << k), k);
  fields.Write((total - (n - 1) * block_size) % (size_t{1} << k), k);
  for (int d : options.distances) fields.Write(uint64_t(d), k);
  header.insert(header.end(), fields.Bytes().begin(), fields.Bytes().end());
  BitWriter code_lengths;
  if (used == 0) {
    code_lengths.Write(1, 1);
  } else {
    WriteCodedLengths(code_lengths, lengths);
  }
  header.insert(header.end(), code_lengths.Bytes().begin(), code_lengths.Bytes().end());
  header.resize(header.size() + 4);
  PutBigEndian32(header, 64, uint32_t(header.size()));
  PutBigEndian32(header, header.size() - 4,
                 NalimovTablebases::ComputeCrc32(header.data(), header.size() - 4));
  for (const auto& s : stored) header.insert(header.end(), s.begin(), s.end());
  return header;
}

// Fixes the header check value after a test changed header bytes.
inline void ResealHeader(std::vector<uint8_t>& file) {
  const uint32_t h =
      (uint32_t(file[64]) << 24) | (uint32_t(file[65]) << 16) | (uint32_t(file[66]) << 8) | file[67];
  if (h < 84 || h > file.size()) return;
  PutBigEndian32(file, h - 4, NalimovTablebases::ComputeCrc32(file.data(), h - 4));
}

inline bool WriteBytes(const std::string& path, const void* bytes, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), std::streamsize(size));
  return bool(out);
}

inline bool WritePlainTable(const std::string& path, const std::vector<int8_t>& entries) {
  return WriteBytes(path, entries.data(), entries.size());
}

inline bool WriteCompressedTable(const std::string& path, const std::vector<int8_t>& entries,
                                 const CompressedTableOptions& options = {}) {
  const std::vector<uint8_t> file = CompressTable(entries, options);
  return WriteBytes(path, file.data(), file.size());
}

// A full-size all-draw plain table that takes no disk space.
inline bool WriteSparseDrawTable(const std::string& path, uint64_t entries) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).close();
  std::error_code error;
  std::filesystem::resize_file(path, entries, error);
  return !error;
}

}  // namespace tb_test
