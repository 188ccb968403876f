// Benchmark and developer-probe program. Each bench/*.cpp registers its
// subcommands and fixed workloads with a static Registrar; main dispatches.
#pragma once

#include <string>
#include <vector>

struct Board;

namespace OrvexBench {

using Args = std::vector<std::string>;

// A subcommand: `orvex_bench NAME ARGS...`; returns the exit status.
using CommandFn = int (*)(const Args& args);
// A fixed workload run when the program starts without arguments; it prints
// one "name value" figure per line.
using WorkloadFn = void (*)();

struct Registrar {
  Registrar(const char* name, CommandFn command);
  Registrar(const char* name, WorkloadFn workload);
};

// The arguments joined by blanks: a FEN may arrive as one argument or as its words.
std::string JoinArgs(const Args& args);

// Sets the board from a FEN through the game's own reader; the four-field
// form (no move counters) is accepted too. False for a text the reader refuses.
bool BoardFromFen(const std::string& fen, Board& board);

// Reports a wrong result of a workload on standard error; the program then
// ends with status 1 after the remaining workloads.
void Failure(const std::string& message);

// Prints one figure line: "name value".
void Figure(const std::string& name, double value);
void Figure(const std::string& name, long long value);

}  // namespace OrvexBench
