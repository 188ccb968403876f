// The one output object: every message reaches standard output through it,
// and a copy goes to the log file when one is attached.
#pragma once

#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <type_traits>

// The optional log file; owns its stream.
class LogFile {
 public:
  LogFile() = default;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile();

  // Opens (truncating) the file and writes its time-stamped header.
  // False when the file cannot be opened or the header cannot be written.
  bool OpenFile(const std::string& name);
  // A non-empty name opens that file; the empty name detaches the log.
  bool SetFileName(const std::string& name);
  void CloseFile();
  void FlushFile();

  bool HasFile() const { return file != nullptr; }
  const std::string& FileName() const { return file_name; }

 protected:
  std::ofstream* file = nullptr;
  std::string file_name;
};

class OutputLog : public LogFile {
 public:
  OutputLog() = default;

  // Each returns the previous value so callers can restore it.
  bool SetConsoleEnabled(bool enabled);
  bool SetFileEnabled(bool enabled);
  bool IsConsoleEnabled() const { return console_enabled; }
  bool IsFileEnabled() const { return file_enabled; }

  // Flushes standard output always, the log file when it is written to.
  void Flush();

  OutputLog& operator<<(const std::string& text) { return Write(text); }
  OutputLog& operator<<(std::string_view text) { return Write(text); }
  OutputLog& operator<<(const char* text) { return Write(text); }
  OutputLog& operator<<(char c) { return Write(c); }
  // Numbers (not characters); each stream formats with its own state.
  template <typename T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, signed char> &&
           !std::is_same_v<T, unsigned char>) OutputLog&
  operator<<(T number) {
    return Write(number);
  }
  // Stream manipulators such as std::endl or std::flush.
  OutputLog& operator<<(std::ostream& (*manipulator)(std::ostream&));

 private:
  template <typename T>
  OutputLog& Write(const T& piece) {
    if (console_enabled) std::cout << piece;
    if (WritesToFile()) *file << piece;
    return *this;
  }
  bool WritesToFile() const { return file != nullptr && file_enabled; }

  bool console_enabled = true;
  bool file_enabled = true;
};

extern OutputLog output_log;

// Flushes output_log on every way out of a scope, also when an exception
// passes through it.
class FlushOnExit {
 public:
  FlushOnExit() = default;
  FlushOnExit(const FlushOnExit&) = delete;
  FlushOnExit& operator=(const FlushOnExit&) = delete;
  ~FlushOnExit() { output_log.Flush(); }
};

// Keeps output_log off the console for a scope; on every way out the
// console switch comes back and the output is flushed.
class LogOnlySection {
 public:
  LogOnlySection() : console_was_enabled(output_log.SetConsoleEnabled(false)) {}
  ~LogOnlySection() {
    output_log.SetConsoleEnabled(console_was_enabled);
    output_log.Flush();
  }
  LogOnlySection(const LogOnlySection&) = delete;
  LogOnlySection& operator=(const LogOnlySection&) = delete;

 private:
  bool console_was_enabled;
};

// One line for the log file only, marked as not sent to the interface.
void LogOnly(const std::string& text);
