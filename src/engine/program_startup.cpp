#include "engine/program_startup.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>

#include "bitbases/bitbases.h"
#include "core/hash.h"
#include "engine/engine_driver.h"
#include "engine/startup.h"
#include "util/terminal.h"

namespace OrvexStartup {

namespace {

termios terminal_at_start;
bool terminal_saved = false;

void RestoreTerminal() {
  if (terminal_saved) tcsetattr(0, TCSANOW, &terminal_at_start);
}

// Restores the terminal, then lets the signal do what it would have done.
void RestoreAndReraise(int signal_number) {
  RestoreTerminal();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Signals that end the process while the engine runs; SIGINT and SIGTERM
// are among them until an XBoard front end ignores them.
constexpr int FATAL_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE};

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
  for (const int signal_number : FATAL_SIGNALS) {
    // A signal ignored on entry (nohup) stays ignored.
    if (std::signal(signal_number, RestoreAndReraise) == SIG_IGN) std::signal(signal_number, SIG_IGN);
  }
  previous_terminate = std::set_terminate(RestoreAndTerminate);
}

void ResizeHashTables() {
  // A table whose storage cannot be had keeps its old size.
  transposition_table.Resize(TRANSPOSITION_TABLE_BYTES);
  pawn_hash_table.Resize(PAWN_HASH_TABLE_BYTES);
  evaluation_hash_table.Resize(EVALUATION_HASH_TABLE_BYTES);
}

std::vector<std::string> CollectArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    if (argv[i] != nullptr && argv[i][0] != '\0') arguments.emplace_back(argv[i]);
  return arguments;
}

int RunProgram(int argc, const char* const* argv) {
  StartupHook();
  InitializeGlobals();
  ProtectTerminalSettings();
  ResizeHashTables();
  ExecutableDirectory(argc > 0 && argv[0] != nullptr ? argv[0] : "");
  OrvexBitbases::LoadBitbases();
  EngineDriver* driver = nullptr;
  {
    const std::vector<std::string> arguments = CollectArguments(argc, argv);
    driver = new EngineDriver(arguments);
  }
  driver->Run();
  delete driver;
  return 0;
}

}  // namespace OrvexStartup
