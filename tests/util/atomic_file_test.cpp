#include "util/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/file_size_limit.h"
#include "util/temp_dir.h"

namespace {

using OrvexUtils::AtomicWriteResult;
using OrvexUtils::WriteFileAtomically;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::vector<std::string> NamesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

using test_common::FileSizeLimit;

// Fails the test (by ending it) instead of hanging when a call blocks.
class Watchdog {
 public:
  Watchdog() { alarm(20); }
  ~Watchdog() { alarm(0); }
};

TEST(AtomicFile, ReplacesTheTargetAndKeepsItsPermissions) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.File("game.fen");

  ASSERT_TRUE(WriteFileAtomically(path, "first\n").Ok());
  EXPECT_EQ(ReadWholeFile(path), "first\n");

  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const AtomicWriteResult result = WriteFileAtomically(path, "second, longer text\n");
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(ReadWholeFile(path), "second, longer text\n");
  EXPECT_EQ(ModeOf(path), 0640u);
  // A shorter text leaves nothing of the longer one behind.
  ASSERT_TRUE(WriteFileAtomically(path, "3\n").Ok());
  EXPECT_EQ(ReadWholeFile(path), "3\n");
  EXPECT_EQ(NamesIn(dir.File("")), std::vector<std::string>{"game.fen"}) << "no temporary file is left";
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndRemovesTheTemporaryOne) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.File("settings.txt");
  WriteText(path, "old contents\n");

  AtomicWriteResult result;
  {
    FileSizeLimit limit(1024);
    result = WriteFileAtomically(path, std::string(100000, 'x'));
  }
  EXPECT_EQ(result.status, AtomicWriteResult::WRITE_FAILED);
  EXPECT_TRUE(result.old_file_kept);
  EXPECT_EQ(ReadWholeFile(path), "old contents\n");
  EXPECT_EQ(NamesIn(dir.File("")), std::vector<std::string>{"settings.txt"});
  EXPECT_EQ(OrvexUtils::AtomicWriteFailureText(result, "could not open file", "could not write FEN file"),
            "could not write FEN file (the old file is kept)");
}

TEST(AtomicFile, AFailedWriteOfANewFileLeavesNoFile) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.File("new.pgn");
  AtomicWriteResult result;
  {
    FileSizeLimit limit(1024);
    result = WriteFileAtomically(path, std::string(100000, 'x'));
  }
  EXPECT_EQ(result.status, AtomicWriteResult::WRITE_FAILED);
  EXPECT_FALSE(result.old_file_kept);
  EXPECT_TRUE(NamesIn(dir.File("")).empty());
  EXPECT_EQ(OrvexUtils::AtomicWriteFailureText(result, "could not open file", "could not write PGN file"),
            "could not write PGN file");
}

// Writing the target in place instead would truncate it first, so a write
// failing part way (here under a file-size limit) would lose the old file.
TEST(AtomicFile, WithoutATemporaryFileNothingIsWrittenAndTheOldFileIsKept) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string closed = dir.File("closed");
  ASSERT_TRUE(std::filesystem::create_directory(closed));
  // The longest name a folder takes leaves no room for the temporary suffix.
  std::vector<std::string> targets = {dir.File(std::string(NAME_MAX, 'n'))};
  // A closed folder binds only an unprivileged user.
  if (geteuid() != 0) targets.push_back(closed + "/settings.txt");
  const std::string old_text(5000, '#');
  for (const std::string& target : targets) WriteText(target, old_text);
  ASSERT_EQ(chmod(closed.c_str(), 0555), 0);

  for (const std::string& target : targets) {
    AtomicWriteResult result;
    {
      FileSizeLimit limit(1024);
      result = WriteFileAtomically(target, std::string(100000, 'x'));
    }
    EXPECT_EQ(result.status, AtomicWriteResult::OPEN_FAILED) << target;
    EXPECT_TRUE(result.old_file_kept) << target;
    EXPECT_EQ(OrvexUtils::AtomicWriteFailureText(result, "could not open file", "could not write FEN file"),
              "could not open file (the old file is kept)")
        << target;
    EXPECT_EQ(ReadWholeFile(target), old_text) << target;
  }
  chmod(closed.c_str(), 0755);
}

TEST(AtomicFile, TargetsThatCannotBeCreatedAreOpenFailures) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string directory = dir.File("folder");
  ASSERT_TRUE(std::filesystem::create_directory(directory));
  struct Case {
    std::string path;
    const char* what;
  };
  const Case cases[] = {
      {dir.File("missing/out.fen"), "a missing folder"},
      {directory, "a directory"},
      {"", "an empty name"},
  };
  for (const Case& c : cases) {
    const AtomicWriteResult result = WriteFileAtomically(c.path, "text\n");
    EXPECT_EQ(result.status, AtomicWriteResult::OPEN_FAILED) << c.what;
    EXPECT_EQ(OrvexUtils::AtomicWriteFailureText(result, "could not open file", "could not write FEN file"),
              "could not open file")
        << c.what;
  }
  EXPECT_TRUE(std::filesystem::is_directory(directory));
}

TEST(AtomicFile, ALinkStaysAndTheFileItNamesIsReplaced) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string real = dir.File("real.txt");
  const std::string link = dir.File("link.txt");
  WriteText(real, "old\n");
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);

  ASSERT_TRUE(WriteFileAtomically(link, "new\n").Ok());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadWholeFile(real), "new\n");
}

TEST(AtomicFile, AFifoWithoutReaderFailsAtOnceInsteadOfBlocking) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Watchdog watchdog;
  const AtomicWriteResult result = WriteFileAtomically(fifo, "text\n");
  EXPECT_EQ(result.status, AtomicWriteResult::OPEN_FAILED);
  struct stat info;
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "a FIFO is never replaced by a regular file";
}

TEST(AtomicFile, DevicesAreWrittenInPlace) {
  ASSERT_TRUE(WriteFileAtomically("/dev/null", "discarded\n").Ok());
  struct stat info;
  ASSERT_EQ(stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(RegularFile, OnlyRegularFilesAreOpenedForReading) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string regular = dir.File("game.pgn");
  const std::string link = dir.File("link.pgn");
  const std::string fifo = dir.File("pipe");
  WriteText(regular, "[Event \"?\"]\n");
  ASSERT_EQ(symlink(regular.c_str(), link.c_str()), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    std::string path;
    bool opens;
  };
  const Case cases[] = {
      {regular, true},      {link, true},          {fifo, false},
      {"/dev/zero", false}, {dir.File(""), false}, {dir.File("missing"), false},
      {"", false},
  };
  Watchdog watchdog;
  for (const Case& c : cases) {
    EXPECT_EQ(OrvexUtils::IsRegularFile(c.path), c.opens) << c.path;
    EXPECT_EQ(OrvexUtils::PathExists(c.path), c.path != dir.File("missing") && !c.path.empty()) << c.path;
    std::ifstream in;
    EXPECT_EQ(OrvexUtils::OpenRegularFileForReading(c.path, in), c.opens) << c.path;
    EXPECT_EQ(in.is_open(), c.opens) << c.path;
  }
  std::ifstream in;
  ASSERT_TRUE(OrvexUtils::OpenRegularFileForReading(regular, in, true));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "[Event \"?\"]");
}

}  // namespace
