// Program start-up: the process-wide tables at their working sizes, the
// bitbase directory and bitbases, the command-line arguments, and the one
// engine driver that serves standard input until the end.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class ABSTRACT_HASH_TABLE;
namespace OrvexInterfaces {
struct EngineServices;
}

namespace OrvexStartup {

// Resizes the three hash tables to their default sizes; a table that cannot
// grow keeps its size, and a warning line says what it got.
void ResizeHashTables();
// Resizes one table, writing the warning line to notice when it fails.
bool ResizeHashTable(const std::string& name, ABSTRACT_HASH_TABLE& table, uint64_t bytes,
                     std::ostream& notice);
// The arguments after the program path that are not empty, in order.
std::vector<std::string> CollectArguments(int argc, const char* const* argv);
// Keeps the terminal settings standard input had at start, and brings them
// back however the process ends: at exit, on a fatal signal and when an
// unhandled exception ends it.
void ProtectTerminalSettings();

// Everything main does with the services of the layers above the engine;
// returns main's status.
int RunProgram(int argc, const char* const* argv, const OrvexInterfaces::EngineServices& services);

}  // namespace OrvexStartup
