// The engine's one reader of standard input: it reads descriptor 0 into its
// own buffer and splits the lines there, so that "is a line waiting" is
// answered from that buffer and a zero-timeout poll, and the lines of one
// write are all kept however they arrive.
#pragma once

#include <cstddef>
#include <string>

class InputReader {
 public:
  // The longest line kept, line feed not counted: far above anything a
  // person or an interface sends. A longer line is dropped as it arrives,
  // so no input can make the buffer grow past this and one read.
  static constexpr std::size_t MAX_LINE_LENGTH = 64 * 1024;
  // How much of a dropped line is kept to name it in the error.
  static constexpr std::size_t DROPPED_START_LENGTH = 16;

  explicit InputReader(int descriptor);
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  // Waits for one whole line and returns it without its line feed; "quit"
  // once input has ended or failed. A last line without a line feed still
  // counts as a line. Every line read is noted in the log.
  // A line longer than MAX_LINE_LENGTH is returned, once, as the empty text
  // with LineWasDropped() set, as soon as it is known to be too long; the
  // rest of it is skipped unread by the calls that follow.
  std::string ReadLine();
  // Whether the last ReadLine stood for a dropped line, and that line's
  // first bytes.
  bool LineWasDropped() const { return dropped; }
  const std::string& DroppedLineStart() const { return dropped_start; }
  // Whether a whole line (or a line known to be too long, or the end of
  // input) is waiting. Never blocks: it takes in what the descriptor holds
  // right now, and skips at most MAX_LINE_LENGTH bytes of a dropped line
  // per call, so an endless line cannot hold it.
  bool IsLineAvailable();
  // Whether ReadLine would see the end of input now.
  bool AtEnd() const { return at_end && start == buffer.size(); }

 private:
  enum class Found { NOTHING, LINE, TOO_LONG };

  // One read() into the buffer; with wait false only when data is there.
  // Bytes of a dropped line never reach the buffer. False when nothing was
  // read.
  bool Fill(bool wait);
  // Looks for the line feed in the bytes not searched yet.
  Found Scan();
  Found TakeLine(std::string& line);

  int descriptor;
  // Bytes read and not yet handed out begin at `start`; those before
  // `scanned` hold no line feed, so every byte is searched once.
  std::string buffer;
  std::size_t start = 0;
  std::size_t scanned = 0;
  // Skipping the rest of a dropped line, up to its line feed.
  bool skipping = false;
  bool dropped = false;
  std::string dropped_start;
  bool at_end = false;
};

// The reader of the process's standard input.
InputReader& StandardInput();
