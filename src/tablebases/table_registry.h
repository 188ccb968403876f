// The registry of table files: which file holds each class and side to move,
// found in a list of directories, checked against the class's entry count,
// and the material lookup that turns men counts into a class.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tablebases/block_index.h"
#include "tablebases/material_classes.h"

namespace NalimovTablebases {

struct ChunkBucket;

constexpr int CHUNK_CHAINS = 32;
// Men counts in lookup order: White pawns, knights, bishops, rooks, queens,
// then Black's in the same order.
constexpr int MATERIAL_LEVELS = 10;
// The decode work area: one stored block and the bit reader's look-ahead.
constexpr int DECODE_BUFFER_SIZE = BLOCK_SIZE + 4;

// Run-time state of one class and side to move.
struct TableFileState {
  std::string file_name;  // empty: not registered
  std::FILE* file = nullptr;
  std::unique_ptr<BlockIndex> block_index;  // compressed files only
  std::unique_ptr<ChunkBucket*[]> chains;   // CHUNK_CHAINS heads of the chunk cache

  bool IsRegistered() const { return !file_name.empty(); }
};

// [class][side]; a same-material class uses side 0 for both sides.
extern TableFileState table_files[MATERIAL_CLASS_COUNT + 1][2];
// Holds a stored block while it is decoded; empty until a compressed file is registered.
extern std::vector<uint8_t> decode_buffer;

// Registers the table files of a path list (directories separated by ",",
// ";" or ":"; an empty piece is the current directory; the first directory
// holding a table wins). 0 when nothing was registered, otherwise the men
// count (3, 4 or 5) of the largest class registered.
int InitializeTables(const std::string& paths);

// 1 when the class and side have a registered file (now or before), 0 when
// the directory holds none or the file there was refused.
int RegisterTableFiles(const std::string& directory, int class_number, int side);

// The signed class for ten men counts: positive when the class holds the
// material with these colours, negative for the colours exchanged, 0 for none.
int FindTableByMaterial(const int counts[MATERIAL_LEVELS]);

// Closes every open table file; the cache reopens them when needed.
void CloseTableFiles();

// Whether the table for the class and side to move is registered.
inline bool IsTableRegistered(int class_number, int side) {
  return table_files[class_number][TableSide(class_number, side)].IsRegistered();
}

// Forgets a table after a failed read, until the next InitializeTables.
void UnregisterTable(int class_number, int table_side);

}  // namespace NalimovTablebases
