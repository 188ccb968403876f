#include "engine/input_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/header_constants.h"
#include "util/output_log.h"

namespace {

constexpr std::size_t READ_CHUNK = 4096;
// Reads one poll may spend skipping a dropped line.
constexpr std::size_t SKIP_READS_PER_POLL = InputReader::MAX_LINE_LENGTH / READ_CHUNK;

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
  const std::size_t count = static_cast<std::size_t>(got);
  std::size_t first = 0;
  if (skipping) {
    const void* feed = std::memchr(chunk, '\n', count);
    if (feed == nullptr) return true;  // all of it belongs to the dropped line
    skipping = false;
    first = static_cast<std::size_t>(static_cast<const char*>(feed) - chunk) + 1;
  }
  // Lines handed out go first, so the buffer holds only the line being read.
  if (start > 0) {
    buffer.erase(0, start);
    scanned -= start;
    start = 0;
  }
  buffer.append(chunk + first, count - first);
  return true;
}

InputReader::Found InputReader::Scan() {
  if (skipping) return Found::NOTHING;
  const std::size_t feed = buffer.find('\n', scanned);
  scanned = feed == std::string::npos ? buffer.size() : feed;
  if (scanned - start > MAX_LINE_LENGTH) return Found::TOO_LONG;
  return feed == std::string::npos ? Found::NOTHING : Found::LINE;
}

InputReader::Found InputReader::TakeLine(std::string& line) {
  const Found found = Scan();
  std::size_t end;  // where the line's bytes end in the buffer
  if (found == Found::NOTHING) {
    // The last line of the input may lack its line feed.
    if (!at_end || start == buffer.size()) return Found::NOTHING;
    end = buffer.size();
  } else {
    end = scanned;
  }
  if (found == Found::TOO_LONG) {
    dropped_start.assign(buffer, start, DROPPED_START_LENGTH);
    // Without its line feed in the buffer, the rest is still to come.
    skipping = end == buffer.size() && !at_end;
  } else {
    line.assign(buffer, start, end - start);
  }
  start = scanned = end < buffer.size() ? end + 1 : end;
  if (start == buffer.size()) {
    buffer.clear();
    start = scanned = 0;
  }
  return found == Found::NOTHING ? Found::LINE : found;
}

std::string InputReader::ReadLine() {
  dropped = false;
  std::string line;
  for (;;) {
    const Found found = TakeLine(line);
    if (found == Found::LINE) break;
    if (found == Found::TOO_LONG) {
      dropped = true;
      return {};
    }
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
  std::size_t skip_reads = 0;
  while (Scan() == Found::NOTHING && !at_end) {
    if (skipping && ++skip_reads > SKIP_READS_PER_POLL) return false;
    if (!Fill(false)) break;
  }
  return Scan() != Found::NOTHING || at_end;
}

InputReader& StandardInput() {
  static InputReader reader(0);
  return reader;
}
