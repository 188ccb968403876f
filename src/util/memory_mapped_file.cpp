#include "util/memory_mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/atomic_file.h"
#include "util/checked_assert.h"

namespace OrvexUtils {

ReadOnlyMemoryMappedFile::ReadOnlyMemoryMappedFile(const std::string& path, std::uint64_t expected_size)
    : size(expected_size) {
  Map(path, true);
}

ReadOnlyMemoryMappedFile::ReadOnlyMemoryMappedFile(const std::string& path) { Map(path, false); }

void ReadOnlyMemoryMappedFile::Map(const std::string& path, bool check_size) {
  // Only a regular file: a FIFO would block the open, a device is no file.
  const int fd = OpenRegularFileDescriptor(path);
  if (fd < 0) throw IOException();
  struct stat status;
  if (fstat(fd, &status) != 0 || status.st_size < 0 ||
      (check_size && static_cast<std::uint64_t>(status.st_size) != size)) {
    close(fd);
    throw IOException();
  }
  size = static_cast<std::uint64_t>(status.st_size);
  void* mapping = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  // The mapping keeps the file; the descriptor is no longer needed.
  close(fd);
  if (mapping == MAP_FAILED) throw IOException();
  data = static_cast<const unsigned char*>(mapping);
}

ReadOnlyMemoryMappedFile::~ReadOnlyMemoryMappedFile() { munmap(const_cast<unsigned char*>(data), size); }

MemoryMappedFile::MemoryMappedFile(const std::string& path, std::uint64_t size_in_bytes)
    : size(size_in_bytes) {
  CHECKED_ASSERT(size > 0);
  // Not waiting for a FIFO's other end; anything but a regular file is refused.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) throw IOException();
  struct stat status;
  // The file ends up exactly size bytes long (new bytes read as zeros), so
  // the exact-size check of the read-only mapping accepts it later.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      (static_cast<std::uint64_t>(status.st_size) != size && ftruncate(fd, static_cast<off_t>(size)) != 0)) {
    close(fd);
    throw IOException();
  }
  void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (mapping == MAP_FAILED) throw IOException();
  data = static_cast<unsigned char*>(mapping);
}

MemoryMappedFile::~MemoryMappedFile() {
  Sync();
  munmap(data, size);
}

void MemoryMappedFile::Sync() { msync(data, size, MS_SYNC); }

}  // namespace OrvexUtils
