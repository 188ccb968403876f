/*
 * Tests the read-only and writable file mappings on real files in the fixture's temporary folder.
 * The read-only mapping either takes the whole file or needs the requested size to match exactly,
 * and it refuses anything but a regular file. The writable mapping creates a file or resizes it to
 * the requested size, with any new bytes zero. Cases that can block or abort run through
 * RunInChild, and descriptor counts show that neither mapping keeps its file open.
 */
#include "util/memory_mapped_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "util/child_process.h"
#include "util/temp_dir.h"

using OrvexUtils::MemoryMappedFile;
using OrvexUtils::ReadOnlyMemoryMappedFile;

namespace {

// Creates or truncates the file and fills it with size copies of fill. The temporary stream closes
// at the end of the statement.
void WriteFileOfSize(const std::string& path, std::size_t size, char fill) {
  std::ofstream(path, std::ios::binary) << std::string(size, fill);
}

std::uintmax_t FileSize(const std::string& path) { return std::filesystem::file_size(path); }

// Counts the entries in /proc/self/fd. The iterator's own descriptor is counted each time, so two
// counts can still be compared.
std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                std::filesystem::directory_iterator()));
}

class MemoryMappedFileTest : public testing::Test {
 protected:
  // An assertion failure here ends the test before its body runs.
  void SetUp() override { ASSERT_TRUE(dir.Ok()); }
  TempDir dir;
};

}  // namespace

TEST_F(MemoryMappedFileTest, ReadOnlyNeedsTheExactSize) {
  const std::string path = dir.File("bits.obb");
  WriteFileOfSize(path, 1000, 'q');
  {
    const ReadOnlyMemoryMappedFile mapped(path, 1000);
    ASSERT_EQ(mapped.size, 1000u);
    EXPECT_TRUE(std::all_of(mapped.data, mapped.data + 1000, [](unsigned char c) { return c == 'q'; }));
    const ReadOnlyMemoryMappedFile whole(path);
    EXPECT_EQ(whole.size, 1000u);
  }
  // A shorter size, a longer size and a zero size are all refused for the 1000-byte file.
  for (std::uint64_t wrong : {999u, 1001u, 0u})
    EXPECT_THROW(ReadOnlyMemoryMappedFile(path, wrong), ReadOnlyMemoryMappedFile::IOException) << wrong;
  EXPECT_THROW(ReadOnlyMemoryMappedFile(dir.File("missing.obb"), 1000),
               ReadOnlyMemoryMappedFile::IOException);
  EXPECT_THROW(ReadOnlyMemoryMappedFile(dir.File("missing.obb")), ReadOnlyMemoryMappedFile::IOException);
}

// Only a regular file is mapped: a FIFO would block the opening (the child
// running it is ended by an alarm if it does), a device or a folder is no
// file.
TEST_F(MemoryMappedFileTest, ReadOnlyRefusesAnythingButARegularFile) {
  const std::string fifo = dir.File("fifo.obb");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The opening runs in a child so that a blocking open can hang only the child. The paths are
  // tried in order, and each one prints its own word.
  const ChildResult child = RunInChild([&] {
    alarm(20);
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir.File("")}) {
      try {
        const ReadOnlyMemoryMappedFile mapped(path);
        std::cout << "mapped ";
      } catch (const ReadOnlyMemoryMappedFile::IOException&) {
        std::cout << "refused ";
      }
    }
  });
  EXPECT_TRUE(child.Exited(0)) << "status " << child.status;
  EXPECT_EQ(child.output, "refused refused refused ");
}

TEST_F(MemoryMappedFileTest, WritableCreatesZeroFilledFileOfExactSize) {
  const std::string path = dir.File("kp_kp.obb");
  constexpr std::uint64_t size = 1179648;
  {
    // New bytes read as zero, and the writes below must reach the file once the mapping is
    // destroyed at the closing brace.
    MemoryMappedFile mapped(path, size);
    ASSERT_EQ(mapped.size, size);
    EXPECT_TRUE(std::all_of(mapped.data, mapped.data + size, [](unsigned char c) { return c == 0; }));
    mapped.data[0] = 7;
    mapped.data[size - 1] = 9;
  }
  EXPECT_EQ(FileSize(path), size);
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // Only the owner's read and write bits are checked.
  EXPECT_EQ(status.st_mode & 0600, 0600u);
  // What was written is on disk and passes the loader's exact-size check.
  const ReadOnlyMemoryMappedFile reread(path, size);
  EXPECT_EQ(reread.data[0], 7);
  EXPECT_EQ(reread.data[size - 1], 9);
  EXPECT_EQ(reread.data[size / 2], 0);
}

TEST_F(MemoryMappedFileTest, WritableResizesExistingFilesToTheRequestedSize) {
  const std::string shorter = dir.File("short.obb");
  WriteFileOfSize(shorter, 10, 'a');
  {
    // Growing the file keeps the old ten bytes and fills the rest up to 100 with zeros.
    MemoryMappedFile mapped(shorter, 100);
    EXPECT_EQ(mapped.data[9], 'a');
    EXPECT_EQ(mapped.data[10], 0);
  }
  EXPECT_EQ(FileSize(shorter), 100u);

  // A longer leftover (say from an interrupted run) is cut to size, so the
  // regenerated file is accepted by the exact-size check.
  const std::string longer = dir.File("long.obb");
  WriteFileOfSize(longer, 5000, 'b');
  {
    MemoryMappedFile mapped(longer, 4096);
    EXPECT_EQ(mapped.data[4095], 'b');
  }
  EXPECT_EQ(FileSize(longer), 4096u);
  EXPECT_NO_THROW(ReadOnlyMemoryMappedFile(longer, 4096));
}

TEST_F(MemoryMappedFileTest, MappingsKeepNoDescriptorOpen) {
  const std::string path = dir.File("fd.obb");
  WriteFileOfSize(path, 64, 'z');
  const std::size_t before = OpenDescriptors();
  {
    const ReadOnlyMemoryMappedFile reading(path, 64);
    MemoryMappedFile writing(dir.File("fd2.obb"), 64);
    // The count is unchanged while both mappings are alive, so each constructor closes its
    // descriptor once it has mapped. The failing constructors below must not leave one open
    // either.
    EXPECT_EQ(OpenDescriptors(), before);
  }
  EXPECT_THROW(ReadOnlyMemoryMappedFile(path, 65), ReadOnlyMemoryMappedFile::IOException);
  EXPECT_THROW(MemoryMappedFile(dir.File("no/such/dir.obb"), 64), MemoryMappedFile::IOException);
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(MemoryMappedFileTest, WritableOfSizeZeroFailsTheAssertion) {
  const std::string path = dir.File("empty.obb");
  // Runs in a child because the failed assertion aborts the whole process. Its message goes to
  // standard output, which RunInChild captures.
  const ChildResult child = RunInChild([&] { MemoryMappedFile mapped(path, 0); });
  EXPECT_TRUE(child.Aborted());
  // rfind at position 0 checks that the output starts with the assertion text.
  EXPECT_EQ(child.output.rfind("CHECKED_ASSERT failed:\nsize > 0\nfile: ", 0), 0u) << child.output;
  EXPECT_NE(child.output.find("\nno error description available\n\n"), std::string::npos);
}
