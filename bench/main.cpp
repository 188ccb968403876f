/*
 * Runs a benchmark program built from self-registering parts: each static Registrar, wherever it
 * is defined, adds a subcommand or a workload to one of two name-keyed maps before main starts.
 * With a first argument, main looks that name up among the subcommands and passes it the remaining
 * arguments. Without one, it runs every workload in name order and then prints the total time.
 * Workloads report wrong results through Failure, which sets a flag that turns the exit status to
 * 1. JoinArgs and BoardFromFen are the shared helpers that let a FEN arrive either whole or split
 * into words.
 */
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "bench.h"
#include "core/board.h"
#include "game/user_board.h"
#include "search/startup.h"

namespace OrvexBench {
namespace {

// A function-local static exists on first use, so the map is ready whenever a Registrar in another
// file runs its constructor during static initialization.
std::map<std::string, CommandFn>& Commands() {
  static std::map<std::string, CommandFn> commands;
  return commands;
}

std::map<std::string, WorkloadFn>& Workloads() {
  static std::map<std::string, WorkloadFn> workloads;
  return workloads;
}

// Set only by Failure; main reads it only after the workloads, so subcommands return their own
// status instead.
bool any_failure = false;

}  // namespace

// Assignment through operator[] means a second registration under the same name replaces the
// first.
Registrar::Registrar(const char* name, CommandFn command) { Commands()[name] = command; }
Registrar::Registrar(const char* name, WorkloadFn workload) { Workloads()[name] = workload; }

// Joins the arguments with single blanks and no leading blank; no arguments give an empty string.
std::string JoinArgs(const Args& args) {
  std::string text;
  for (const std::string& arg : args) {
    if (!text.empty()) text += ' ';
    text += arg;
  }
  return text;
}

// Splits on whitespace and pads only the missing counters. For example, "8/8/4K3/4P3/8/8/8/k7 w -
// -" has four fields, gains "0" and then "1", and becomes six; any other field count is passed to
// the reader unchanged. board is assigned only on success.
bool BoardFromFen(const std::string& fen, Board& board) {
  std::istringstream in(fen);
  Args fields;
  for (std::string word; in >> word;) fields.push_back(word);
  if (fields.size() == 4) fields.push_back("0");
  if (fields.size() == 5) fields.push_back("1");
  UserBoard game;
  try {
    game.SetFen(JoinArgs(fields));
  } catch (const UserBoard::user_exception&) {
    return false;
  }
  board = game.current.board;
  return true;
}

void Failure(const std::string& message) {
  any_failure = true;
  std::fprintf(stderr, "FAILED %s\n", message.c_str());
}

// The double form prints one decimal place, and the long long form prints a whole number.
void Figure(const std::string& name, double value) { std::printf("%s %.1f\n", name.c_str(), value); }
void Figure(const std::string& name, long long value) { std::printf("%s %lld\n", name.c_str(), value); }

}  // namespace OrvexBench

int main(int argc, char** argv) {
  using namespace OrvexBench;
  // Globals are set up before any command or workload runs.
  OrvexStartup::InitializeGlobals();
  if (argc > 1) {
    auto it = Commands().find(argv[1]);
    if (it == Commands().end()) {
      std::fprintf(stderr, "unknown subcommand: %s\nsubcommands:", argv[1]);
      for (const auto& entry : Commands()) std::fprintf(stderr, " %s", entry.first.c_str());
      std::fprintf(stderr, "\n");
      // Status 2 marks an unknown subcommand; the listed names come out sorted because they are
      // map keys.
      return 2;
    }
    // The program name and the subcommand name are dropped, so a command sees only its own
    // arguments.
    return it->second(Args(argv + 2, argv + argc));
  }
  // Workloads run in name order so the figures come out in a fixed order.
  const auto start = std::chrono::steady_clock::now();
  for (const auto& entry : Workloads()) entry.second();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  Figure("bench_total_ms",
         static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
  std::fflush(stdout);
  return any_failure ? 1 : 0;
}
