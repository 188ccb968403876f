// Files the user names: written so that a failure never leaves a half-written
// file behind, and read only when they are regular files, so that a FIFO or a
// device cannot block the engine or feed it an endless line.
#pragma once

#include <cstdio>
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
// the target's folder (under a short name of its own, so that any name the
// folder takes can be written), every write, the flush to disk and the close
// are checked, and only then is it renamed over the target (keeping the old
// file's permissions). On any failure the temporary file is removed and the
// old file stays as it was. When no temporary file can be made there (a
// folder that takes no new files), nothing is written and the old file is
// kept. A symbolic link is followed, so the link stays and the file it names
// is replaced; a hard link does not follow: the other names keep the old
// file. A device or FIFO cannot be replaced and is written in place; a FIFO
// without a reader fails at once instead of blocking.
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
// refused without blocking, also when it takes the name's place between the
// check and the opening.
bool OpenRegularFileForReading(const std::string& path, std::ifstream& stream, bool binary = false);

// A read-only descriptor of path when it names a regular file, else -1. The
// file is opened without waiting (a FIFO would block) and examined through
// the descriptor, so nothing put in its place in between gets through.
int OpenRegularFileDescriptor(const std::string& path);
// The same as a C stream ("rb"); nullptr for anything but a regular file.
std::FILE* OpenRegularCFile(const std::string& path);

// The temporary file being written is noted, so that a signal ending the
// process can remove it; one at a time, as the engine writes one file at a
// time.
//
// mkstemp on name (which ends in XXXXXX), noting the file it makes; no
// signal is taken between the two. The descriptor, or -1.
int CreateNotedTemporaryFile(std::string& name);
// Called once the file is renamed or removed.
void ForgetTemporaryFile();
// Removes the noted file, if any; async-signal-safe, for the handlers of
// the signals that end the process.
void RemoveNotedTemporaryFile();

}  // namespace OrvexUtils
