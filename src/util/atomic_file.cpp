#include "util/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace OrvexUtils {

namespace {

using Result = AtomicWriteResult;

Result Failure(Result::Status status, bool old_file_kept) {
  Result result;
  result.status = status;
  result.old_file_kept = old_file_kept;
  return result;
}

// Writes the whole text, retrying short writes and interrupted calls.
bool WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// A failed close can be the first sign of a failed write, so both count.
bool WriteAndClose(int fd, const std::string& text, bool sync) {
  bool ok = WriteAll(fd, text);
  if (ok && sync && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  return ok;
}

// The mode a newly created file would get.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// For targets that cannot be replaced by renaming (devices, pipes) and for
// the file a dangling link names. Opening does not wait for a FIFO's reader;
// once open, writes block as usual.
Result WriteInPlace(const std::string& path, const std::string& text, bool create) {
  const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return Failure(Result::OPEN_FAILED, false);
  const int status_flags = ::fcntl(fd, F_GETFL);
  if (status_flags >= 0) ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK);
  if (!WriteAndClose(fd, text, false)) return Failure(Result::WRITE_FAILED, false);
  return Result{};
}

// Follows a symbolic link to the file it names; false for a dangling link.
bool ResolveLink(const std::string& path, std::string& target, struct stat& info) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr || ::stat(resolved, &info) != 0) return false;
  target = resolved;
  return true;
}

// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The temporary file's name, noted for the signal handlers. A name is
// copied in whole before it is marked valid, so a handler never reads half
// of one.
char noted_temporary_name[PATH_MAX];
volatile std::sig_atomic_t temporary_name_noted = 0;

void NoteTemporaryFile(const std::string& path) {
  temporary_name_noted = 0;
  // A name the system would not take anyway is not noted.
  if (path.size() >= sizeof noted_temporary_name) return;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(noted_temporary_name, path.c_str(), path.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  temporary_name_noted = 1;
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::string& path, const std::string& text) {
  // An empty name would put the temporary file in the current directory.
  if (path.empty()) return Failure(Result::OPEN_FAILED, false);
  std::string target = path;
  struct stat info;
  const bool exists = ::lstat(target.c_str(), &info) == 0;
  // A name longer than the folder takes cannot be created.
  if (!exists && errno == ENAMETOOLONG) return Failure(Result::OPEN_FAILED, false);
  if (exists && S_ISLNK(info.st_mode) && !ResolveLink(path, target, info))
    return WriteInPlace(path, text, true);
  if (exists && S_ISDIR(info.st_mode)) return Failure(Result::OPEN_FAILED, false);
  if (exists && !S_ISREG(info.st_mode)) return WriteInPlace(target, text, false);
  // Renaming would replace a file its owner protected from writing (or one
  // on a read-only file system); it stays as it was.
  if (exists && ::access(target.c_str(), W_OK) != 0) return Failure(Result::OPEN_FAILED, true);

  // Not the target's name with a suffix: that could pass the folder's limit
  // on the length of a name.
  std::string temp_name = FolderOf(target) + "/.orvex-XXXXXX";
  const int fd = CreateNotedTemporaryFile(temp_name);
  // Writing the target in place instead would truncate it first, and a
  // failure part way would then lose the old file: no temporary file, no write.
  if (fd < 0) return Failure(Result::OPEN_FAILED, exists);
  bool ok = ::fchmod(fd, exists ? (info.st_mode & 07777) : NewFileMode()) == 0;
  // Only a privileged writer can hand the file back to its owner; the
  // others keep their own ownership, as a rewrite in place would not.
  if (exists && ::geteuid() == 0 && ::fchown(fd, info.st_uid, info.st_gid) != 0) {
    // Not worth failing the write for: the text is what the user asked for.
  }
  ok = WriteAndClose(fd, text, true) && ok;
  if (!ok || ::rename(temp_name.c_str(), target.c_str()) != 0) {
    ::unlink(temp_name.c_str());
    ForgetTemporaryFile();
    return Failure(Result::WRITE_FAILED, exists);
  }
  ForgetTemporaryFile();
  return Result{};
}

std::string AtomicWriteFailureText(const AtomicWriteResult& result, const std::string& open_reason,
                                   const std::string& write_reason) {
  std::string text = result.status == AtomicWriteResult::OPEN_FAILED ? open_reason : write_reason;
  if (result.old_file_kept) text += " (" + NOTE_OLD_FILE_KEPT + ")";
  return text;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

int OpenRegularFileDescriptor(const std::string& path) {
  // Checked by name first, so that a device is not even opened (opening
  // some has effects of its own).
  if (!IsRegularFile(path)) return -1;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int status_flags = ::fcntl(fd, F_GETFL);
  if (status_flags >= 0) ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK);
  return fd;
}

std::FILE* OpenRegularCFile(const std::string& path) {
  const int fd = OpenRegularFileDescriptor(path);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return file;
}

bool OpenRegularFileForReading(const std::string& path, std::ifstream& stream, bool binary) {
  if (stream.is_open()) stream.close();
  const int fd = OpenRegularFileDescriptor(path);
  if (fd < 0) return false;
  const std::ios::openmode mode = binary ? std::ios::in | std::ios::binary : std::ios::in;
  // A file stream cannot take a descriptor; opening the descriptor's entry
  // in /proc opens the very file examined, whatever the name names by now.
  stream.open("/proc/self/fd/" + std::to_string(fd), mode);
  // Without /proc the check by descriptor has to do.
  if (stream.fail()) {
    stream.clear();
    stream.open(path, mode);
  }
  ::close(fd);
  if (stream.fail()) {
    stream.close();
    return false;
  }
  return true;
}

int CreateNotedTemporaryFile(std::string& name) {
  // No signal may find the file made but not yet noted.
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  const int fd = ::mkstemp(name.data());
  if (fd >= 0) NoteTemporaryFile(name);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return fd;
}

void ForgetTemporaryFile() { temporary_name_noted = 0; }

void RemoveNotedTemporaryFile() {
  if (temporary_name_noted == 0) return;
  temporary_name_noted = 0;
  // unlink is async-signal-safe; errno is the interrupted code's.
  const int saved_errno = errno;
  ::unlink(noted_temporary_name);
  errno = saved_errno;
}

}  // namespace OrvexUtils
