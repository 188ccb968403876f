// Settings files: the writer, the reader with its warnings and errors, and
// a failed write that must leave the old file alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/file_size_limit.h"
#include "settings/globals_guard.h"
#include "settings/settings.h"

using OptimizeInterface::Settings;
namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const fs::path& path) {
  // Binary mode keeps carriage returns, so comparisons see the bytes exactly as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// `getline` drops each '\n' but keeps a '\r', and still returns a last line without a newline. So
// `Join(Lines(t))` equals `t` only when `t` ends in a newline.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A newline follows every line, the last one included.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Despite the name, this renders the current search parameters. A default-built `Settings` takes
// its values from them, as the apply and empty-file tests show, and the fixture restores them
// after each test.
std::string DefaultText() {
  std::string text;
  return Settings().ToText(text);
}

// The exact line the reader prints for each variable it had to fill, with the value rendered as by
// `ValueText`.
std::string Warning(const std::string& name, const std::string& value) {
  return "Warning: Initialized missing variable <" + name + "> with default value ('" + value + "')\n";
}

// Each test gets its own fresh directory. The search parameters are saved before it is made and
// restored after it is removed.
class SettingsFileTest : public SearchParametersTest {
 protected:
  void SetUp() override {
    SearchParametersTest::SetUp();
    // `mkdtemp` replaces the trailing XXXXXX inside the buffer itself, so the string must be
    // writable, and afterwards it names the created directory.
    std::string pattern = (fs::temp_directory_path() / "orvex_settings_XXXXXX").string();
    // A fatal failure in `SetUp` keeps the test body from running.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The `error_code` overload keeps a failed removal from throwing, so the parameters are still
    // restored.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    SearchParametersTest::TearDown();
  }

  fs::path Write(const std::string& name, const std::string& text) {
    fs::path path = dir_ / name;
    // Binary mode writes line endings such as "\r\n" unchanged. The temporary stream is flushed
    // and closed at the end of the statement.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Reads a settings file and returns what it wrote to the output.
  std::string ReadCapturingOutput(const fs::path& path, std::string* values) {
    // Only construction is captured, since that is the step that reads the file and prints its
    // notices. `ToText` then renders the values it ended with.
    testing::internal::CaptureStdout();
    Settings settings(path.string());
    std::string output = testing::internal::GetCapturedStdout();
    settings.ToText(*values);
    return output;
  }

  fs::path dir_;
};

}  // namespace

// The written defaults must equal `ToText` and the checked-in reference file byte for byte. Any
// change to a row's name, order or default therefore needs the reference file changed too.
TEST_F(SettingsFileTest, DefaultsFileHasOneLinePerSettingInTableOrder) {
  fs::path path = dir_ / "defaults.txt";
  Settings().WriteFile(path.string());
  const std::string text = ReadWhole(path);
  EXPECT_EQ(text, DefaultText());
  EXPECT_EQ(text, ReadWhole(fs::path(ORVEX_SOURCE_DIR) / "tests/settings/default_settings.txt"));

  std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 173u);
  EXPECT_EQ(lines[0], "root_distance_multiplier=64");
  EXPECT_EQ(lines[1], "enable_search_extensions=true");
  EXPECT_EQ(lines[2], "min_depth_for_search_extensions_if_searching_pv_move=1");
  EXPECT_EQ(lines[137], "checking_move_sorting_bonus_if_not_playing_for_mate=0 15 10 65");
  EXPECT_EQ(text.back(), '\n');
  // The target is the only entry left, so no temporary file from the write remains in the
  // directory.
  EXPECT_EQ(fs::directory_iterator(dir_)->path(), path) << "no temporary file may remain";
}

// A file written by `WriteFile` reads back silently; empty output means no warnings. It also keeps
// values at both ends of their ranges, such as 6400, -511 and 511.
TEST_F(SettingsFileTest, WrittenValuesReadBackWithoutMessages) {
  Settings changed;
  changed.SetValue("root_distance_multiplier", "6400");
  changed.SetValue("enable_search_extensions", "false");
  changed.SetValue("min_distance_for_mate_threat_test", "-17");
  changed.SetValue("capture_move_sorting_bonus", "-511 1 2 3 4 511");
  changed.SetValue("score_checking_move_should_neglect_trade_knight_vs_bishop", "false");
  fs::path path = dir_ / "changed.txt";
  changed.WriteFile(path.string());

  std::string values;
  EXPECT_EQ(ReadCapturingOutput(path, &values), "");
  std::string expected;
  EXPECT_EQ(values, changed.ToText(expected));

  Settings read(path.string());
  // `ApplyToGlobals` copies the read values into `search_parameters`.
  read.ApplyToGlobals();
  EXPECT_EQ(search_parameters.root_distance_multiplier, 6400);
  EXPECT_FALSE(search_parameters.enable_search_extensions);
  EXPECT_EQ(search_parameters.capture_move_sorting_bonus[5], 511);
}

TEST_F(SettingsFileTest, EmptyFileGivesEveryVariableItsCurrentValue) {
  // Current values, not the shipped defaults, fill the gaps.
  Settings changed;
  changed.SetValue("root_distance_multiplier", "128");
  changed.ApplyToGlobals();

  std::string values;
  // An empty file gives no line at all. The reader reports the first expected name against
  // "invalid", the placeholder that `ReadSettingsLine` leaves for a blank line or end of input,
  // then fills all 173 variables with one warning each.
  std::string output = ReadCapturingOutput(Write("empty.txt", ""), &values);
  EXPECT_EQ(values, DefaultText());
  std::vector<std::string> lines = Lines(output);
  ASSERT_EQ(lines.size(), 2u + 173u);
  EXPECT_EQ(lines[0], "Expected variable: root_distance_multiplier;");
  EXPECT_EQ(lines[1], "Received variable: invalid");
  // The filler is 128, the applied value. `values` still equals `DefaultText` because that too
  // renders the current parameters.
  EXPECT_EQ(lines[2] + "\n", Warning("root_distance_multiplier", "128"));
  EXPECT_EQ(lines[2 + 137] + "\n",
            Warning("checking_move_sorting_bonus_if_not_playing_for_mate", "0 15 10 65"));
}

TEST_F(SettingsFileTest, LineNamingALaterSettingFillsOnlyTheSkippedOne) {
  std::vector<std::string> lines = Lines(DefaultText());
  lines.erase(lines.begin() + 1);  // enable_search_extensions
  lines[1] = "min_depth_for_search_extensions_if_searching_pv_move=5";
  lines.back() = "score_checking_move_should_neglect_trade_knight_vs_bishop=false";

  std::string values;
  std::string output = ReadCapturingOutput(Write("skip.txt", Join(lines)), &values);
  EXPECT_EQ(output,
            "Expected variable: enable_search_extensions;\n"
            "Received variable: min_depth_for_search_extensions_if_searching_pv_move\n" +
                Warning("enable_search_extensions", "true"));
  Settings expected;
  expected.SetValue("min_depth_for_search_extensions_if_searching_pv_move", "5");
  expected.SetValue("score_checking_move_should_neglect_trade_knight_vs_bishop", "false");
  std::string expected_text;
  EXPECT_EQ(values, expected.ToText(expected_text));
}

// Each edit makes the reader stop early. Every variable from the stop on keeps its current value,
// so `values` equals `DefaultText` even though the last line says false. One warning line is
// printed per filled variable.
TEST_F(SettingsFileTest, ReadingStopsAtABlankLineAnEarlierNameOrAnUnknownName) {
  struct Case {
    const char* label;
    std::vector<std::string> (*edit)(std::vector<std::string>);
    const char* expected;
    const char* received;
    int warnings;
  };
  const Case cases[] = {
      {"blank line after line 10",
       [](std::vector<std::string> l) {
         l[10] = " \t";
         l[11] = "a remark without separator";
         return l;
       },
       "min_distance_for_null_move", "invalid", 163},
      {"swapped neighbours",
       [](std::vector<std::string> l) {
         std::swap(l[20], l[21]);
         return l;
       },
       "skip_lmr_at_the_next_depth_if_searching_null_move",
       "skip_lmr_at_the_depth_after_the_next_if_searching_null_move", 1 + 151},
      {"blank before the separator",
       [](std::vector<std::string> l) {
         // `ReadSettingsLine` does not trim, so the blank stays in the name. No row matches it, so
         // reading stops at line index 5 and 173 - 5 = 168 variables are filled.
         l[5] = "full_extension_root_depth_related_factor_multiplicator =3";
         return l;
       },
       "full_extension_root_depth_related_factor_multiplicator",
       "full_extension_root_depth_related_factor_multiplicator ", 168},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> lines = Lines(DefaultText());
    // Values that the reader must not take once it has stopped.
    lines.back() = "score_checking_move_should_neglect_trade_knight_vs_bishop=false";
    std::string values;
    std::string output = ReadCapturingOutput(Write("stop.txt", Join(c.edit(lines))), &values);
    EXPECT_EQ(values, DefaultText());
    std::vector<std::string> out = Lines(output);
    ASSERT_EQ(out.size(), 2u + static_cast<std::size_t>(c.warnings));
    EXPECT_EQ(out[0], std::string("Expected variable: ") + c.expected + ";");
    EXPECT_EQ(out[1], std::string("Received variable: ") + c.received);
  }
}

// A '\r' ending each value and blanks around 100 pass Parse's white-space rule.
TEST_F(SettingsFileTest, CarriageReturnsAndTrailingGarbageAreHarmless) {
  std::vector<std::string> lines = Lines(DefaultText());
  lines[0] = "root_distance_multiplier=  100 ";
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  // Reading ends after the 173 rows, so this line without '=' raises no error.
  text += "this line is never read\n";

  std::string values;
  EXPECT_EQ(ReadCapturingOutput(Write("crlf.txt", text), &values), "");
  Settings expected;
  expected.SetValue("root_distance_multiplier", "100");
  std::string expected_text;
  EXPECT_EQ(values, expected.ToText(expected_text));
}

// Parse errors come as `InvalidData` with the 1-based file line number and the variable's own
// message. A line without '=' comes as an `IO_Exception` instead.
TEST_F(SettingsFileTest, ReaderErrors) {
  struct Case {
    const char* label;
    std::vector<std::string> (*edit)(std::vector<std::string>);
    const char* message;
    bool io_error;
  };
  const Case cases[] = {
      {"out of bounds on line 1",
       [](std::vector<std::string> l) {
         l[0] = "root_distance_multiplier=0";
         return l;
       },
       "Parse error in line #1 (value out of bounds)", false},
      {"boolean on line 2",
       [](std::vector<std::string> l) {
         l[1] = "enable_search_extensions=yes";
         return l;
       },
       "Parse error in line #2 (could not parse boolean: yes)", false},
      {"array too short",
       [](std::vector<std::string> l) {
         l[137] = "checking_move_sorting_bonus_if_not_playing_for_mate=0 15 10";
         return l;
       },
       "Parse error in line #138 (invalid size)", false},
      {"line numbers count skipped lines",
       [](std::vector<std::string> l) {
         l.erase(l.begin() + 3);
         l[3] = "full_extension_minimum_depth=9999";
         return l;
       },
       "Parse error in line #4 (value out of bounds)", false},
      {"remark line",
       [](std::vector<std::string> l) {
         // A remark is not skipped: a non-blank line without '=' ends the read with an error.
         l.insert(l.begin() + 40, "# a remark");
         return l;
       },
       "seperator missing ('=')", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::path path = Write("bad.txt", Join(c.edit(Lines(DefaultText()))));
    // Output is captured only to keep the skip and fill notices out of the log; its text is thrown
    // away.
    testing::internal::CaptureStdout();
    try {
      Settings settings(path.string());
      ADD_FAILURE() << "no error";
    } catch (const Settings::InvalidData& e) {
      EXPECT_FALSE(c.io_error);
      EXPECT_EQ(e.What(), c.message);
    } catch (const Settings::IO_Exception& e) {
      EXPECT_TRUE(c.io_error);
      EXPECT_EQ(e.What(), c.message);
    }
    (void)testing::internal::GetCapturedStdout();
  }
}

TEST_F(SettingsFileTest, UnreadableFileIsAnError) {
  // A missing file, a missing parent directory and a directory all fail to open, and each message
  // names the path.
  for (const fs::path& path : {dir_ / "missing.txt", dir_ / "no_dir" / "x.txt", dir_}) {
    try {
      Settings settings(path.string());
      ADD_FAILURE() << path;
    } catch (const Settings::IO_Exception& e) {
      EXPECT_EQ(e.What(), "could not open file: " + path.string());
    }
  }
}

TEST_F(SettingsFileTest, FailedReadChangesNoGlobal) {
  const std::string before = DefaultText();
  std::vector<std::string> lines = Lines(before);
  for (std::size_t i = 0; i < 150; ++i)
    if (lines[i].find("=true") != std::string::npos) lines[i].replace(lines[i].find("=true"), 5, "=false");
  lines[150] = "material_quite_equal_sorting_bonus__minimum=512";
  fs::path path = Write("half.txt", Join(lines));
  EXPECT_THROW(Settings settings(path.string()), Settings::InvalidData);
  EXPECT_EQ(DefaultText(), before);
}

TEST_F(SettingsFileTest, WriteIntoMissingDirectoryOrOntoADirectoryFails) {
  // A missing directory, a directory and an empty path all fail to open, each without the
  // kept-file suffix.
  for (const fs::path& path : {dir_ / "no_dir" / "settings.txt", dir_, fs::path()}) {
    try {
      Settings().WriteFile(path.string());
      ADD_FAILURE() << path;
    } catch (const Settings::IO_Exception& e) {
      EXPECT_EQ(e.What(), "could not open file: " + path.string());
    }
  }
  // The failed writes leave nothing behind, not even a temporary file.
  EXPECT_TRUE(fs::is_empty(dir_));
}

// A file-size limit makes the write fail part way, as a full disk would;
// the old file stays, also under the longest name a folder takes (whose
// temporary file once found no room for its name).
TEST_F(SettingsFileTest, FailedWriteReportsAndKeepsTheOldFile) {
  // The old file is larger than the 1000-byte limit, so reading it back whole shows it was neither
  // truncated nor replaced.
  const std::string old_text = std::string(20000, '#') + "\n";
  const fs::path path = Write("settings.txt", old_text);
  const fs::path long_name = Write(std::string(NAME_MAX, 's'), old_text);
  struct Case {
    fs::path path;
    std::string message;
  };
  const Case cases[] = {
      {path, "could not write file: " + path.string() + " (the old file is kept)"},
      {long_name, "could not write file: " + long_name.string() + " (the old file is kept)"},
  };
  for (const Case& c : cases) {
    std::string message;
    try {
      // The limit object's scope ends with the try block, before the old file is read back.
      test_common::FileSizeLimit limit(1000);
      Settings().WriteFile(c.path.string());
    } catch (const Settings::IO_Exception& e) {
      message = e.What();
    }
    // The suffix "(the old file is kept)" marks a failed write to a path that already held a file.
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(ReadWhole(c.path), old_text) << c.path;
  }
  // Sorting makes the comparison independent of directory order; only the two original files may
  // remain.
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<fs::path>{path, long_name})) << "the temporary file must be removed";
}

// Writing through a symlink replaces the target's contents, while the link stays a link and the
// target keeps mode 0640.
TEST_F(SettingsFileTest, ReplacingAFileKeepsItsModeAndItsLink) {
  fs::path real = Write("real.txt", "old\n");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  fs::path link = dir_ / "link.txt";
  fs::create_symlink(real.filename(), link);

  Settings().WriteFile(link.string());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadWhole(real), DefaultText());
  struct stat info;
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Permissions bind only an unprivileged user.
TEST_F(SettingsFileTest, WriteHonoursPermissions) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const fs::path protected_file = Write("protected.txt", "old\n");
  ASSERT_EQ(::chmod(protected_file.c_str(), 0444), 0);
  const fs::path closed_dir = dir_ / "closed";
  fs::create_directory(closed_dir);
  const fs::path inside = Write("closed/settings.txt", "old\n");
  ASSERT_EQ(::chmod(closed_dir.c_str(), 0555), 0);
  // Reopened on every way out, so the fixture can remove it.
  struct Reopen {
    const fs::path& dir;
    ~Reopen() { ::chmod(dir.c_str(), 0755); }
  } reopen{closed_dir};

  // A write-protected file is refused, not replaced.
  try {
    Settings().WriteFile(protected_file.string());
    ADD_FAILURE() << "a write-protected file was replaced";
  } catch (const Settings::IO_Exception& e) {
    // For an existing protected file, the open error also carries the kept-file suffix.
    EXPECT_EQ(e.What(), "could not open file: " + protected_file.string() + " (the old file is kept)");
  }
  EXPECT_EQ(ReadWhole(protected_file), "old\n");

  // A closed directory takes no temporary file, so even a writable file
  // there is left alone, and no new file can be made.
  try {
    Settings().WriteFile(inside.string());
    ADD_FAILURE() << "a file in a closed directory was written in place";
  } catch (const Settings::IO_Exception& e) {
    EXPECT_EQ(e.What(), "could not open file: " + inside.string() + " (the old file is kept)");
  }
  EXPECT_EQ(ReadWhole(inside), "old\n");
  // A new file has no old file to keep, so its message has no suffix.
  const fs::path new_file = closed_dir / "new.txt";
  try {
    Settings().WriteFile(new_file.string());
    ADD_FAILURE() << "a file was made in a closed directory";
  } catch (const Settings::IO_Exception& e) {
    EXPECT_EQ(e.What(), "could not open file: " + new_file.string());
  }
}

// /dev/full opens but fails at the write, giving "could not write file" with no kept-file suffix.
// Writing to /dev/null must succeed.
TEST_F(SettingsFileTest, DeviceIsWrittenInPlaceAndItsFailureReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  try {
    Settings().WriteFile("/dev/full");
    ADD_FAILURE() << "a write to a full device succeeded";
  } catch (const Settings::IO_Exception& e) {
    EXPECT_EQ(e.What(), "could not write file: /dev/full");
  }
  Settings().WriteFile("/dev/null");
}

// The text is split at the first '=' only, and blanks and '\r' are kept on both sides. A line that
// is empty or only white space returns false and sets both outputs to "invalid", as does every
// call past the end.
TEST(SettingsLineReader, SplitsAtTheFirstSeparatorWithoutTrimming) {
  std::istringstream in("a=b=c\n=x\n name = 1 \r\n\n \t\r\n");
  struct Expected {
    bool named;
    const char* name;
    const char* value;
  };
  const Expected lines[] = {{true, "a", "b=c"},
                            {true, "", "x"},
                            {true, " name ", " 1 \r"},
                            {false, "invalid", "invalid"},
                            {false, "invalid", "invalid"},
                            // Past the end every call reads as a blank line.
                            {false, "invalid", "invalid"},
                            {false, "invalid", "invalid"}};
  for (const Expected& e : lines) {
    std::string name = "old", value = "old";
    EXPECT_EQ(OptimizeInterface::ReadSettingsLine(in, name, value), e.named);
    EXPECT_EQ(name, e.name);
    EXPECT_EQ(value, e.value);
  }
}
