#include "util/terminal.h"

#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "util/header_constants.h"
#include "util/output_log.h"

namespace {

termios original_terminal;
bool original_terminal_saved = false;

void RestoreTerminal() { tcsetattr(0, TCSANOW, &original_terminal); }

bool QueryWindowSize(winsize& size) {
  return ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
}

}  // namespace

std::string ReadInputLine() {
  std::string line;
  if (!std::getline(std::cin, line)) return CMD_QUIT;
  const bool console = output_log.SetConsoleEnabled(false);
  output_log << LOG_RECEIVED_INPUT << ": " << line << '\n';
  output_log.SetConsoleEnabled(console);
  output_log.Flush();
  return line;
}

bool IsInputAvailable() {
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
    if (!original_terminal_saved) {
      original_terminal_saved = true;
      std::atexit(RestoreTerminal);
    }
    attributes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    tcsetattr(0, TCSANOW, &attributes);
  }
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
  std::ifstream stream(path);
  return stream.is_open();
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
