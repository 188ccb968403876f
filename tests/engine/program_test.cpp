// The program as a whole over pipes: what it writes before the first
// prompt, exit statuses, start-up option reports and the warning on
// standard error, and edit mode with the lines that arrive along with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tablebases/material_classes.h"
#include "tablebases/table_writer.h"
#include "tablebases/tablebase_test_util.h"
#include "util/temp_dir.h"

namespace {

// The program built next to this test program.
std::string ProgramPath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "orvex";
  std::string self(path, static_cast<std::size_t>(length));
  return self.substr(0, self.rfind('/') + 1) + "orvex";
}

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;
  bool Exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

std::string ReadAll(int descriptor) {
  std::string text;
  char chunk[4096];
  ssize_t got;
  while ((got = read(descriptor, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(got));
  return text;
}

// Runs the program with the arguments; the input arrives in one write,
// then the end of input. Inputs are small enough for the pipe. A file-size
// limit, when given, binds the program as `ulimit -f` would, with SIGXFSZ
// at its default of ending the process.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& input,
                      rlim_t file_size_limit = RLIM_INFINITY) {
  int in[2], out[2], err[2];
  ProgramRun run;
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return run;
  const std::string program = ProgramPath();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (file_size_limit != RLIM_INFINITY) {
      rlimit limit;
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = file_size_limit;
      signal(SIGXFSZ, SIG_DFL);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // A program that blocks is ended by the alarm (kept across exec)
    // instead of hanging the tests.
    alarm(60);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  [[maybe_unused]] const ssize_t written = write(in[1], input.data(), input.size());
  close(in[1]);
  // Standard error stays small; read it after standard output has ended.
  run.out = ReadAll(out[0]);
  run.err = ReadAll(err[0]);
  close(out[0]);
  close(err[0]);
  waitpid(pid, &run.status, 0);
  return run;
}

const std::string FIRST_PROMPT = " \rWhite 1> ";

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(ProgramPath().c_str(), X_OK) != 0) FAIL() << "the program is not built: " << ProgramPath();
  }
};

TEST_F(Program, NothingBeforeTheFirstPromptAndExitZeroAtTheEnd) {
  for (const std::string input : {"", "quit\n", "quit"}) {
    const ProgramRun run = RunProgram({}, input);
    EXPECT_EQ(run.out, FIRST_PROMPT) << input;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.Exited(0)) << input;
  }
  // Empty arguments are skipped.
  const ProgramRun run = RunProgram({"", "--sd", "", "4", ""}, "");
  EXPECT_EQ(run.out, FIRST_PROMPT);
  EXPECT_TRUE(run.Exited(0));
}

TEST_F(Program, StartupReportsStopAtTheWordOrTheError) {
  struct Case {
    std::vector<std::string> arguments;
    std::string stopped_at;
  };
  const Case cases[] = {
      {{"--=x"}, "=x"},
      {{"--x="}, "x="},
      {{"---hash"}, "-hash"},
      {{"--"}, "--"},
      {{"-"}, "-"},
      {{"--Hash"}, "Hash"},
      {{"--sd", "5", "--foo"}, "foo"},
      {{"--sd"}, "Error (wrong number of arguments): sd"},
      {{"--level=40", "5", "x"}, "Error (integer argument expected): level 40 5 x"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(c.arguments, "");
    EXPECT_EQ(run.out, "Error while parsing startup commands (stopped at \"" + c.stopped_at + "\")\n")
        << c.arguments[0];
    EXPECT_TRUE(run.Exited(1)) << c.arguments[0];
    EXPECT_EQ(run.err, "");
  }
  const ProgramRun xboard = RunProgram({"--xboard", "--foo"}, "");
  EXPECT_EQ(xboard.out, "telluser Error while parsing startup commands (stopped at \"foo\")\n");
  EXPECT_TRUE(xboard.Exited(1));
}

TEST_F(Program, FirstArgumentWithoutADashIsUsedAfterAWarning) {
  const ProgramRun run = RunProgram({"sd", "5", "--st", "2"}, "");
  EXPECT_EQ(run.err, "Warning: Expecting '-' before option \"sd\"! Continuing...\n");
  EXPECT_EQ(run.out, FIRST_PROMPT);
  EXPECT_TRUE(run.Exited(0));
}

TEST_F(Program, QuitOptionEndsBeforeTheLoop) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--quit"},
                                                    {"--sd", "5", "--quit", "--foo"},
                                                    {"--level", "40", "5", "0", "-quit"}}) {
    const ProgramRun run = RunProgram(arguments, "new\n");
    EXPECT_EQ(run.out, "") << arguments[0];
    EXPECT_TRUE(run.Exited(0)) << arguments[0];
  }
}

TEST_F(Program, SetboardParameterWithBlanksIsOneFen) {
  const ProgramRun run = RunProgram({"--setboard", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"}, "");
  const std::string prompt = " \rBlack 1> ";
  ASSERT_GE(run.out.size(), prompt.size());
  EXPECT_EQ(run.out.substr(run.out.size() - prompt.size()), prompt);
  EXPECT_EQ(run.out.find("Error"), std::string::npos);
  EXPECT_TRUE(run.Exited(0));
}

TEST_F(Program, EditModeErrorsAndLinesSentTogetherWithEdit) {
  const ProgramRun run = RunProgram({}, "force\nedit\n#\nKe1\nc\nke8\nC\nKi9\nx y\n\"\nverify\n.\nquit\n");
  EXPECT_NE(run.out.find("Error (unknown command): C\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Error (unknown command): Ki9\n"), std::string::npos);
  EXPECT_NE(run.out.find("Error (could not tokenize the input string): \"\n"), std::string::npos);
  EXPECT_NE(run.out.find("Current position is valid\n"), std::string::npos);
  // Every line reached edit mode: none was taken as a move.
  EXPECT_EQ(run.out.find("Illegal move"), std::string::npos);
  EXPECT_EQ(run.out.find("x y"), std::string::npos);
  EXPECT_TRUE(run.Exited(0));
}

TEST_F(Program, QuitInsideEditModeEndsTheProgram) {
  const ProgramRun run = RunProgram({}, "force\nedit\nquit\nnew\n");
  EXPECT_TRUE(run.Exited(0));
  // Prompts before "force" and "edit" only: "new" never ran.
  std::size_t prompts = 0;
  for (std::size_t at = run.out.find("White 1> "); at != std::string::npos;
       at = run.out.find("White 1> ", at + 1))
    ++prompts;
  EXPECT_EQ(prompts, 2u);
}

// A line too long to keep is refused once with its start only, in the loop
// and in edit mode alike, and the lines after it are read as usual.
TEST_F(Program, ALineTooLongIsRefusedOnceAndReadingGoesOn) {
  const std::string long_line = "e4" + std::string(70000, ' ') + "x";
  const std::string error = "Error (input line too long): e4              ...\n";
  for (const std::string before : {"force\n", "force\nedit\n"}) {
    const std::string after = before == "force\n" ? "e4\n" : ".\ne4\n";
    const ProgramRun run = RunProgram({}, before + long_line + "\n" + after);
    SCOPED_TRACE(before);
    EXPECT_TRUE(run.Exited(0));
    EXPECT_LT(run.out.size(), 4000u);
    const std::size_t at = run.out.find(error);
    EXPECT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(error, at + 1), std::string::npos) << "reported once";
    EXPECT_NE(run.out.find("Black 1> "), std::string::npos) << "e4 was played";
    EXPECT_EQ(run.out.find("Illegal move"), std::string::npos);
  }
}

// A write past the file-size limit fails like any other failed write: the
// engine reports it, keeps the old file and the game, and goes on.
TEST_F(Program, AWritePastTheFileSizeLimitFailsAndTheEngineGoesOn) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string fen = dir.File("keep.fen"), pgn = dir.File("keep.pgn"), settings = dir.File("keep.txt");
  for (const std::string& path : {fen, pgn, settings}) std::ofstream(path) << "old file\n";

  const ProgramRun run = RunProgram({},
                                    "force\ne4\nwrite_fen " + fen + "\nwrite_pgn " + pgn +
                                        "\nwrite_settings " + settings + "\nwrite_fen /dev/stdout\nquit\n",
                                    16);
  EXPECT_TRUE(run.Exited(0)) << "status " << run.status;
  for (const std::string& line :
       {"Error (could not write FEN file (the old file is kept)): write_fen " + fen + "\n",
        "Error (could not write PGN file (the old file is kept)): write_pgn " + pgn + "\n",
        "Error (could not write search settings file: could not write file: " + settings +
            " (the old file is kept)): write_settings " + settings + "\n",
        // The game is still there: a pipe has no size limit.
        std::string("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n")})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  for (const std::string& path : {fen, pgn, settings}) EXPECT_EQ(ReadWholeFile(path), "old file\n") << path;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"keep.fen", "keep.pgn", "keep.txt"}))
      << "no temporary file is left";
}

// A FIFO in place of a table file is passed over without being opened, by
// the command and by the start-up option alike; the table beside it opens.
TEST_F(Program, AFifoInPlaceOfATableFileDoesNotBlock) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  ASSERT_EQ(mkfifo(dir.File("kpk.nbw").c_str(), 0600), 0);
  const auto& kqk = NalimovTablebases::TABLEBASE_DESCRIPTORS[tb_test::ClassNumber("kqk")];
  ASSERT_TRUE(tb_test::WriteSparseDrawTable(dir.File("kqk.nbw"), kqk.entry_count[0]));
  const std::string folder = dir.File("");

  const ProgramRun command =
      RunProgram({}, "force\ntb nalimov 1M " + folder + "\nprobe 4k3/8/8/8/8/8/8/3QK3 w - - 0 1\nquit\n");
  EXPECT_TRUE(command.Exited(0)) << "status " << command.status;
  EXPECT_EQ(command.out.find("Error"), std::string::npos) << command.out;
  EXPECT_NE(command.out.find("Probing tablebases: result=0\n"), std::string::npos) << command.out;

  const ProgramRun option = RunProgram({"--tb", "nalimov", "1M", folder, "--quit"}, "");
  EXPECT_TRUE(option.Exited(0)) << "status " << option.status;
  EXPECT_EQ(option.out, "");
  struct stat info;
  ASSERT_EQ(lstat(dir.File("kpk.nbw").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// SIGINT or SIGTERM during a bitbase generation (console front end, input
// from a pipe) ends the program as the signal does, and takes the
// temporary file with it. The program runs as though it were installed in
// the test's folder, where the generator writes.
TEST_F(Program, ASignalDuringGenerationLeavesNoTemporaryFile) {
  TempDir tables;
  ASSERT_TRUE(tables.Ok());
  const auto& kpkp = NalimovTablebases::TABLEBASE_DESCRIPTORS[tb_test::ClassNumber("kpkp")];
  ASSERT_TRUE(tb_test::WriteSparseDrawTable(tables.File("kpkp.nbw"), kpkp.entry_count[0]));
  ASSERT_TRUE(tb_test::WriteSparseDrawTable(tables.File("kpkp.nbb"), kpkp.entry_count[1]));
  const std::string input = "force\ntb nalimov 32M " + tables.File("") + "\ngenerate two_pawns\n";

  for (const int signal_number : {SIGINT, SIGTERM}) {
    TempDir folder;
    ASSERT_TRUE(folder.Ok());
    const std::string program = ProgramPath(), installed = folder.File("orvex");
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      const int nowhere = open("/dev/null", O_WRONLY);
      dup2(in[0], 0);
      dup2(nowhere, 1);
      dup2(nowhere, 2);
      close(in[0]);
      close(in[1]);
      alarm(120);
      execl(program.c_str(), installed.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    // The input stays open: the program must not reach its end on its own.
    [[maybe_unused]] const ssize_t written = write(in[1], input.data(), input.size());
    // Waits (a minute at most) for the temporary file, or for an early end.
    bool started = false, ended = false;
    int status = 0;
    for (int wait = 0; wait < 60000 && !started && !ended; ++wait) {
      for (const std::string& name : NamesIn(folder.File("")))
        if (name.rfind("kp_kp.obb.part-", 0) == 0) started = true;
      if (!started) ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!started && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(started) << "no temporary file appeared";
    if (!ended) {
      kill(pid, signal_number);
      waitpid(pid, &status, 0);
    }
    close(in[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << "signal " << signal_number << ", status " << status;
    EXPECT_EQ(NamesIn(folder.File("")), std::vector<std::string>{}) << "signal " << signal_number;
  }
}

// Standard input on a terminal: the XBoard front end makes it
// non-canonical, and the original settings come back however the program
// ends.
class TerminalSettings : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    if (HasFatalFailure()) return;
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    slave_name = ptsname(master);
    slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
  }
  void TearDown() override {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  pid_t Start() {
    const std::string program = ProgramPath();
    const pid_t pid = fork();
    if (pid == 0) {
      setsid();
      const int terminal = open(slave_name.c_str(), O_RDWR);
      const int nowhere = open("/dev/null", O_WRONLY);
      dup2(terminal, 0);
      dup2(nowhere, 1);
      dup2(nowhere, 2);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  bool Canonical() const {
    termios settings{};
    tcgetattr(slave, &settings);
    return (settings.c_lflag & ICANON) != 0;
  }
  // Waits for the terminal to reach the state; only a program that never
  // gets there runs into the minute, however busy the machine.
  bool BecomesCanonical(bool wanted) const {
    for (int i = 0; i < 6000; ++i) {
      if (Canonical() == wanted) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void Type(const std::string& text) {
    [[maybe_unused]] const ssize_t n = write(master, text.data(), text.size());
  }

  int master = -1;
  int slave = -1;
  std::string slave_name;
};

TEST_F(TerminalSettings, RestoredAfterQuitAndAfterAFatalSignal) {
  ASSERT_TRUE(Canonical());
  for (const bool by_signal : {false, true}) {
    const pid_t pid = Start();
    Type("xboard\n");
    ASSERT_TRUE(BecomesCanonical(false)) << by_signal;
    if (by_signal) {
      kill(pid, SIGHUP);
    } else {
      Type("quit\n");
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(by_signal, WIFSIGNALED(status)) << status;
    EXPECT_TRUE(Canonical()) << (by_signal ? "after SIGHUP" : "after quit");
  }
}

}  // namespace
