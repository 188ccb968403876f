// modify_settings, display_settings, read_settings and write_settings: all
// or nothing reaches the search parameters, displays write nothing on a
// failure, files round-trip, and files that are not regular are refused.
#include "commands/settings_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "commands/engine_fixture.h"
#include "common/file_size_limit.h"
#include "settings/search_parameters.h"
#include "settings/settings.h"
#include "util/temp_dir.h"

namespace engine_test {
namespace {

using namespace OrvexInterfaces;

// SETTINGS_COUNT is the number of lines "display_settings all" writes, one per setting.
constexpr int SETTINGS_COUNT = 173;

// Counts newline characters, so a text whose last line has no newline is one short. For example,
// "a\nb\n" gives 2 but "a\nb" gives 1.
int LineCount(const std::string& text) {
  int lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines;
}

// The fixture saves the global search parameters and their full text before each test and restores
// the parameters afterwards, so one test's changes never reach the next. It starts in force mode
// because modify and read refuse other modes.
class SettingsCommands : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    saved = search_parameters;
    // saved_text is taken before the test changes anything. Unchanged then compares the rendered
    // text of every setting, not just the fields a case touches.
    saved_text = AllSettingsText();
    MakeDriver(true);
    E().settings.game_mode = GAME_MODE_FORCE;
    // An unusable scratch directory stops the test here rather than failing later on file paths.
    ASSERT_TRUE(dir.Ok());
  }
  void TearDown() override {
    search_parameters = saved;
    DriverTest::TearDown();
  }
  static std::string AllSettingsText() { return OptimizeInterface::Settings().ToText(); }
  bool Unchanged() const { return AllSettingsText() == saved_text; }

  SearchParameters saved;
  std::string saved_text;
  TempDir dir;
};

TEST_F(SettingsCommands, DisplayShowsAllOrTheNamedSettingsAndNothingOnAnUnknownName) {
  auto [outcome, shown] = ExecShown(new Command_DisplaySettingVariables("all", "display_settings"));
  EXPECT_EQ(outcome, "");
  EXPECT_EQ(LineCount(shown), SETTINGS_COUNT);
  EXPECT_EQ(shown.substr(0, shown.find('\n')), "root_distance_multiplier=64");

  // Names are separated by ';', and a repeated name is shown again in the order given.
  std::tie(outcome, shown) = ExecShown(new Command_DisplaySettingVariables(
      "root_distance_multiplier;enable_search_extensions;root_distance_multiplier", "display_settings x"));
  EXPECT_EQ(outcome, "");
  EXPECT_EQ(shown,
            "root_distance_multiplier=64\nenable_search_extensions=true\nroot_distance_multiplier=64\n");

  // A name in single quotes is accepted without its quotes. A multi-valued setting is shown as its
  // values separated by spaces.
  std::tie(outcome, shown) = ExecShown(new Command_DisplaySettingVariables(
      "'checking_move_sorting_bonus_if_playing_for_mate'", "display_settings q"));
  EXPECT_EQ(shown, "checking_move_sorting_bonus_if_playing_for_mate=0 70 50 75\n");

  struct Case {
    std::string names;
    std::string reason;
  };
  // A space after ';' stays part of the next name, hence the double space in the message. An
  // unclosed double quote fails before any lookup.
  const Case cases[] = {
      {"root_distance_multiplier;no_such_setting", "unknown variable: no_such_setting"},
      {"root_distance_multiplier; enable_search_extensions", "unknown variable:  enable_search_extensions"},
      {"\"root_distance_multiplier", "could not tokenize the input string"},
  };
  for (const Case& c : cases) {
    std::tie(outcome, shown) = ExecShown(new Command_DisplaySettingVariables(c.names, "display_settings y"));
    EXPECT_EQ(outcome, "ErrorCommand Error (" + c.reason + "): display_settings y") << c.names;
    // Even when the names before the bad one are valid, their lines are not written.
    EXPECT_EQ(shown, "") << "nothing at all is written: " << c.names;
  }
}

TEST_F(SettingsCommands, ModifyAppliesEveryItemOrNone) {
  // A lone separator is accepted as an empty list and changes nothing.
  EXPECT_EQ(Exec(new Command_ModifySettingVariables(";", "modify_settings ;")), "");
  EXPECT_TRUE(Unchanged());

  // A quoted item may hold a value with spaces, as the four-element setting needs.
  EXPECT_EQ(
      Exec(new Command_ModifySettingVariables("root_distance_multiplier=100;enable_search_extensions=false;"
                                              "'checking_move_sorting_bonus_if_playing_for_mate=1 2 3 4'",
                                              "modify_settings ...")),
      "");
  EXPECT_EQ(search_parameters.root_distance_multiplier, 100);
  EXPECT_FALSE(search_parameters.enable_search_extensions);
  EXPECT_EQ(search_parameters.checking_move_sorting_bonus_if_playing_for_mate[3], 4);

  search_parameters = saved;
  struct Case {
    std::string assignments;
    std::string reason;
  };
  // Each list starts with a valid item, so a partial apply would change root_distance_multiplier.
  // The cases cover a stray space before a name, an out-of-bounds repeat of an earlier name, an
  // array one value short, a missing '=' or name, and an unclosed quote.
  const Case cases[] = {
      {"root_distance_multiplier=100; enable_search_extensions=false",
       "unknown variable:  enable_search_extensions"},
      {"root_distance_multiplier=100;root_distance_multiplier=0",
       "could not parse new value: value out of bounds"},
      {"root_distance_multiplier=100;checking_move_sorting_bonus_if_playing_for_mate=1 2 3",
       "could not parse new value: "},
      {"root_distance_multiplier=100;enable_search_extensions", "seperator missing (';')"},
      {"root_distance_multiplier=100;=5", "seperator missing (';')"},
      {"root_distance_multiplier=100;'enable_search_extensions=false", "could not tokenize the input string"},
  };
  for (const Case& c : cases) {
    const std::string outcome = Exec(new Command_ModifySettingVariables(c.assignments, "modify_settings z"));
    // rfind with start position 0 matches only at the start, so this checks that the outcome
    // begins with the expected text.
    EXPECT_EQ(outcome.rfind("ErrorCommand Error (" + c.reason, 0), 0u) << outcome;
    EXPECT_TRUE(Unchanged()) << "not even the items before the failing one: " << c.assignments;
  }
}

TEST_F(SettingsCommands, ChangingCommandsNeedForceMode) {
  const std::string path = dir.File("s.txt");
  // The file is written while still in force mode so the read refusals below have a real file to
  // refuse.
  ASSERT_EQ(Exec(new Command_WriteSearchSettings(path, "write_settings s")), "");
  for (const GameMode mode : {GAME_MODE_ONE_SIDE, GAME_MODE_BOTH_SIDES, GAME_MODE_ANALYZE}) {
    E().settings.game_mode = mode;
    // Modify and read are refused outside force mode. Write and display are accepted in every mode
    // and return no error.
    EXPECT_EQ(Exec(new Command_ModifySettingVariables("root_distance_multiplier=1", "m")),
              "ErrorCommand Error (must be in force mode): m");
    EXPECT_EQ(Exec(new Command_ReadSearchSettings(path, "r")),
              "ErrorCommand Error (must be in force mode): r");
    EXPECT_EQ(Exec(new Command_WriteSearchSettings(path, "w")), "") << "writing runs in any mode";
    EXPECT_EQ(Exec(new Command_DisplaySettingVariables("root_distance_multiplier", "d")).size(), 0u);
  }
  EXPECT_TRUE(Unchanged());
}

// The changed values are captured as text before writing and the parameters are reset. Reading the
// file must then restore exactly that text.
TEST_F(SettingsCommands, AWrittenFileReadsBackToTheSameValues) {
  const std::string path = dir.File("settings.txt");
  search_parameters.root_distance_multiplier = 77;
  search_parameters.enable_search_extensions = false;
  search_parameters.checking_move_sorting_bonus_if_playing_for_mate[1] = -9;
  const std::string written = AllSettingsText();
  ASSERT_EQ(Exec(new Command_WriteSearchSettings(path, "write_settings f")), "");

  search_parameters = saved;
  ASSERT_EQ(Exec(new Command_ReadSearchSettings(path, "read_settings f")), "");
  EXPECT_EQ(AllSettingsText(), written);
  EXPECT_EQ(search_parameters.root_distance_multiplier, 77);
}

TEST_F(SettingsCommands, ReadRefusesBadFilesAndChangesNothing) {
  const std::string good = dir.File("good.txt");
  ASSERT_EQ(Exec(new Command_WriteSearchSettings(good, "w")), "");
  std::string text = ReadWholeFile(good);
  // Line 5 gets a value out of its bounds.
  std::size_t line_start = 0;
  for (int i = 0; i < 4; ++i) line_start = text.find('\n', line_start) + 1;
  const std::size_t equals = text.find('=', line_start);
  // This replaces everything between that line's '=' and its newline, so for example "x=12\n"
  // becomes "x=99999\n".
  text.replace(equals + 1, text.find('\n', equals) - equals - 1, "99999");
  const std::string bad_value = dir.File("bad_value.txt");
  std::ofstream(bad_value) << "root_distance_multiplier=5\n" << text.substr(text.find('\n') + 1);
  const std::string no_equals = dir.File("no_equals.txt");
  std::ofstream(no_equals) << "root_distance_multiplier=5\nthis line has no separator\n";
  const std::string endless = dir.File("endless.txt");
  // One mebibyte with no newline at all triggers the line-length refusal.
  std::ofstream(endless) << std::string(1 << 20, 'x');
  const std::string fifo = dir.File("pipe.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    std::string file;
    std::string reason_start;
  };
  // The FIFO, the device and the directory path from dir.File("") all fail as "could not open
  // file", the same as a missing file.
  const Case cases[] = {
      {bad_value, "file contained invalid data:"},
      {no_equals, "seperator missing ('=')"},
      {endless, "line too long"},
      {dir.File("missing.txt"), "could not open file: " + dir.File("missing.txt")},
      {fifo, "could not open file: " + fifo},
      {"/dev/zero", "could not open file: /dev/zero"},
      {dir.File(""), "could not open file: " + dir.File("")},
  };
  alarm(30);  // a FIFO or device that blocks fails the test instead of hanging it
  for (const Case& c : cases) {
    const std::string outcome = Exec(new Command_ReadSearchSettings(c.file, "read_settings f"));
    EXPECT_EQ(outcome.rfind("ErrorCommand Error (" + c.reason_start, 0), 0u) << outcome;
    EXPECT_TRUE(Unchanged()) << c.file;
  }
  // The alarm is cancelled once the risky opens are done.
  alarm(0);
  const std::string outcome = Exec(new Command_ReadSearchSettings(bad_value, "read_settings f"));
  EXPECT_NE(outcome.find("Parse error in line #5"), std::string::npos) << outcome;
}

// A file-size limit makes the write fail part way, as a full disk would;
// the old file stays, also under the longest name a folder takes (whose
// temporary file once found no room for its name).
TEST_F(SettingsCommands, AFailedWriteKeepsTheOldFileAndSaysSo) {
  const std::string path = dir.File("keep.txt");
  // The file name is as long as a single name may be.
  const std::string long_path = dir.File(std::string(NAME_MAX, 's'));
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {path, "could not write file: " + path},
      {long_path, "could not write file: " + long_path},
  };
  for (const Case& c : cases) {
    // Each case first writes known old contents so the test can see them survive.
    std::ofstream(c.path) << "old settings\n";
    std::string outcome;
    {
      // The limit lives only in this block, so the write runs under it and the read-back below
      // does not.
      test_common::FileSizeLimit limit(100);
      outcome = Exec(new Command_WriteSearchSettings(c.path, "write_settings keep.txt"));
    }
    EXPECT_EQ(outcome, "ErrorCommand Error (could not write search settings file: " + c.reason +
                           " (the old file is kept)): write_settings keep.txt");
    EXPECT_EQ(ReadWholeFile(c.path), "old settings\n");
  }
}

TEST_F(SettingsCommands, WriteIntoAMissingFolderFailsWithTheWritersText) {
  // Without the folder, the error text carries the writer's own reason and does not say that an
  // old file is kept.
  const std::string path = dir.File("missing/settings.txt");
  EXPECT_EQ(Exec(new Command_WriteSearchSettings(path, "write_settings x")),
            "ErrorCommand Error (could not write search settings file: could not open file: " + path +
                "): write_settings x");
}

}  // namespace
}  // namespace engine_test
