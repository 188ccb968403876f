// Whole-file memory mappings for the bitbase files.
#pragma once

#include <cstdint>
#include <string>

namespace OrvexUtils {

// Maps a file read-only; the file must be a regular file (a FIFO, a device
// or a folder is refused without blocking) of exactly the expected size.
class ReadOnlyMemoryMappedFile {
 public:
  class IOException {};

  ReadOnlyMemoryMappedFile(const std::string& path, std::uint64_t expected_size);
  // Maps the whole file, whatever its size.
  explicit ReadOnlyMemoryMappedFile(const std::string& path);
  ReadOnlyMemoryMappedFile(const ReadOnlyMemoryMappedFile&) = delete;
  ReadOnlyMemoryMappedFile& operator=(const ReadOnlyMemoryMappedFile&) = delete;
  ~ReadOnlyMemoryMappedFile();

  const unsigned char* Data() const { return data; }
  std::uint64_t Size() const { return size; }

  const unsigned char* data = nullptr;
  std::uint64_t size = 0;

 private:
  void Map(const std::string& path, bool check_size);
};

// Maps a file for reading and writing; the file is created or resized to
// exactly size bytes (size > 0). Written back when the object is destroyed.
class MemoryMappedFile {
 public:
  class IOException {};

  MemoryMappedFile(const std::string& path, std::uint64_t size);
  MemoryMappedFile(const MemoryMappedFile&) = delete;
  MemoryMappedFile& operator=(const MemoryMappedFile&) = delete;
  ~MemoryMappedFile();

  // Writes the mapping back synchronously and keeps it.
  void Sync();

  unsigned char* Data() const { return data; }
  std::uint64_t Size() const { return size; }

  unsigned char* data = nullptr;
  std::uint64_t size = 0;
};

}  // namespace OrvexUtils
