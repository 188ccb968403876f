// Loading the bitbase files. Everything the loader writes goes to the log
// only; a missing or damaged file disables just its own bitbase.
//
// The two files are small (about 3 MB together), so they are read into
// memory rather than mapped: a file that another program cuts short or
// rewrites while the engine runs then cannot fault a probe.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "bitbases/bitbases.h"
#include "util/atomic_file.h"
#include "util/output_log.h"
#include "util/terminal.h"

namespace OrvexBitbases {

const std::uint8_t* two_pawns_bitbase_data = nullptr;
const std::uint8_t* rammed_pawn_bitbase_data = nullptr;

namespace {

// Owners of the bytes of the loaded files; they live until exit.
std::unique_ptr<std::uint8_t[]> two_pawns_bytes;
std::unique_ptr<std::uint8_t[]> rammed_pawn_bytes;

// Reads exactly size bytes into buffer; false when the file has another
// size, including one that changes while it is read.
bool ReadExactly(int descriptor, std::uint8_t* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = read(descriptor, buffer + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += std::size_t(got);
  }
  std::uint8_t beyond;
  ssize_t got;
  while ((got = read(descriptor, &beyond, 1)) < 0 && errno == EINTR) {
  }
  return got == 0;
}

// Switches the pointer to the new bytes before the old ones are released,
// so a probe never reads freed memory.
void OpenBitbase(const std::string& path, std::size_t size, const std::uint8_t*& data,
                 std::unique_ptr<std::uint8_t[]>& owner) {
  // A FIFO would block the engine and a device is no bitbase: only a
  // regular file is read.
  const int descriptor = OrvexUtils::OpenRegularFileDescriptor(path);
  if (descriptor < 0) throw CouldNotOpenFileException(path);
  auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  struct stat status;
  const bool ok = fstat(descriptor, &status) == 0 && static_cast<std::uint64_t>(status.st_size) == size &&
                  ReadExactly(descriptor, bytes.get(), size);
  close(descriptor);
  if (!ok) throw CouldNotOpenFileException(path);
  data = bytes.get();
  owner = std::move(bytes);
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
  OpenBitbase(path, TWO_PAWNS_BITBASE_SIZE, two_pawns_bitbase_data, two_pawns_bytes);
}

void OpenRammedPawnBitbase(const std::string& path) {
  OpenBitbase(path, RAMMED_PAWN_BITBASE_SIZE, rammed_pawn_bitbase_data, rammed_pawn_bytes);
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
