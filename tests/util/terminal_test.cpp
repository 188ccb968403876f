#include "util/terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "util/child_process.h"
#include "util/output_log.h"
#include "util/temp_dir.h"

TEST(ReadInputLine, ReturnsLinesThenQuitForever) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string log = dir.File("input.log");
  const ChildResult child = RunInChild(
      [&] {
        output_log.OpenFile(log);
        for (int i = 0; i < 6; ++i) std::cout << '[' << ReadInputLine() << ']';
        output_log.CloseFile();
      },
      "go\n\nusermove e2e4\r\nlast");
  ASSERT_TRUE(child.Exited(0));
  // The carriage return stays; the last line needs no line feed.
  EXPECT_EQ(child.output, "[go][][usermove e2e4\r][last][quit][quit]");
  const std::string text = ReadWholeFile(log);
  EXPECT_NE(text.find("\nOrvex received input: go\nOrvex received input: \n"
                      "Orvex received input: usermove e2e4\r\nOrvex received input: last\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("quit"), std::string::npos);
}

TEST(IsInputAvailable, PollsWithoutBlocking) {
  const ChildResult child = RunInChild([] {
    int channel[2];
    if (pipe(channel) != 0) return;
    dup2(channel[0], 0);
    std::cout << IsInputAvailable();  // writer still open, nothing written
    [[maybe_unused]] const ssize_t written = write(channel[1], "go\n", 3);
    std::cout << IsInputAvailable();
    std::cout << ReadInputLine();
    std::cout << IsInputAvailable();
    close(channel[1]);
    std::cout << IsInputAvailable();  // end of input is worth a read: it gives quit
    std::cout << ReadInputLine();
  });
  ASSERT_TRUE(child.Exited(0));
  EXPECT_EQ(child.output, "01go01quit");
}

TEST(IsInputAvailable, SeesLinesAlreadyBufferedByTheCLibrary) {
  // Console mode keeps the C library's buffer: a second line that arrived
  // with the first sits there, and the descriptor poll alone would miss it
  // for as long as the writer keeps the pipe open.
  const ChildResult child = RunInChild([] {
    int channel[2];
    if (pipe(channel) != 0) return;
    dup2(channel[0], 0);
    [[maybe_unused]] const ssize_t written = write(channel[1], "analyze\nexit\n", 13);
    std::cout << ReadInputLine() << IsInputAvailable();
    std::cout << ReadInputLine() << IsInputAvailable();
    close(channel[1]);
  });
  ASSERT_TRUE(child.Exited(0));
  EXPECT_EQ(child.output, "analyze1exit0");
}

TEST(SetStdinRawMode, OnlyTheFirstCallActs) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string log = dir.File("raw.log");
  const ChildResult child = RunInChild([&] {
    output_log.OpenFile(log);
    SetStdinRawMode();
    SetStdinRawMode();
    output_log.CloseFile();
  });
  ASSERT_TRUE(child.Exited(0));
  EXPECT_EQ(child.output, "");
  const std::string line = "Stdin has been set to raw mode (OS: Unix compatible). (not sent to xboard)\n";
  const std::string text = ReadWholeFile(log);
  const std::size_t at = text.find(line);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find(line, at + 1), std::string::npos);
}

TEST(SetStdinRawMode, KeepsLinesTheCLibraryHadAlreadyBuffered) {
  // An interface typically sends "xboard" and "protover 2" in one write; the
  // first read pulls both into the C library's buffer before raw mode is set.
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string log = dir.File("rescued.log");
  const ChildResult child = RunInChild(
      [&] {
        output_log.OpenFile(log);
        std::cout << '[' << ReadInputLine() << ']';
        SetStdinRawMode();
        std::cout << IsInputAvailable();
        for (int i = 0; i < 4; ++i) std::cout << '[' << ReadInputLine() << ']';
        output_log.CloseFile();
      },
      "xboard\nprotover 2\nnew\npartial");
  ASSERT_TRUE(child.Exited(0));
  EXPECT_EQ(child.output, "[xboard]1[protover 2][new][partial][quit]");
  EXPECT_NE(ReadWholeFile(log).find("Orvex received input: protover 2\n"), std::string::npos);
}

TEST(ExecutableDirectory, FirstCallFixesTheDirectory) {
  const std::pair<const char*, const char*> cases[] = {{"/usr/local/bin/engine", "/usr/local/bin"},
                                                       {"engine", "."},
                                                       {"./engine", "."},
                                                       {"/engine", "."},
                                                       {"", "."},
                                                       {"bin/sub/engine", "bin/sub"}};
  for (const auto& [path, directory] : cases) {
    const ChildResult child = RunInChild([path = path] {
      std::cout << ExecutableDirectory(path) << '|' << ExecutableDirectory("/other/x") << '|'
                << ExecutableDirectory();
    });
    const std::string expected = std::string(directory) + '|' + directory + '|' + directory;
    EXPECT_EQ(child.output, expected) << path;
  }
}

TEST(Terminal, SizeIsPositiveWithoutATerminal) {
  const ChildResult child = RunInChild([] {
    // Standard output is a pipe here: the size query fails.
    std::cout << TerminalRows() << 'x' << TerminalColumns();
  });
  EXPECT_EQ(child.output, "25x80");
}

// Asked without opening anything: a FIFO without a writer exists and does
// not block the question (run in a child that an alarm ends if it does).
TEST(FileExists, AskedWithoutOpeningTheFile) {
  TempDir dir;
  ASSERT_TRUE(dir.Ok());
  { std::ofstream(dir.File("present")) << "x"; }
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink(dir.File("absent").c_str(), dir.File("dangling").c_str()), 0);
  const ChildResult child = RunInChild([&] {
    alarm(20);
    for (const std::string name : {"present", "pipe", "", "absent", "dangling"})
      std::cout << FileExists(name.empty() ? dir.File("") : dir.File(name));
    std::cout << FileExists("");
  });
  EXPECT_TRUE(child.Exited(0)) << "status " << child.status;
  EXPECT_EQ(child.output, "111000");
}

TEST(SetStdinRawMode, TerminalIsRestoredAtExit) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before;
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  ASSERT_TRUE(before.c_lflag & ICANON);
  const ChildResult child = RunInChild([slave] {
    dup2(slave, 0);
    SetStdinRawMode();
    termios raw;
    tcgetattr(0, &raw);
    std::cout << ((raw.c_lflag & ICANON) ? "canonical" : "raw") << std::flush;
    std::exit(0);  // a normal exit, which runs the restoring handler
  });
  EXPECT_TRUE(child.Exited(0));
  EXPECT_EQ(child.output, "raw");
  termios after;
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_TRUE(after.c_lflag & ICANON);
  close(slave);
  close(master);
}
