// The bitbase jobs, and the generate and verify commands that build and run
// them one after the other with a progress line each.
#include "commands/job_commands.h"

#include <memory>
#include <vector>

#include "bitbases/bitbase_generator.h"
#include "bitbases/bitbase_verification.h"
#include "bitbases/bitbases.h"
#include "commands/command_framework.h"
#include "core/board.h"
#include "engine/engine.h"
#include "util/header_constants.h"
#include "util/output_log.h"
#include "util/terminal.h"
#include "util/timer.h"
#include "util/tokenizer.h"

namespace OrvexInterfaces {

namespace {

const std::string DESCRIPTION_TWO_PAWNS = "Generating king+pawn vs king+pawn bitbases data file";
const std::string DESCRIPTION_RAMMED_PAWN = "Generating rammed pawn bitbases data file";
const std::string ERR_SINGLE_PAWN_GENERATION = "Support for single pawn bitbase generation disabled";
const std::string ERR_GENERIC_GENERATION = "Support for generic bitbase generation disabled";
const std::string ERR_GENERIC_VERIFICATION = "Generic bitbases verification not supported";
// The parse messages end in an open quote; each throw appends the offending word or description
// and then the closing quote.
const std::string ERR_PARSE_GENERATION = "Could not parse generation job description '";
const std::string ERR_PARSE_VERIFICATION = "Could not parse verify job description '";

// ---- Generation jobs

// Writes one bitbase file unless a file of that name is already there.
class GenerateBitbaseJob : public AbstractJob {
 public:
  // The generator is a plain function that writes the bitbase to the path it is given; it may
  // throw GenerationFailed.
  GenerateBitbaseJob(const std::string& file_path, void (*generate)(const std::string&),
                     const std::string& description)
      : path(file_path), generator(generate), text(description) {}

  // True means nothing was done because the file already exists, false means it was generated;
  // Command_Generate prints "skipped" or the elapsed time from this.
  bool Run() override {
    if (FileExists(path)) return true;
    try {
      generator(path);
    } catch (const OrvexGenerator::GenerationFailed& failure) {
      // Turning the generator's failure into JobFailedException lets RunOrRefuse handle generation
      // and verification failures the same way.
      throw JobFailedException(failure.What());
    }
    return false;
  }
  std::string Description() override { return text; }

 private:
  std::string path;
  void (*generator)(const std::string&);
  std::string text;
};

class GenerateTwoPawnsBitbasesJob : public GenerateBitbaseJob {
 public:
  explicit GenerateTwoPawnsBitbasesJob(const std::string& file_path)
      : GenerateBitbaseJob(file_path, &OrvexGenerator::GenerateTwoPawnsBitbase, DESCRIPTION_TWO_PAWNS) {}
};

class GenerateRammedPawnBitbasesJob : public GenerateBitbaseJob {
 public:
  explicit GenerateRammedPawnBitbasesJob(const std::string& file_path)
      : GenerateBitbaseJob(file_path, &OrvexGenerator::GenerateRammedPawnBitbase, DESCRIPTION_RAMMED_PAWN) {}
};

// ---- Verification jobs

// Prints the progress line of a verification; the details of a failing
// position go to the log only.
class DefaultVerificationHandler : public OrvexGenerator::VerificationHandler {
 public:
  // The count and name are reset per bitbase, so the progress line and position count belong to
  // the bitbase now starting; the line is left open without a newline for OnFinish to complete.
  void OnStart(const std::string& bitbase_name) override {
    count = 0;
    name = bitbase_name;
    output_log << "Verifying bitbase '" << name << "'...";
    output_log.Flush();
  }
  void OnFinish(const std::string& bitbase_name, int result) override {
    (void)bitbase_name;
    // Skipped and passed have their own words; any other result code prints "failed".
    if (result == OrvexGenerator::VERIFICATION_SKIPPED)
      output_log << "skipped\n";
    else if (result == OrvexGenerator::VERIFICATION_PASSED)
      output_log << "passed (" << count << " positions)\n";
    else
      output_log << "failed\n";
    output_log.Flush();
  }
  void OnPositionVerified(const Board&) override { ++count; }
  // A wrong result completes the open progress line as failed here, before returning false.
  bool OnWrongResult(const Board& board) override {
    LogFailure(board, "Position reports wrong result.\n");
    OnFinish(name, OrvexGenerator::VERIFICATION_FAILED);
    return false;
  }
  // A missing position is reported as skipped, not failed.
  bool OnPositionNotFound(const Board& board) override {
    LogFailure(board, "Position not found.\n");
    OnFinish(name, OrvexGenerator::VERIFICATION_SKIPPED);
    return false;
  }

  std::uint64_t count = 0;
  std::string name;

 private:
  void LogFailure(const Board& board, const char* what) {
    // The section lasts to the end of the method, so the board printout also goes only to the log.
    LogOnlySection log_only;
    output_log << "Error in " << name << " bitbase.\n" << what;
    board.Print(true);
  }
};

class VerifyBitbasesJob : public AbstractJob {
 public:
  virtual int Verify(OrvexGenerator::VerificationHandler& handler) = 0;

  // The result is not used by the command: a failed verification does not
  // stop the jobs after it.
  bool Run() override {
    // Each job gets its own handler, so every bitbase counts its positions from zero.
    DefaultVerificationHandler handler;
    try {
      // Skipped counts as success here; only VERIFICATION_FAILED gives false.
      return Verify(handler) != OrvexGenerator::VERIFICATION_FAILED;
    } catch (const OrvexGenerator::VerificationFailed& failure) {
      throw JobFailedException(failure.What());
    }
  }
};

class VerifySinglePawnBitbasesJob : public VerifyBitbasesJob {
 public:
  int Verify(OrvexGenerator::VerificationHandler& handler) override {
    return OrvexGenerator::VerifySinglePawnBitbase(handler);
  }
  std::string Description() override { return BITBASE_TYPE_SINGLE_PAWN; }
};

class VerifyTwoPawnsBitbasesJob : public VerifyBitbasesJob {
 public:
  int Verify(OrvexGenerator::VerificationHandler& handler) override {
    return OrvexGenerator::VerifyTwoPawnsBitbase(handler);
  }
  std::string Description() override { return BITBASE_TYPE_TWO_PAWNS; }
};

class VerifyRammedPawnBitbasesJob : public VerifyBitbasesJob {
 public:
  int Verify(OrvexGenerator::VerificationHandler& handler) override {
    return OrvexGenerator::VerifyRammedPawnBitbase(handler);
  }
  std::string Description() override { return BITBASE_TYPE_RAMMED_PAWN; }
};

// ---- Job building

// Words of a job description; square brackets stay part of their word. An
// unbalanced quote or bracket is a description that cannot be parsed.
std::vector<std::string> SplitJobDescription(const std::string& description, const std::string& parse_error,
                                             const Command& command) {
  try {
    // Whitespace separates words; quotes, brackets and braces open and close groups, and an
    // unbalanced one makes Tokenize throw.
    return OrvexUtils::Tokenize(description, " \t\r\n", "\"'[{", "\"']}", "[]");
  } catch (const OrvexUtils::tokenize_exception&) {
    // The whole description is quoted in the message, e.g. "Could not parse generation job
    // description '...'".
    throw ErrorCommand(ERROR_KIND_ERROR, parse_error + description + "'", command.text);
  }
}

// The checks every job description passes first: nothing to build for an
// empty one; otherwise force mode; "all" stands for every type.
bool PrepareJobDescription(const Engine& engine, const Command& command, std::string& description,
                           const std::string& all_types) {
  // An empty description returns before the force-mode check, so the bare command leaves the job
  // list empty and lists the types in any mode.
  if (description.empty()) return false;
  RequireForceMode(engine, command);
  // "all" is replaced by the full type list before splitting, so its words pass the same checks as
  // typed ones.
  if (description == BITBASE_TYPE_ALL) description = all_types;
  return true;
}

// The deque owns its jobs as raw pointers; this frees any still queued, such as those after a
// refused job or built before a refused word.
void DeleteJobs(std::deque<AbstractJob*>& jobs) {
  for (AbstractJob* job : jobs) delete job;
  jobs.clear();
}

// A command without jobs lists the types it could run instead and is done;
// true when it did.
bool ListTypesWithoutJobs(Command& command, const std::deque<AbstractJob*>& jobs, const std::string& kind,
                          const std::string& types) {
  // Listing the types finishes the command, so Execute returns without running or reloading
  // anything.
  if (!jobs.empty()) return false;
  output_log << "List of available " << kind << " jobs:\n" << types << "\n";
  command.done = true;
  output_log.Flush();
  return true;
}

// Runs a job taken off the list; what its Run returned. A failed job is
// logged as "failed" and refuses the command with the job's reason.
bool RunOrRefuse(AbstractJob& job, const Command& command) {
  // A thrown failure completes the "Description..." progress line that Execute left open, then
  // refuses the command.
  try {
    return job.Run();
  } catch (const AbstractJob::JobFailedException& failure) {
    output_log << "failed\n";
    output_log.Flush();
    throw ErrorCommand(ERROR_KIND_ERROR, failure.What(), command.text);
  }
}

}  // namespace

// ---- generate

Command_Generate::Command_Generate(const std::string& description, const std::string& command_text)
    : Command_Generate(description, command_text, ExecutableDirectory()) {}

// The directory is where files are written and bitbases reloaded from; the two-argument
// constructor uses the executable's directory.
Command_Generate::Command_Generate(const std::string& description, const std::string& command_text,
                                   const std::string& bitbase_directory)
    : Command(command_text), job_description(description), directory(bitbase_directory) {}

// Jobs not yet run when a job failed are freed here.
Command_Generate::~Command_Generate() { DeleteJobs(jobs); }

// A refused word throws with the jobs before it still queued; the destructor frees them.
void Command_Generate::BuildGenerationJobs(const Engine& engine) {
  std::string description = job_description;
  if (PrepareJobDescription(engine, *this, description, GENERATABLE_BITBASE_TYPES)) {
    for (const std::string& word : SplitJobDescription(description, ERR_PARSE_GENERATION, *this)) {
      // The single-pawn type can be verified but not generated.
      if (word == BITBASE_TYPE_SINGLE_PAWN)
        throw ErrorCommand(ERROR_KIND_ERROR, ERR_SINGLE_PAWN_GENERATION, text);
      if (word == BITBASE_TYPE_TWO_PAWNS) {
        jobs.push_back(new GenerateTwoPawnsBitbasesJob(
            OrvexBitbases::JoinPath(directory, OrvexBitbases::TWO_PAWNS_BITBASE_FILE)));
      } else if (word == BITBASE_TYPE_RAMMED_PAWN) {
        jobs.push_back(new GenerateRammedPawnBitbasesJob(
            OrvexBitbases::JoinPath(directory, OrvexBitbases::RAMMED_PAWN_BITBASE_FILE)));
      } else if (StartsWith(word, BITBASE_TYPE_GENERIC)) {
        throw ErrorCommand(ERROR_KIND_ERROR, ERR_GENERIC_GENERATION, text);
      } else {
        throw ErrorCommand(ERROR_KIND_ERROR, ERR_PARSE_GENERATION + word + "'", text);
      }
    }
  }
  // Set even for an empty description, so a later run neither rebuilds nor rechecks.
  preconditions_checked = true;
}

void Command_Generate::Execute(Engine& engine) {
  // Jobs are built only once; a later run goes on with the jobs still queued.
  if (!preconditions_checked) BuildGenerationJobs(engine);
  if (ListTypesWithoutJobs(*this, jobs, "generation", GENERATABLE_BITBASE_TYPES)) return;
  while (!jobs.empty()) {
    // Ownership moves to the unique_ptr before the pop, so a job that throws is still deleted.
    const std::unique_ptr<AbstractJob> job(jobs.front());
    jobs.pop_front();
    Timer timer;
    output_log << job->Description() << "...";
    output_log.Flush();
    // True from Run means the file was already there.
    if (RunOrRefuse(*job, *this))
      output_log << "skipped (file already exists)\n";
    else
      output_log << "done (" << double(timer.ElapsedMilliseconds()) / 1000.0 << " sec)\n";
  }
  // The reload follows the last job so new files take effect; it happens even when every job was
  // skipped.
  LogOnly("Generation finished. Reloading bitbases.");
  OrvexBitbases::LoadBitbasesFrom(directory);
  done = true;
  output_log.Flush();
}

// ---- verify

Command_Verify::Command_Verify(const std::string& description, const std::string& command_text)
    : Command(command_text), job_description(description) {}

Command_Verify::~Command_Verify() { DeleteJobs(jobs); }

void Command_Verify::BuildVerificationJobs(const Engine& engine) {
  std::string description = job_description;
  if (PrepareJobDescription(engine, *this, description, VERIFIABLE_BITBASE_TYPES)) {
    for (const std::string& word : SplitJobDescription(description, ERR_PARSE_VERIFICATION, *this)) {
      if (word == BITBASE_TYPE_SINGLE_PAWN)
        jobs.push_back(new VerifySinglePawnBitbasesJob());
      else if (word == BITBASE_TYPE_TWO_PAWNS)
        jobs.push_back(new VerifyTwoPawnsBitbasesJob());
      else if (word == BITBASE_TYPE_RAMMED_PAWN)
        jobs.push_back(new VerifyRammedPawnBitbasesJob());
      else if (StartsWith(word, BITBASE_TYPE_GENERIC))
        throw ErrorCommand(ERROR_KIND_ERROR, ERR_GENERIC_VERIFICATION, text);
      else
        throw ErrorCommand(ERROR_KIND_ERROR, ERR_PARSE_VERIFICATION + word + "'", text);
    }
  }
  preconditions_checked = true;
}

void Command_Verify::Execute(Engine& engine) {
  if (!preconditions_checked) BuildVerificationJobs(engine);
  if (ListTypesWithoutJobs(*this, jobs, "verification", VERIFIABLE_BITBASE_TYPES)) return;
  // One timer spans all jobs, giving a total rather than per-job times.
  Timer timer;
  while (!jobs.empty()) {
    const std::unique_ptr<AbstractJob> job(jobs.front());
    jobs.pop_front();
    // The result of Run is dropped: only a thrown failure stops the remaining jobs.
    RunOrRefuse(*job, *this);
  }
  {
    // The section ends at the closing brace, so only the total line stays off the terminal.
    LogOnlySection log_only;
    output_log << "Verification finished (" << timer.ElapsedMilliseconds() << "ms total).\n";
  }
  done = true;
  output_log.Flush();
}

}  // namespace OrvexInterfaces
