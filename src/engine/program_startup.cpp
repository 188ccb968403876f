#include "engine/program_startup.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "bitbases/bitbases.h"
#include "core/hash.h"
#include "engine/engine_driver.h"
#include "search/startup.h"
#include "util/atomic_file.h"
#include "util/conversions.h"
#include "util/header_constants.h"
#include "util/terminal.h"

namespace OrvexStartup {

namespace {

termios terminal_at_start;
bool terminal_saved = false;

void RestoreTerminal() {
  if (terminal_saved) tcsetattr(0, TCSANOW, &terminal_at_start);
}

// Removes the file being written and restores the terminal, then lets the
// signal do what it would have done.
void RestoreAndReraise(int signal_number) {
  OrvexUtils::RemoveNotedTemporaryFile();
  RestoreTerminal();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Signals that end the process while the engine runs; SIGINT and SIGTERM
// are among them until an XBoard front end ignores them.
constexpr int FATAL_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE};
// The ones sent from outside, handled whether or not standard input is a
// terminal, so that a run they end leaves no temporary file behind (a
// bitbase being generated, a file being replaced). Faults are taken over
// only with a terminal, as before, so a sanitizer keeps its own report.
constexpr int ENDING_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

// A signal ignored on entry (nohup) stays ignored.
void HandleUnlessIgnored(int signal_number) {
  if (std::signal(signal_number, RestoreAndReraise) == SIG_IGN) std::signal(signal_number, SIG_IGN);
}

void RemoveTemporaryFileOnEndingSignals() {
  for (const int signal_number : ENDING_SIGNALS) HandleUnlessIgnored(signal_number);
}

std::terminate_handler previous_terminate = nullptr;

void RestoreAndTerminate() {
  RestoreTerminal();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

}  // namespace

void ProtectTerminalSettings() {
  if (terminal_saved || tcgetattr(0, &terminal_at_start) != 0) return;  // not a terminal
  terminal_saved = true;
  std::atexit(RestoreTerminal);
  for (const int signal_number : FATAL_SIGNALS) HandleUnlessIgnored(signal_number);
  previous_terminate = std::set_terminate(RestoreAndTerminate);
}

void ResizeHashTables() {
  ResizeHashTable(HASH_NAME_TRANS, transposition_table, DEFAULT_TRANSPOSITION_TABLE_BYTES, std::cerr);
  ResizeHashTable(HASH_NAME_PAWN, pawn_hash_table, DEFAULT_PAWN_HASH_TABLE_BYTES, std::cerr);
  ResizeHashTable(HASH_NAME_EVAL, evaluation_hash_table, DEFAULT_EVALUATION_HASH_TABLE_BYTES, std::cerr);
}

bool ResizeHashTable(const std::string& name, ABSTRACT_HASH_TABLE& table, uint64_t bytes,
                     std::ostream& notice) {
  // A table whose storage cannot be had keeps its old size; the user is told
  // on standard error, which an interface on the other end of the pipes
  // never reads as a command.
  if (table.Resize(bytes)) return true;
  notice << "Warning: could not allocate the " << name << " at " << SizeToText(bytes) << ", it has "
         << SizeToText(table.SizeInBytes()) << std::endl;
  return false;
}

std::vector<std::string> CollectArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    if (argv[i] != nullptr && argv[i][0] != '\0') arguments.emplace_back(argv[i]);
  return arguments;
}

int RunProgram(int argc, const char* const* argv, const OrvexInterfaces::EngineServices& services) {
  // A write past the file-size limit then fails with EFBIG like any other
  // failed write, instead of ending the engine and the game in it.
  std::signal(SIGXFSZ, SIG_IGN);
  StartupHook();
  InitializeGlobals();
  RemoveTemporaryFileOnEndingSignals();
  ProtectTerminalSettings();
  ResizeHashTables();
  ExecutableDirectory(argc > 0 && argv[0] != nullptr ? argv[0] : "");
  OrvexBitbases::LoadBitbases();
  EngineDriver* driver = nullptr;
  {
    const std::vector<std::string> arguments = CollectArguments(argc, argv);
    driver = new EngineDriver(services, arguments);
  }
  driver->Run();
  delete driver;
  return 0;
}

}  // namespace OrvexStartup
