#include "util/terminal.h"

#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "util/header_constants.h"
#include "util/output_log.h"

namespace {

termios original_terminal;

void RestoreTerminal() { tcsetattr(0, TCSANOW, &original_terminal); }

// Input that the C library had buffered when standard input was made
// unbuffered; served before anything read later.
std::string rescued_input;

// Bytes the C library holds in stdin's buffer and has not handed out yet.
std::size_t StdinReadAhead() {
#if defined(__GLIBC__)
  constexpr int in_backup_area = 0x100;  // glibc's _IO_IN_BACKUP
  std::size_t count = static_cast<std::size_t>(stdin->_IO_read_end - stdin->_IO_read_ptr);
  if (stdin->_flags & in_backup_area)
    count += static_cast<std::size_t>(stdin->_IO_save_end - stdin->_IO_save_base);
  return count;
#else
  return 0;
#endif
}

// setbuf drops whatever the old buffer still holds (an interface sends
// "xboard" and "protover 2" in one write), so take it out first.
void RescueBufferedInput() {
  std::size_t count = StdinReadAhead();
  std::string bytes(count, '\0');
  count = std::fread(bytes.data(), 1, count, stdin);
  rescued_input.append(bytes, 0, count);
}

bool TakeRescuedLine(std::string& line) {
  const std::size_t end = rescued_input.find('\n');
  if (end == std::string::npos) return false;
  line = rescued_input.substr(0, end);
  rescued_input.erase(0, end + 1);
  return true;
}

bool QueryWindowSize(winsize& size) {
  return ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
}

}  // namespace

std::string ReadInputLine() {
  std::string line;
  if (!TakeRescuedLine(line)) {
    // A rescued partial line is completed by what follows it on the stream.
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (!read && rescued_input.empty()) return CMD_QUIT;
    line = std::exchange(rescued_input, std::string()) + line;
  }
  LogOnlySection log_only;
  output_log << LOG_RECEIVED_INPUT << ": " << line << '\n';
  return line;
}

bool IsInputAvailable() {
  // Lines the C library has already read from the descriptor are invisible
  // to the poll, so its buffer counts as waiting input too.
  if (!rescued_input.empty() || StdinReadAhead() > 0) return true;
  // -1 (end of input) also counts, so the next read sees the end and quits.
  if (std::cin.rdbuf()->in_avail() != 0) return true;
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(0, &readable);
  timeval no_wait{0, 0};
  return select(1, &readable, nullptr, nullptr, &no_wait) != 0;
}

void SetStdinRawMode() {
  static bool done = false;
  if (done) return;
  done = true;
  termios attributes;
  if (tcgetattr(0, &attributes) == 0) {
    // Leave the terminal as we found it when the process ends.
    original_terminal = attributes;
    std::atexit(RestoreTerminal);
    attributes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    tcsetattr(0, TCSANOW, &attributes);
  }
  RescueBufferedInput();
  std::setbuf(stdin, nullptr);
  LogOnly("Stdin has been set to raw mode (OS: Unix compatible).");
  output_log.Flush();
}

int TerminalRows() {
  winsize size{};
  return QueryWindowSize(size) ? size.ws_row : 25;
}

int TerminalColumns() {
  winsize size{};
  return QueryWindowSize(size) ? size.ws_col : 80;
}

bool FileExists(const std::string& path) {
  // Asked without opening the file: opening a FIFO would block.
  return !path.empty() && access(path.c_str(), R_OK) == 0;
}

std::string ExecutableDirectory(const std::string& program_path) {
  static const std::string directory = [&] {
    const std::size_t slash = program_path.rfind('/');
    const std::string head = slash == std::string::npos ? std::string() : program_path.substr(0, slash);
    return head.empty() ? std::string(".") : head;
  }();
  return directory;
}

void StartupHook() {}
