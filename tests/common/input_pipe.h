// A pipe whose reading end feeds an input reader, so tests can write the
// engine's input piece by piece.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/input_reader.h"

class InputPipe {
 public:
  InputPipe() {
    if (pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
    reader_ = std::make_unique<InputReader>(ends_[0]);
  }
  ~InputPipe() {
    Close();
    if (ends_[0] >= 0) close(ends_[0]);
  }
  InputPipe(const InputPipe&) = delete;
  InputPipe& operator=(const InputPipe&) = delete;

  bool Ok() const { return ends_[0] >= 0; }
  // Asks for a pipe of `bytes`; the size granted, or -1.
  int Widen(int bytes) { return ends_[1] >= 0 ? fcntl(ends_[1], F_SETPIPE_SZ, bytes) : -1; }
  void Write(const std::string& text) {
    [[maybe_unused]] const ssize_t n = write(ends_[1], text.data(), text.size());
  }
  void Close() {
    if (ends_[1] >= 0) close(ends_[1]);
    ends_[1] = -1;
  }
  InputReader& Reader() { return *reader_; }

 private:
  int ends_[2];
  std::unique_ptr<InputReader> reader_;
};
