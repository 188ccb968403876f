#include "util/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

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

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::string& path, const std::string& text) {
  // An empty name would put the temporary file in the current directory.
  if (path.empty()) return Failure(Result::OPEN_FAILED, false);
  std::string target = path;
  struct stat info;
  const bool exists = ::lstat(target.c_str(), &info) == 0;
  if (exists && S_ISLNK(info.st_mode) && !ResolveLink(path, target, info))
    return WriteInPlace(path, text, true);
  if (exists && S_ISDIR(info.st_mode)) return Failure(Result::OPEN_FAILED, false);
  if (exists && !S_ISREG(info.st_mode)) return WriteInPlace(target, text, false);
  // Renaming would replace a file its owner protected from writing.
  if (exists && ::access(target.c_str(), W_OK) != 0) return Failure(Result::OPEN_FAILED, false);

  std::string temp_name = target + ".XXXXXX";
  const int fd = ::mkstemp(temp_name.data());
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
    return Failure(Result::WRITE_FAILED, exists);
  }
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

bool OpenRegularFileForReading(const std::string& path, std::ifstream& stream, bool binary) {
  if (stream.is_open()) stream.close();
  if (!IsRegularFile(path)) return false;
  stream.open(path, binary ? std::ios::in | std::ios::binary : std::ios::in);
  if (stream.fail()) {
    stream.close();
    return false;
  }
  return true;
}

}  // namespace OrvexUtils
