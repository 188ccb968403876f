// Files the user names: written so that a failure never leaves a half-written
// file behind, and read only when they are regular files, so that a FIFO or a
// device cannot block the engine or feed it an endless line.
#pragma once

#include <fstream>
#include <string>

namespace OrvexUtils {

struct AtomicWriteResult {
  enum Status {
    OK = 0,
    OPEN_FAILED = 1,   // the target (or a temporary file beside it) could not be created
    WRITE_FAILED = 2,  // a write, the flush to disk, the close or the rename failed
  };
  Status status = OK;
  bool old_file_kept = false;  // a previous file exists and was left as it was

  bool Ok() const { return status == OK; }
};

// Appended to a write error when the previous file was left untouched.
inline const std::string NOTE_OLD_FILE_KEPT = "the old file is kept";

// Replaces the file at path by text: the text goes to a new temporary file in
// the target's folder, every write, the flush to disk and the close are
// checked, and only then is it renamed over the target (keeping the old
// file's permissions). On any failure the temporary file is removed and the
// old file stays as it was. When no temporary file can be made there (a
// folder that takes no new files, a name too long for the suffix), nothing
// is written and the old file is kept. A symbolic link is followed, so the
// link stays and the file it names is replaced. A device or FIFO cannot be
// replaced and is written in place; a FIFO without a reader fails at once
// instead of blocking.
AtomicWriteResult WriteFileAtomically(const std::string& path, const std::string& text);

// The reason of a failed write: open_reason when the file could not be
// created, otherwise write_reason, followed by " (the old file is kept)" when
// the previous file is untouched.
std::string AtomicWriteFailureText(const AtomicWriteResult& result, const std::string& open_reason,
                                   const std::string& write_reason);

// Whether path names a regular file (a link to one counts). Never opens the
// file, so it cannot block on a FIFO.
bool IsRegularFile(const std::string& path);
// Whether anything exists at path (a link counts when its target exists),
// found without opening it.
bool PathExists(const std::string& path);

// Opens stream for reading (binary when asked) only when path names a
// regular file; false, with the stream closed, for anything else or when
// opening fails. A FIFO, a device such as /dev/zero or a directory is
// refused without being opened.
bool OpenRegularFileForReading(const std::string& path, std::ifstream& stream, bool binary = false);

}  // namespace OrvexUtils
