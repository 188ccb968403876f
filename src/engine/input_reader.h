// The engine's one reader of standard input: it reads descriptor 0 into its
// own buffer and splits the lines there, so that "is a line waiting" is
// answered from that buffer and a zero-timeout poll, and the lines of one
// write are all kept however they arrive.
#pragma once

#include <string>

class InputReader {
 public:
  explicit InputReader(int descriptor);
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  // Waits for one whole line and returns it without its line feed; "quit"
  // once input has ended or failed. A last line without a line feed still
  // counts as a line. Every line read is noted in the log.
  std::string ReadLine();
  // Whether a whole line (or the end of input) is waiting. Never blocks:
  // it takes in what the descriptor holds right now.
  bool IsLineAvailable();
  // Whether ReadLine would see the end of input now.
  bool AtEnd() const { return at_end && buffer.empty(); }

 private:
  // One read() into the buffer; with wait false only when data is there.
  // False when nothing was added.
  bool Fill(bool wait);
  bool TakeLine(std::string& line);

  int descriptor;
  std::string buffer;
  bool at_end = false;
};

// The reader of the process's standard input.
InputReader& StandardInput();
