/*
 * Tests the global output_log object, which writes text to standard output and to an optional log
 * file under two independent switches, and the CHECKED_ASSERT macro that reports through it. Each
 * test writes through the shared object while CaptureStdout collects the console text. The log
 * file is read back with ReadWholeFile only after CloseFile. CHECKED_ASSERT tests run in a child
 * process through RunInChild, so an abort ends only that child.
 */
#include "util/output_log.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>
#include <sstream>

#include "common/capture_stdout.h"
#include "util/checked_assert.h"
#include "util/child_process.h"
#include "util/temp_dir.h"

namespace {

using test_common::CaptureStdout;

// Leaves the global output object as the tests found it.
class OutputLogTest : public testing::Test {
 protected:
  void TearDown() override {
    output_log.CloseFile();
    output_log.SetConsoleEnabled(true);
    output_log.SetFileEnabled(true);
  }
  // Each test gets its own scratch directory, removed with the fixture.
  TempDir dir;
};

}  // namespace

TEST_F(OutputLogTest, ConsoleSwitchGatesStandardOutput) {
  CaptureStdout out;
  output_log << "a" << ' ' << 42 << std::string("b") << static_cast<short>(-3) << static_cast<long long>(1)
             << 66000000000LL << 2.5;
  // SetConsoleEnabled returns the previous state, true here, so one call both switches the console
  // off and reports that it was on.
  EXPECT_TRUE(output_log.SetConsoleEnabled(false));
  output_log << "hidden" << 7;
  output_log.Flush();
  // Every inserted type writes its plain text with no separators: a, space, 42, b, -3, 1,
  // 66000000000 and 2.5 run together, and "hidden" and 7 never reach the console.
  EXPECT_EQ(out.Text(), "a 42b-31660000000002.5");
  // Restoring the returned value keeps an already-off switch off.
  const bool previous = output_log.SetConsoleEnabled(false);
  EXPECT_FALSE(previous);
  output_log.SetConsoleEnabled(previous);
  EXPECT_FALSE(output_log.IsConsoleEnabled());
}

TEST_F(OutputLogTest, LogFileGetsHeaderAndCopies) {
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.File("engine.log");
  ASSERT_TRUE(output_log.OpenFile(path));
  EXPECT_EQ(output_log.FileName(), path);
  CaptureStdout out;
  output_log << "both " << 1 << '\n';
  // With the file switch off, the next text goes to the console only.
  output_log.SetFileEnabled(false);
  output_log << "console only\n";
  output_log.SetFileEnabled(true);
  output_log.SetConsoleEnabled(false);
  output_log << "file only\n";
  output_log.SetConsoleEnabled(true);
  // LogOnly writes to the file alone and appends a marker saying the text was not sent to xboard.
  LogOnly("a note");
  output_log.Flush();
  EXPECT_EQ(out.Text(), "both 1\nconsole only\n");
  output_log.CloseFile();
  EXPECT_FALSE(output_log.HasFile());
  EXPECT_TRUE(output_log.FileName().empty());

  const std::string log = ReadWholeFile(path);
  const std::string header = "Orvex logfile created at: ";
  ASSERT_EQ(log.compare(0, header.size(), header), 0) << log;
  // Only the first line, the header with its creation time, varies; everything from its line feed
  // on is compared exactly, including the blank line after the header.
  const std::size_t date_end = log.find('\n');
  ASSERT_NE(date_end, std::string::npos);
  EXPECT_EQ(log.substr(date_end), "\n\nboth 1\nfile only\na note (not sent to xboard)\n");
}

TEST_F(OutputLogTest, LogOnlyNeverReachesStandardOutput) {
  CaptureStdout out;
  // With no file attached LogOnly has nowhere to write, and it still prints nothing on the
  // console.
  LogOnly("nothing attached");
  ASSERT_TRUE(output_log.OpenFile(dir.File("x.log")));
  LogOnly("attached");
  output_log.SetFileEnabled(false);
  LogOnly("file switch off");
  EXPECT_EQ(out.Text(), "");
  EXPECT_TRUE(output_log.IsConsoleEnabled());
  output_log.CloseFile();
  const std::string log = ReadWholeFile(dir.File("x.log"));
  EXPECT_NE(log.find("attached (not sent to xboard)\n"), std::string::npos);
  EXPECT_EQ(log.find("file switch off"), std::string::npos);
}

TEST_F(OutputLogTest, FailedOpenLeavesNoFileAttached) {
  ASSERT_TRUE(output_log.OpenFile(dir.File("first.log")));
  // A failed open also detaches the file opened before it, instead of keeping it.
  EXPECT_FALSE(output_log.OpenFile(dir.File("missing/dir/second.log")));
  EXPECT_FALSE(output_log.HasFile());
  EXPECT_TRUE(output_log.FileName().empty());
  ASSERT_TRUE(output_log.SetFileName(dir.File("third.log")));
  EXPECT_TRUE(output_log.HasFile());
  // An empty name detaches the file and still reports success.
  EXPECT_TRUE(output_log.SetFileName(""));
  EXPECT_FALSE(output_log.HasFile());
}

TEST_F(OutputLogTest, StreamFormattingStaysWithItsStream) {
  ASSERT_TRUE(output_log.OpenFile(dir.File("fmt.log")));
  CaptureStdout out;
  // setw belongs to std::cout alone: the console pads the first 42 to width 5 and then drops the
  // width, while the file copy must stay unpadded.
  std::cout << std::setw(5);
  output_log << 42 << "|" << 42 << '\n';
  output_log.CloseFile();
  EXPECT_EQ(out.Text(), "   42|42\n");
  const std::string log = ReadWholeFile(dir.File("fmt.log"));
  // The last 6 bytes of the file are the unpadded line.
  EXPECT_EQ(log.substr(log.size() - 6), "42|42\n");
}

TEST(CheckedAssert, HoldingCheckIsSilent) {
  const ChildResult child = RunInChild([] {
    int size = 3;
    CHECKED_ASSERT(size > 0);
    CHECKED_ASSERT(size == 3, "described");
  });
  EXPECT_TRUE(child.Exited(0));
  EXPECT_EQ(child.output, "");
}

TEST(CheckedAssert, FailureWritesExactReportAndAborts) {
  int size = 0;
  // The check and the line number on one line, so the report's line is known.
  // clang-format off
  const int line = __LINE__; const ChildResult plain = RunInChild([&] { CHECKED_ASSERT(size > 0); });
  // clang-format on
  EXPECT_TRUE(plain.Aborted());
  // The report is a heading, the condition's text, the file and line, then the description or a
  // fallback sentence, and finally a blank line.
  EXPECT_EQ(plain.output, std::string("CHECKED_ASSERT failed:\nsize > 0\nfile: ") + __FILE__ +
                              ", line: " + std::to_string(line) + "\nno error description available\n\n");

  const ChildResult described = RunInChild([] { CHECKED_ASSERT(false, "Increase the constant!"); });
  EXPECT_TRUE(described.Aborted());
  EXPECT_NE(described.output.find("CHECKED_ASSERT failed:\nfalse\nfile: "), std::string::npos);
  EXPECT_NE(described.output.find("\nIncrease the constant!\n\n"), std::string::npos);
}

TEST(CheckedAssert, FailureWithConsoleOffStillAborts) {
  const ChildResult child = RunInChild([] {
    output_log.SetConsoleEnabled(false);
    // With the console switched off the report is not visible, yet the failure still aborts.
    CHECKED_ASSERT(1 + 1 == 3);
  });
  EXPECT_TRUE(child.Aborted());
  EXPECT_EQ(child.output, "");
}
