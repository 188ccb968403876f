// Mapping the bitbase files. Everything the loader writes goes to the log
// only; a missing or damaged file disables just its own bitbase.
#include <memory>

#include "bitbases/bitbases.h"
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
  std::unique_ptr<OrvexUtils::ReadOnlyMemoryMappedFile> mapping;
  try {
    mapping = std::make_unique<OrvexUtils::ReadOnlyMemoryMappedFile>(path, size);
  } catch (const OrvexUtils::ReadOnlyMemoryMappedFile::IOException&) {
    throw CouldNotOpenFileException(path);
  }
  data = reinterpret_cast<const std::uint8_t*>(mapping->Data());
  owner = std::move(mapping);
}

// Restores the console switch and flushes however the loader ends.
class LogOnlySection {
 public:
  LogOnlySection() : console_was_enabled(output_log.SetConsoleEnabled(false)) {}
  ~LogOnlySection() {
    output_log.SetConsoleEnabled(console_was_enabled);
    output_log.Flush();
  }
  LogOnlySection(const LogOnlySection&) = delete;
  LogOnlySection& operator=(const LogOnlySection&) = delete;

 private:
  bool console_was_enabled;
};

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

  const std::string two_pawns_path = JoinPath(directory, TWO_PAWNS_BITBASE_FILE);
  if (FileExists(two_pawns_path)) {
    try {
      OpenTwoPawnsBitbase(two_pawns_path);
      output_log << "- two pawns bitbases found\n";
    } catch (const CouldNotOpenFileException&) {
      output_log << "Warning: Failed to open two pawns bitbases.\n";
    }
  } else {
    output_log << "- two pawns bitbases not found ('" << two_pawns_path << "')\n";
  }

  const std::string rammed_pawn_path = JoinPath(directory, RAMMED_PAWN_BITBASE_FILE);
  if (FileExists(rammed_pawn_path)) {
    try {
      OpenRammedPawnBitbase(rammed_pawn_path);
      output_log << "- rammed pawn bitbases found\n";
    } catch (const CouldNotOpenFileException&) {
      output_log << "Warning: Failed to open rammed pawn bitbases\n";
    }
  } else {
    output_log << "- rammed pawn bitbases not found ('" << rammed_pawn_path << "').\n";
  }

  output_log << "- generic bitbases disabled\n";
}

void LoadBitbases() { LoadBitbasesFrom(ExecutableDirectory()); }

}  // namespace OrvexBitbases
