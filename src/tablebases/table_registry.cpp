/*
 * Finds table files on disk, checks each against its class's entry count, and records them in
 * table_files along with a material tree that maps men counts to a signed class. InitializeTables
 * resets earlier registrations, then tries every class and side in every listed directory.
 * RegisterTableFiles opens the first of five candidate names, checks its size, enters the material
 * and keeps the name and block index. FindTableByMaterial answers probes from the tree.
 */
#include "tablebases/table_registry.h"

#include <sys/types.h>

#include "tablebases/chunk_cache.h"
#include "tablebases/index_functions.h"
#include "util/atomic_file.h"
#include "util/output_log.h"

namespace NalimovTablebases {

// Indexed by class and table side. For flagged classes only side 0 is used, through TableSide.
TableFileState table_files[MATERIAL_CLASS_COUNT + 1][2];
// Sized to DECODE_BUFFER_SIZE by InitializeTables once a compressed file has been counted, and
// freed by ReleaseRegistrations.
std::vector<uint8_t> decode_buffer;

namespace {

// Compressed files registered since the start of the process.
uint64_t compressed_files_registered = 0;

// The material lookup: each node accepts counts 0..largest and its slot i
// leads to a node accepting largest - i, so a path holds at most three men
// besides the kings. Slots of the last level hold signed classes.
struct MaterialNode {
  int largest;
  size_t first_slot;
};

struct MaterialTree {
  std::vector<MaterialNode> nodes;
  std::vector<int> slots;  // a child node, or a class at the last level
  bool built = false;
};

MaterialTree material_tree;

// The root accepts counts 0..3. Counts starting 1, 0, 0, 1 go from root slot 1 to a node accepting
// 0..2, then 0..2, then 0..2, then through slot 1 to a node accepting 0..1.
int AllocateMaterialTree(int largest, int depth) {
  const int node = int(material_tree.nodes.size());
  material_tree.nodes.push_back({largest, material_tree.slots.size()});
  material_tree.slots.resize(material_tree.slots.size() + size_t(largest) + 1, 0);
  if (depth + 1 < MATERIAL_LEVELS)
    for (int i = 0; i <= largest; ++i) {
      const int child = AllocateMaterialTree(largest - i, depth + 1);
      // The node is indexed again instead of held by reference, because the recursive call grows
      // nodes and slots and may move them.
      material_tree.slots[material_tree.nodes[size_t(node)].first_slot + size_t(i)] = child;
    }
  return node;
}

// The last-level slot for the counts, or nullptr when a count is not accepted.
int* MaterialSlot(const int counts[MATERIAL_LEVELS]) {
  int node = 0;
  for (int level = 0; level < MATERIAL_LEVELS; ++level) {
    const MaterialNode& n = material_tree.nodes[size_t(node)];
    // A negative count, or one larger than the men left on this path, ends the walk; for example,
    // four pawns are refused at the root.
    if (counts[level] < 0 || counts[level] > n.largest) return nullptr;
    int& slot = material_tree.slots[n.first_slot + size_t(counts[level])];
    if (level + 1 == MATERIAL_LEVELS) return &slot;
    node = slot;
  }
  return nullptr;
}

// Men counts of a class name: White's men between the two kings, Black's after.
void CountsOfClass(const char* name, int counts[MATERIAL_LEVELS]) {
  for (int i = 0; i < MATERIAL_LEVELS; ++i) counts[i] = 0;
  int colour = -1;
  for (const char* p = name; *p; ++p) {
    if (*p == 'k') {
      ++colour;
      continue;
    }
    // The first 'k' sets colour to White (0) and the second to Black (1). With piece types 1 pawn
    // to 5 queen, "krkp" sets counts[3] and counts[5].
    ++counts[colour * 5 + PieceTypeOfLetter(*p) - 1];
  }
}

bool EnterMaterial(int class_number) {
  int counts[MATERIAL_LEVELS];
  CountsOfClass(TABLEBASE_DESCRIPTORS[class_number].name, counts);
  // The slot takes the positive class, and the colour-exchanged counts take the negated class, so
  // a board with the colours exchanged finds -class.
  int* slot = MaterialSlot(counts);
  if (slot == nullptr) return false;
  *slot = class_number;
  if (TABLEBASE_DESCRIPTORS[class_number].IsSameMaterial()) return true;
  int swapped[MATERIAL_LEVELS];
  for (int i = 0; i < 5; ++i) {
    swapped[i] = counts[i + 5];
    swapped[i + 5] = counts[i];
  }
  int* reversed = MaterialSlot(swapped);
  if (reversed == nullptr) return false;
  *reversed = -class_number;
  return true;
}

// A refused file is reported on one line and left unregistered.
int RefuseFile(std::FILE* file, const std::string& line) {
  if (file != nullptr) std::fclose(file);
  output_log << line << "\n";
  output_log.Flush();
  return 0;
}

void ReleaseRegistrations() {
  for (auto& sides : table_files)
    for (TableFileState& state : sides) {
      // Closes handles and drops chain arrays, names and block indexes; the material tree keeps
      // its slots.
      if (state.file != nullptr) std::fclose(state.file);
      state.file = nullptr;
      state.chains.reset();
      state.file_name.clear();
      state.block_index.reset();
    }
  decode_buffer.clear();
  decode_buffer.shrink_to_fit();
}

std::vector<std::string> SplitPaths(const std::string& paths) {
  // Splits on ',', ';' and ':' and keeps empty pieces. "a;;b" gives "a", "", "b", and an empty
  // string gives one empty directory, whose file names are relative to the working directory.
  std::vector<std::string> pieces(1);
  for (char c : paths) {
    if (c == ',' || c == ';' || c == ':')
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return pieces;
}

int MenOfLargestClass(int largest_class) {
  if (largest_class >= 36) return 5;
  if (largest_class >= 6) return 4;
  return 3;
}

}  // namespace

int InitializeTables(const std::string& paths) {
  if (ChunkCacheBucketCount() >= 1) CloseTableFiles();
  BuildIndexTables();
  if (!material_tree.built) {
    AllocateMaterialTree(3, 0);
    material_tree.built = true;
  }
  ReleaseRegistrations();

  int largest_class = 0;
  for (const std::string& directory : SplitPaths(paths))
    for (int c = 1; c <= MATERIAL_CLASS_COUNT; ++c) {
      // largest_class ends as the highest class registered in any directory. Classes already
      // registered from an earlier directory return 1 again at the early exit, so a later
      // directory that lacks them does not lower the value.
      if (RegisterTableFiles(directory, c, 0) == 1) largest_class = c;
      if (!TABLEBASE_DESCRIPTORS[c].IsSameMaterial() && RegisterTableFiles(directory, c, 1) == 1)
        largest_class = c;
    }
  // The counter also counts compressed files that were later refused, and it is never reset, so a
  // compressed file seen by any earlier call still makes this allocate.
  if (compressed_files_registered > 0 && decode_buffer.empty()) decode_buffer.assign(DECODE_BUFFER_SIZE, 0);
  return largest_class == 0 ? 0 : MenOfLargestClass(largest_class);
}

int RegisterTableFiles(const std::string& directory, int class_number, int side) {
  const int table_side = TableSide(class_number, side);
  TableFileState& state = table_files[class_number][table_side];
  // If the table is already registered, the first directory that held the file keeps it.
  if (state.IsRegistered()) return 1;

  std::string base = directory;
  if (!base.empty() && base.back() != '/') base += '/';
  base += TABLEBASE_DESCRIPTORS[class_number].name;
  const std::string suffix = table_side == 0 ? "nbw" : "nbb";
  const std::string names[5] = {base + "." + suffix, base + "." + suffix + ".emd",
                                base + "_" + suffix + ".emd", base + "_" + suffix + "_emd",
                                base + suffix + ".emd"};
  std::FILE* file = nullptr;
  int tried = 0;
  // A name that holds no regular file counts as missing: a FIFO would block
  // the engine for good, and a device or a folder is no table.
  for (; tried < 5 && file == nullptr; ++tried) file = OrvexUtils::OpenRegularCFile(names[tried]);
  if (file == nullptr) return 0;
  // tried has moved one past the name that opened; a file found at names[2] leaves tried = 3.
  // Every name after the first is a compressed form.
  const std::string& path = names[tried - 1];
  const bool compressed = tried > 1;

  if (fseeko(file, 0, SEEK_END) != 0) return RefuseFile(file, "*** Seek in " + path + " failed");
  const off_t end = ftello(file);
  if (end < 0) return RefuseFile(file, "*** Seek in " + path + " failed");
  const uint64_t file_size = uint64_t(end);
  const uint64_t entry_count = TABLEBASE_DESCRIPTORS[class_number].entry_count[table_side];
  std::unique_ptr<BlockIndex> block_index;
  uint64_t length = file_size;
  if (compressed) {
    ++compressed_files_registered;
    if (fseeko(file, 0, SEEK_SET) != 0) return RefuseFile(file, "*** Seek in " + path + " failed");
    BlockIndexResult header = ReadBlockIndex(file, path, file_size);
    if (!header.index) return RefuseFile(file, header.failure);
    block_index = std::move(header.index);
    // A compressed file is checked by its decompressed total rather than its size on disk.
    length = block_index->DecompressedTotal();
  }
  if (length != entry_count)
    return RefuseFile(file, "*** " + path + " corrupted " + std::to_string(entry_count) + " " +
                                std::to_string(entry_count) + " " + std::to_string(length));
  std::fclose(file);

  if (!EnterMaterial(class_number)) return RefuseFile(nullptr, "*** Unable to register " + path);
  state.file_name = path;
  // The chain array is created once per state and reused until ReleaseRegistrations resets it. All
  // CHUNK_CHAINS heads start null.
  if (!state.chains) {
    state.chains = std::make_unique<ChunkBucket*[]>(CHUNK_CHAINS);
    for (int i = 0; i < CHUNK_CHAINS; ++i) state.chains[i] = nullptr;
  }
  state.block_index = std::move(block_index);
  return 1;
}

int FindTableByMaterial(const int counts[MATERIAL_LEVELS]) {
  if (!material_tree.built) return 0;
  const int* slot = MaterialSlot(counts);
  return slot == nullptr ? 0 : *slot;
}

void CloseTableFiles() {
  // Only handles are closed; names, chain arrays and block indexes stay.
  for (auto& sides : table_files)
    for (TableFileState& state : sides)
      if (state.file != nullptr) {
        std::fclose(state.file);
        state.file = nullptr;
      }
}

void UnregisterTable(int class_number, int table_side) {
  TableFileState& state = table_files[class_number][table_side];
  // Clears only the name and the handle; the chain array and block index stay.
  state.file_name.clear();
  if (state.file != nullptr) std::fclose(state.file);
  state.file = nullptr;
}

}  // namespace NalimovTablebases
