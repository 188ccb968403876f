// Mapping the bitbase files. Everything the loader writes goes to the log
// only; a missing or damaged file disables just its own bitbase.
#include <memory>

#include "bitbases/bitbases.h"
#include "util/atomic_file.h"
#include "util/memory_mapped_file.h"
#include "util/output_log.h"
#include "util/terminal.h"

namespace OrvexBitbases {

const std::uint8_t* two_pawns_bitbase_data = nullptr;
const std::uint8_t* rammed_pawn_bitbase_data = nullptr;

namespace {

// Owners of the current mappings; they unmap at process exit.
std::unique_ptr<OrvexUtils::ReadOnlyMemoryMappedFile> two_pawns_mapping;
std::unique_ptr<OrvexUtils::ReadOnlyMemoryMappedFile> rammed_pawn_mapping;

// Switches the pointer to the new mapping before the old one is unmapped,
// so a probe never reads a released page.
void OpenBitbase(const std::string& path, std::size_t size, const std::uint8_t*& data,
                 std::unique_ptr<OrvexUtils::ReadOnlyMemoryMappedFile>& owner) {
  // A FIFO would block the engine and a device is no bitbase: only a
  // regular file is mapped.
  if (!OrvexUtils::IsRegularFile(path)) throw CouldNotOpenFileException(path);
  std::unique_ptr<OrvexUtils::ReadOnlyMemoryMappedFile> mapping;
  try {
    mapping = std::make_unique<OrvexUtils::ReadOnlyMemoryMappedFile>(path, size);
  } catch (const OrvexUtils::ReadOnlyMemoryMappedFile::IOException&) {
    throw CouldNotOpenFileException(path);
  }
  data = reinterpret_cast<const std::uint8_t*>(mapping->Data());
  owner = std::move(mapping);
}

// One file's load and its log line. The two files' texts differ only in
// their label and in where a closing full stop stands.
void LoadBitbaseFile(const std::string& path, const char* label, void (*open)(const std::string&),
                     const char* failed_end, const char* missing_end) {
  // Looked up without opening the file, which would block on a FIFO.
  if (!OrvexUtils::PathExists(path)) {
    output_log << "- " << label << " bitbases not found ('" << path << "')" << missing_end << "\n";
    return;
  }
  try {
    open(path);
    output_log << "- " << label << " bitbases found\n";
  } catch (const CouldNotOpenFileException&) {
    output_log << "Warning: Failed to open " << label << " bitbases" << failed_end << "\n";
  }
}

}  // namespace

CouldNotOpenFileException::CouldNotOpenFileException(const std::string& path)
    : OrvexException("Could not open file '" + path + "'") {}

std::string JoinPath(const std::string& directory, const std::string& file_name) {
  return directory + "/" + file_name;
}

void OpenTwoPawnsBitbase(const std::string& path) {
  OpenBitbase(path, TWO_PAWNS_BITBASE_SIZE, two_pawns_bitbase_data, two_pawns_mapping);
}

void OpenRammedPawnBitbase(const std::string& path) {
  OpenBitbase(path, RAMMED_PAWN_BITBASE_SIZE, rammed_pawn_bitbase_data, rammed_pawn_mapping);
}

void LoadBitbasesFrom(const std::string& directory) {
  LogOnlySection log_only;
  output_log << "Loading bitbases (executables directory='" << directory << "'):\n";

  LoadBitbaseFile(JoinPath(directory, TWO_PAWNS_BITBASE_FILE), "two pawns", OpenTwoPawnsBitbase, ".", "");
  LoadBitbaseFile(JoinPath(directory, RAMMED_PAWN_BITBASE_FILE), "rammed pawn", OpenRammedPawnBitbase, "",
                  ".");
  output_log << "- generic bitbases disabled\n";
}

void LoadBitbases() { LoadBitbasesFrom(ExecutableDirectory()); }

}  // namespace OrvexBitbases
