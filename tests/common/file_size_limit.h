// A file-size limit makes every write past it fail with EFBIG, a real write
// failure that even a privileged test cannot bypass. SIGXFSZ would end the
// process, so it is ignored while the limit holds.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "util/atomic_file.h"

namespace test_common {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_;
  sighandler_t old_handler_;
};

// For a child process about to write: a write past `bytes` raises SIGXFSZ,
// whose handler removes the noted temporary file as the engine's handlers of
// ending signals do, then exits with status 3.
inline constexpr int NOTED_FILE_REMOVED_STATUS = 3;
inline void RemoveNotedFileAndExitPast(rlim_t bytes) {
  signal(SIGXFSZ, [](int) {
    OrvexUtils::RemoveNotedTemporaryFile();
    _exit(NOTED_FILE_REMOVED_STATUS);
  });
  rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace test_common
