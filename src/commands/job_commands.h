// The bitbase jobs and the two commands that run them: generate writes the
// bitbase files from the tablebases and reloads them, verify compares the
// bitbases with the tablebases.
#pragma once

#include <deque>
#include <string>

#include "engine/command.h"
#include "util/orvex_exception.h"

class Engine;

namespace OrvexInterfaces {

// One generation or verification, run by its command.
class AbstractJob {
 public:
  class JobFailedException : public OrvexException {
   public:
    explicit JobFailedException(const std::string& text) : OrvexException(text) {}
  };

  virtual ~AbstractJob() {}
  // True when the job was skipped; throws JobFailedException.
  virtual bool Run() = 0;
  virtual std::string Description() = 0;
};

// generate [WORDS...]: "two_pawns", "rammed_pawn" or "all"; without words it
// lists the jobs. The files go to the bitbase directory, the program's own
// folder; the third argument only lets tests name another folder.
class Command_Generate : public Command {
 public:
  Command_Generate(const std::string& description, const std::string& command_text);
  Command_Generate(const std::string& description, const std::string& command_text,
                   const std::string& bitbase_directory);
  ~Command_Generate() override;
  void Execute(Engine& engine) override;

  std::string job_description;
  std::deque<AbstractJob*> jobs;
  std::string directory;

 private:
  void BuildGenerationJobs(const Engine& engine);
};

// verify [WORDS...]: "single_pawn", "two_pawns", "rammed_pawn" or "all";
// without words it lists the jobs.
class Command_Verify : public Command {
 public:
  Command_Verify(const std::string& description, const std::string& command_text);
  ~Command_Verify() override;
  void Execute(Engine& engine) override;

  std::string job_description;
  std::deque<AbstractJob*> jobs;

 private:
  void BuildVerificationJobs(const Engine& engine);
};

}  // namespace OrvexInterfaces
