#include "engine/input_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "util/header_constants.h"
#include "util/output_log.h"

namespace {

constexpr std::size_t READ_CHUNK = 4096;

// Whether the descriptor has data (or its end) to read right now.
bool IsReadable(int descriptor) {
  pollfd request{descriptor, POLLIN, 0};
  int ready;
  do {
    ready = poll(&request, 1, 0);
  } while (ready < 0 && errno == EINTR);
  // An error or hang-up also counts: the next read then reports the end.
  return ready != 0;
}

}  // namespace

InputReader::InputReader(int input_descriptor) : descriptor(input_descriptor) {}

bool InputReader::Fill(bool wait) {
  if (at_end) return false;
  if (!wait && !IsReadable(descriptor)) return false;
  char chunk[READ_CHUNK];
  ssize_t got;
  do {
    got = read(descriptor, chunk, sizeof chunk);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    at_end = true;
    return false;
  }
  buffer.append(chunk, static_cast<std::size_t>(got));
  return true;
}

bool InputReader::TakeLine(std::string& line) {
  const std::size_t end = buffer.find('\n');
  if (end == std::string::npos) {
    // The last line of the input may lack its line feed.
    if (!at_end || buffer.empty()) return false;
    line.swap(buffer);
    buffer.clear();
    return true;
  }
  line.assign(buffer, 0, end);
  buffer.erase(0, end + 1);
  return true;
}

std::string InputReader::ReadLine() {
  std::string line;
  while (!TakeLine(line)) {
    if (at_end) return CMD_QUIT;
    Fill(true);
  }
  LogOnlySection log_only;
  output_log << LOG_RECEIVED_INPUT << ": " << line << '\n';
  return line;
}

bool InputReader::IsLineAvailable() {
  // Take in everything that is there now, so a line split over several
  // writes is seen once it is whole.
  while (buffer.find('\n') == std::string::npos && Fill(false)) {
  }
  return buffer.find('\n') != std::string::npos || at_end;
}

InputReader& StandardInput() {
  static InputReader reader(0);
  return reader;
}
