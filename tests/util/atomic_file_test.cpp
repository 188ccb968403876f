/*
 * Tests of WriteFileAtomically, which writes through a temporary file beside the target and
 * reports a status, whether the old file was kept, and a failure text built by
 * AtomicWriteFailureText. Each test makes its own TempDir and checks the target's contents and the
 * folder's names afterwards, so no temporary file may be left. FileSizeLimit forces a write to
 * fail part way. RunInChild isolates privilege changes and fatal signals from the test process,
 * and Watchdog guards calls that could block. The last tests cover the registry of the noted
 * temporary file and the helpers that open only regular files.
 */
#include "util/atomic_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/file_size_limit.h"
#include "util/child_process.h"
#include "util/temp_dir.h"

namespace {

using OrvexUtils::AtomicWriteResult;
using OrvexUtils::WriteFileAtomically;

// Sets up a file directly, not through the code under test, so the old contents are known.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// directory_iterator gives no fixed order, so callers compare against one name or a count only.
std::vector<std::string> NamesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  // Masking with 07777 drops the file-type bits, so the result compares directly with a mode such
  // as 0640.
  return info.st_mode & 07777;
}

using test_common::FileSizeLimit;

// Fails the test (by ending it) instead of hanging when a call blocks.
class Watchdog {
 public:
  // SIGALRM's default action ends the process, so a blocking call fails the run after 20 seconds
  // instead of hanging it; the destructor cancels the alarm.
  Watchdog() { alarm(20); }
  ~Watchdog() { alarm(0); }
};

TEST(AtomicFile, ReplacesTheTargetAndKeepsItsPermissions) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.File("game.fen");

  ASSERT_TRUE(WriteFileAtomically(path, "first\n").Ok());
  EXPECT_EQ(ReadWholeFile(path), "first\n");

  // The replacement is a new file, so it keeps 0640 only if the writer copies the old file's mode
  // onto it.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const AtomicWriteResult result = WriteFileAtomically(path, "second, longer text\n");
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(ReadWholeFile(path), "second, longer text\n");
  EXPECT_EQ(ModeOf(path), 0640u);
  // A shorter text leaves nothing of the longer one behind.
  ASSERT_TRUE(WriteFileAtomically(path, "3\n").Ok());
  EXPECT_EQ(ReadWholeFile(path), "3\n");
  // dir.File("") is the folder itself.
  EXPECT_EQ(NamesIn(dir.File("")), std::vector<std::string>{"game.fen"}) << "no temporary file is left";
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndRemovesTheTemporaryOne) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.File("settings.txt");
  WriteText(path, "old contents\n");

  AtomicWriteResult result;
  {
    // The scope lifts the 1024-byte limit before the checks read files back; the 100000-byte text
    // exceeds it.
    FileSizeLimit limit(1024);
    result = WriteFileAtomically(path, std::string(100000, 'x'));
  }
  EXPECT_EQ(result.status, AtomicWriteResult::WRITE_FAILED);
  EXPECT_TRUE(result.old_file_kept);
  EXPECT_EQ(ReadWholeFile(path), "old contents\n");
  EXPECT_EQ(NamesIn(dir.File("")), std::vector<std::string>{"settings.txt"});
  // With old_file_kept set, the write-failure text gains the suffix "(the old file is kept)".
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
  // With no earlier file, old_file_kept is false and the failure text has no suffix.
  EXPECT_FALSE(result.old_file_kept);
  EXPECT_TRUE(NamesIn(dir.File("")).empty());
  EXPECT_EQ(OrvexUtils::AtomicWriteFailureText(result, "could not open file", "could not write PGN file"),
            "could not write PGN file");
}

// Makes a folder whose path leaves room for a one-letter file name within
// PATH_MAX but not for the temporary file's name beside it.
bool MakeFolderNearThePathLimit(const std::string& base, std::string& folder) {
  // Each part is at most 200 characters, under NAME_MAX. The last part is cut so the folder ends
  // at exactly wanted characters: with PATH_MAX 4096 the folder is 4088 long, "/n" fits, and only
  // a few more characters would.
  const std::size_t wanted = PATH_MAX - 8;
  folder = base;
  // create_directory also returns false if the folder already exists.
  if (!std::filesystem::create_directory(folder)) return false;
  while (folder.size() + 1 < wanted) {
    const std::size_t part = std::min<std::size_t>(200, wanted - folder.size() - 1);
    folder.push_back('/');
    folder.append(part, 'd');
    if (!std::filesystem::create_directory(folder)) return false;
  }
  return true;
}

// Writing the target in place instead would truncate it first, so a write
// failing part way (here under a file-size limit) would lose the old file.
TEST(AtomicFile, WithoutATemporaryFileNothingIsWrittenAndTheOldFileIsKept) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  std::string folder;
  ASSERT_TRUE(MakeFolderNearThePathLimit(dir.File("deep"), folder));
  const std::string target = folder + "/n";
  const std::string old_text(5000, '#');
  WriteText(target, old_text);
  ASSERT_EQ(ReadWholeFile(target), old_text);

  AtomicWriteResult result;
  {
    FileSizeLimit limit(1024);
    result = WriteFileAtomically(target, std::string(100000, 'x'));
  }
  // The temporary file cannot be created, and the writer does not fall back to writing in place:
  // the 5000-byte old text survives even under the size limit.
  EXPECT_EQ(result.status, AtomicWriteResult::OPEN_FAILED);
  EXPECT_TRUE(result.old_file_kept);
  EXPECT_EQ(OrvexUtils::AtomicWriteFailureText(result, "could not open file", "could not write FEN file"),
            "could not open file (the old file is kept)");
  EXPECT_EQ(ReadWholeFile(target), old_text);
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"n"});
}

// The temporary file has a short name of its own, so the longest name a
// folder takes can be written and replaced; one character more is refused
// as a file that cannot be created.
TEST(AtomicFile, AnyNameTheFolderTakesCanBeWritten) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  // NAME_MAX characters is the longest name; one more makes the path fail at creation.
  const std::string name(NAME_MAX, 'n');
  const std::string target = dir.File(name);
  ASSERT_TRUE(WriteFileAtomically(target, "first\n").Ok());
  ASSERT_TRUE(WriteFileAtomically(target, "second\n").Ok());
  EXPECT_EQ(ReadWholeFile(target), "second\n");

  const AtomicWriteResult result = WriteFileAtomically(dir.File(name + "n"), "text\n");
  EXPECT_EQ(result.status, AtomicWriteResult::OPEN_FAILED);
  EXPECT_EQ(OrvexUtils::AtomicWriteFailureText(result, "could not open file", "could not write FEN file"),
            "could not open file");
  EXPECT_EQ(NamesIn(dir.File("")), std::vector<std::string>{name}) << "no temporary file is left";
}

// Used as both the user and the group id of the child.
constexpr uid_t NOBODY = 65534;

// Permissions bind no privileged process: a child run by root first
// becomes nobody. False when that is not allowed here.
bool BecomeUnprivileged() {
  // Groups and group id must be dropped before setuid, since afterwards the process can no longer
  // change them.
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0;
}

// A file that is protected from writing, or stands in a folder that takes
// no new file (a read-only folder), is not replaced, and the reason says
// that the old file is still there.
TEST(AtomicFile, AnOldFileThatCannotBeReplacedIsKeptAndTheReasonSaysSo) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string open = dir.File("open"), closed = dir.File("closed");
  ASSERT_TRUE(std::filesystem::create_directory(open));
  ASSERT_TRUE(std::filesystem::create_directory(closed));
  const std::string targets[] = {open + "/protected.fen", closed + "/writable.fen",
                                 closed + "/protected.fen"};
  for (const std::string& target : targets) WriteText(target, "old\n");
  ASSERT_EQ(chmod(targets[0].c_str(), 0444), 0);
  ASSERT_EQ(chmod(targets[2].c_str(), 0444), 0);
  // As root, everything is handed to nobody, so the child owns the files and folders and only
  // their permission bits stop it.
  if (geteuid() == 0) {
    for (const std::string& path : {dir.File(""), open, closed, targets[0], targets[1], targets[2]})
      ASSERT_EQ(chown(path.c_str(), NOBODY, NOBODY), 0) << path;
  }
  // The folder is closed only after its files were written. Reopen restores write permission at
  // scope exit so the scratch folder's contents can be removed.
  ASSERT_EQ(chmod(closed.c_str(), 0555), 0);
  struct Reopen {
    std::string folder;
    ~Reopen() { chmod(folder.c_str(), 0755); }
  } reopen{closed};

  // The child drops privileges and prints each result; the parent's identity stays unchanged.
  const ChildResult child = RunInChild([&] {
    if (!BecomeUnprivileged()) {
      std::cout << "unprivileged user not available";
      return;
    }
    for (const std::string& target : targets) {
      const AtomicWriteResult result = WriteFileAtomically(target, "new\n");
      std::cout << result.status << ' '
                << OrvexUtils::AtomicWriteFailureText(result, "could not open file",
                                                      "could not write FEN file")
                << '\n';
    }
  });
  if (child.output == "unprivileged user not available") GTEST_SKIP() << child.output;
  ASSERT_TRUE(child.Exited(0));
  // All three targets give the open failure with the old file kept, including the protected file
  // in the open folder, where a temporary file could have been created.
  EXPECT_EQ(child.output,
            "1 could not open file (the old file is kept)\n"
            "1 could not open file (the old file is kept)\n"
            "1 could not open file (the old file is kept)\n");
  for (const std::string& target : targets) EXPECT_EQ(ReadWholeFile(target), "old\n") << target;
  EXPECT_EQ(NamesIn(open), std::vector<std::string>{"protected.fen"});
  // The closed folder still holds only its two files.
  EXPECT_EQ(NamesIn(closed).size(), 2u);
}

// A signal that ends the process part way through a write finds the
// temporary file noted, so that its handler can remove the file.
TEST(AtomicFile, TheTemporaryFileIsNotedWhileItIsWritten) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.File("settings.txt");
  WriteText(path, "old contents\n");
  const ChildResult child = RunInChild([&] {
    // The write past the size limit raises SIGXFSZ in the middle of it.
    test_common::RemoveNotedFileAndExitPast(1024);
    WriteFileAtomically(path, std::string(100000, 'x'));
  });
  // The exit status shows the signal handler found and removed the noted file; the target was
  // never replaced.
  EXPECT_TRUE(child.Exited(test_common::NOTED_FILE_REMOVED_STATUS)) << child.status;
  EXPECT_EQ(ReadWholeFile(path), "old contents\n");
  EXPECT_EQ(NamesIn(dir.File("")), std::vector<std::string>{"settings.txt"}) << "no temporary file is left";
}

// Only the noted file goes, and only while it is noted.
TEST(AtomicFile, ANotedTemporaryFileIsRemovedUntilItIsForgotten) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  // The templates are filled in by CreateNotedTemporaryFile, which changes the strings, so
  // exists() checks the real names.
  std::string first = dir.File("first-XXXXXX"), second = dir.File("second-XXXXXX");
  const int first_fd = OrvexUtils::CreateNotedTemporaryFile(first);
  ASSERT_GE(first_fd, 0);
  close(first_fd);
  // Forgetting the first file means the following removal touches only the second.
  OrvexUtils::ForgetTemporaryFile();
  const int second_fd = OrvexUtils::CreateNotedTemporaryFile(second);
  ASSERT_GE(second_fd, 0);
  close(second_fd);
  OrvexUtils::RemoveNotedTemporaryFile();
  EXPECT_TRUE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
  // Removed once: a file of that name made later stays.
  WriteText(second, "later\n");
  // The note is cleared by the first removal, so this call leaves the new file alone.
  OrvexUtils::RemoveNotedTemporaryFile();
  EXPECT_TRUE(std::filesystem::exists(second));
  std::string missing = dir.File("missing/x-XXXXXX");
  // A template in a missing folder gives -1.
  EXPECT_EQ(OrvexUtils::CreateNotedTemporaryFile(missing), -1);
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
  // The directory case neither fails silently nor replaces the directory.
  EXPECT_TRUE(std::filesystem::is_directory(directory));
}

TEST(AtomicFile, ALinkStaysAndTheFileItNamesIsReplaced) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string real = dir.File("real.txt");
  const std::string link = dir.File("link.txt");
  WriteText(real, "old\n");
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);

  // The link is followed: the link itself remains and the file it names gets the new text.
  ASSERT_TRUE(WriteFileAtomically(link, "new\n").Ok());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadWholeFile(real), "new\n");
}

TEST(AtomicFile, AFifoWithoutReaderFailsAtOnceInsteadOfBlocking) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing with no reader would block, so the watchdog ends a hang; lstat
  // checks the FIFO node itself, not what it might point to.
  Watchdog watchdog;
  const AtomicWriteResult result = WriteFileAtomically(fifo, "text\n");
  EXPECT_EQ(result.status, AtomicWriteResult::OPEN_FAILED);
  struct stat info;
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "a FIFO is never replaced by a regular file";
}

TEST(AtomicFile, DevicesAreWrittenInPlace) {
  // stat afterwards shows /dev/null is still a character device, not a regular file renamed over
  // it.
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
  // A link to a regular file opens; a FIFO, a device, a directory, a missing path and an empty
  // name do not, though PathExists is true for all but the last two.
  const Case cases[] = {
      {regular, true},      {link, true},          {fifo, false},
      {"/dev/zero", false}, {dir.File(""), false}, {dir.File("missing"), false},
      {"", false},
  };
  // Opening the FIFO for reading could block without a writer, so the watchdog covers the loop.
  Watchdog watchdog;
  for (const Case& c : cases) {
    EXPECT_EQ(OrvexUtils::IsRegularFile(c.path), c.opens) << c.path;
    EXPECT_EQ(OrvexUtils::PathExists(c.path), c.path != dir.File("missing") && !c.path.empty()) << c.path;
    std::ifstream in;
    EXPECT_EQ(OrvexUtils::OpenRegularFileForReading(c.path, in), c.opens) << c.path;
    EXPECT_EQ(in.is_open(), c.opens) << c.path;
    const int fd = OrvexUtils::OpenRegularFileDescriptor(c.path);
    EXPECT_EQ(fd >= 0, c.opens) << c.path;
    if (fd >= 0) close(fd);
    std::FILE* file = OrvexUtils::OpenRegularCFile(c.path);
    EXPECT_EQ(file != nullptr, c.opens) << c.path;
    if (file != nullptr) std::fclose(file);
  }
  std::ifstream in;
  ASSERT_TRUE(OrvexUtils::OpenRegularFileForReading(regular, in, true));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "[Event \"?\"]");
  // The descriptor reads the file from its start and blocks as usual.
  const int fd = OrvexUtils::OpenRegularFileDescriptor(regular);
  ASSERT_GE(fd, 0);
  // The descriptor handed back has no O_NONBLOCK set, so later reads block normally.
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  char first = 0;
  EXPECT_EQ(read(fd, &first, 1), 1);
  EXPECT_EQ(first, '[');
  close(fd);
}

}  // namespace
