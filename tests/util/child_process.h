// Runs a piece of code in a forked child with its own standard input and
// output, for behaviour that is process-wide or ends the process.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

struct ChildResult {
  std::string output;  // everything the child wrote to standard output
  int status = 0;      // as reported by waitpid
  bool Exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
  bool Aborted() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT; }
};

// The child reads `input` on standard input (then end of input) and exits
// with status 0 when body returns.
inline ChildResult RunInChild(const std::function<void()>& body, const std::string& input = "") {
  int to_child[2], from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) return {"pipe failed", -1};
  std::cout.flush();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    close(to_child[0]);
    close(to_child[1]);
    close(from_child[0]);
    close(from_child[1]);
    body();
    std::cout.flush();
    std::fflush(stdout);
    _exit(0);
  }
  close(to_child[0]);
  close(from_child[1]);
  // Small inputs only: the whole text must fit into the pipe before the child reads.
  [[maybe_unused]] const ssize_t written = write(to_child[1], input.data(), input.size());
  close(to_child[1]);
  ChildResult result;
  char chunk[4096];
  ssize_t got;
  while ((got = read(from_child[0], chunk, sizeof chunk)) > 0) result.output.append(chunk, got);
  close(from_child[0]);
  waitpid(pid, &result.status, 0);
  return result;
}
