/*
 * Routes every message through the global output_log, which writes each piece to standard output
 * and, when a file is attached and file output is enabled, also to the log stream it owns. LogFile
 * opens, closes and flushes that stream, and the console and file switches each return their old
 * value so scoped helpers can restore them.
 */
#include "util/output_log.h"

#include <ctime>
#include <iostream>

#include "util/header_constants.h"

// constinit makes this object statically initialized, so it is ready even for code run during
// other globals' dynamic initialization.
constinit OutputLog output_log;

LogFile::~LogFile() { CloseFile(); }

void LogFile::CloseFile() {
  delete file;
  file = nullptr;
  file_name.clear();
}

bool LogFile::OpenFile(const std::string& name) {
  CloseFile();
  auto* stream = new std::ofstream(name, std::ios::out | std::ios::trunc);
  if (!stream->is_open()) {
    delete stream;
    return false;
  }
  file = stream;
  file_name = name;
  const std::time_t now = std::time(nullptr);
  const char* stamp = std::ctime(&now);
  // std::ctime returns null on failure; setting the bad bit makes this stream's later writes fail
  // as well.
  if (stamp == nullptr) {
    // The stream stays attached; only the header is missing.
    stream->setstate(std::ios::badbit);
    return false;
  }
  *stream << "Orvex logfile created at: " << stamp << '\n';
  stream->flush();
  return stream->good();
}

bool LogFile::SetFileName(const std::string& name) {
  // An empty name only detaches the log, which cannot fail.
  if (!name.empty()) return OpenFile(name);
  CloseFile();
  return true;
}

void LogFile::FlushFile() {
  if (file != nullptr) file->flush();
}

bool OutputLog::SetConsoleEnabled(bool enabled) {
  const bool previous = console_enabled;
  console_enabled = enabled;
  return previous;
}

bool OutputLog::SetFileEnabled(bool enabled) {
  const bool previous = file_enabled;
  file_enabled = enabled;
  return previous;
}

void OutputLog::Flush() {
  std::cout.flush();
  if (WritesToFile()) file->flush();
}

OutputLog& OutputLog::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
  if (console_enabled) manipulator(std::cout);
  if (WritesToFile()) manipulator(*file);
  return *this;
}

// With the console off the writer reaches only an attached, enabled file,
// so no test of the file is needed here.
void LogOnly(const std::string& text) {
  LogOnlySection log_only;
  output_log << text << " (" << LOG_NOT_SENT_TO_XBOARD << ")\n";
}
