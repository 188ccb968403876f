// Captures what the engine writes to standard output during a test.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

class CapturedStdout {
 public:
  CapturedStdout() : saved(std::cout.rdbuf(buffer.rdbuf())) {}
  ~CapturedStdout() { std::cout.rdbuf(saved); }
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;

  // Everything written so far; clears the buffer.
  std::string Take() {
    std::string text = buffer.str();
    buffer.str(std::string());
    return text;
  }

 private:
  std::ostringstream buffer;
  std::streambuf* saved;
};
