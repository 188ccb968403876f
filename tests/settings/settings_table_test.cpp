// The settings table and the collection built from it: names, order, types,
// bounds, defaults, and copying values back into the search parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "settings/globals_guard.h"
#include "settings/search_parameters.h"
#include "settings/settings.h"

using OptimizeInterface::DataType;
using OptimizeInterface::Settings;

namespace {

// `ToText` renders into the caller's string and returns it; this wraps it for use in expressions.
std::string Text(const Settings& settings) {
  std::string text;
  return settings.ToText(text);
}

}  // namespace

// There are 173 uniquely named variables, all initialised: 60 booleans, 110 single integers and 3
// arrays (60 + 110 + 3 = 173). Anything non-boolean with size above 1 counts as an array.
TEST(SettingsTable, DefaultCollectionHoldsEveryRowInOrder) {
  Settings settings;
  const auto& variables = settings.Variables();
  ASSERT_EQ(variables.size(), 173u);
  EXPECT_EQ(variables.front()->Name(), "root_distance_multiplier");
  EXPECT_EQ(variables.front()->ValueText(), "64");
  EXPECT_EQ(variables.back()->Name(), "score_checking_move_should_neglect_trade_knight_vs_bishop");
  EXPECT_EQ(variables.back()->ValueText(), "true");

  std::set<std::string> names;
  int booleans = 0, integers = 0, arrays = 0;
  for (const DataType* variable : variables) {
    EXPECT_TRUE(variable->IsInitialised()) << variable->Name();
    names.insert(variable->Name());
    if (variable->TypeName() == "boolean")
      ++booleans;
    else if (variable->Size() == 1)
      ++integers;
    else
      ++arrays;
  }
  EXPECT_EQ(names.size(), 173u);
  EXPECT_EQ(booleans, 60);
  EXPECT_EQ(integers, 110);
  EXPECT_EQ(arrays, 3);
}

// These are spot checks by table index. Bounds are compared as rendered text, so minus signs and
// the words "false" and "true" count.
TEST(SettingsTable, RowsHaveTheirTypesBoundsAndDefaults) {
  struct Row {
    int index;
    const char* name;
    const char* type;
    int size;
    const char* min;
    const char* max;
    const char* value;
  };
  const Row rows[] = {
      {0, "root_distance_multiplier", "integer", 1, "1", "6400", "64"},
      {1, "enable_search_extensions", "boolean", 1, "false", "true", "true"},
      {4, "full_extension_minimum_depth", "integer", 1, "-5120", "5120", "2"},
      {6, "full_extension_root_depth_related_factor_divisor", "integer", 1, "1", "100", "2"},
      {12, "max_ply_for_null_move", "integer", 1, "0", "64000", "64000"},
      {15, "maximum_material_margin_for_null_move", "integer", 1, "-32767000", "32767000", "200"},
      {17, "skip_perpetual_check_test_if_searching_null_move", "boolean", 1, "false", "true", "false"},
      {25, "min_distance_for_mate_threat_test", "integer", 1, "-64000", "64000", "-64000"},
      {29, "iid_min_reduction", "integer", 1, "16", "64000", "100"},
      {42, "minimum_enemy_pieces_left_for_limited_razoring", "integer", 1, "0", "64", "10"},
      {43, "limited_razoring_margin", "integer", 1, "0", "32767", "875"},
      {70, "generate_checking_moves_min_distance", "integer", 1, "-64000", "64000", "-128"},
      {75, "generate_castling_moves_in_quiescence_min_distance", "integer", 1, "-64000", "64000", "64000"},
      {127, "extend_if_mate_in_x_moves_threat", "integer", 1, "1", "100", "1"},
      {128, "maximum_distance_for_null_move_mate_threat_test", "integer", 1, "-64000", "64000", "-1"},
      {137, "checking_move_sorting_bonus_if_not_playing_for_mate", "integer", 4, "-511", "511", "0 15 10 65"},
      {138, "checking_move_sorting_bonus_if_playing_for_mate", "integer", 4, "-511", "511", "0 70 50 75"},
      {143, "capture_move_sorting_bonus", "integer", 6, "-511", "511", "0 4 5 5 6 10"},
      {145, "material_win_sorting_bonus__multiplicator", "integer", 1, "-100", "100", "1"},
      {154, "tactical_moves_minimum_sorting_value", "integer", 1, "0", "511", "256"},
      {159, "max_promising_tacticals_before_killer_one", "integer", 1, "0", "1000", "2"},
      {165, "max_material_margin_to_search_history_moves_before_tacticals", "integer", 1, "-32767000",
       "32767000", "150"},
      {170, "randomize_move_ordering_of_remaining_moves", "integer", 1, "0", "200", "8"},
      {171, "randomize_quiescence_move_ordering", "integer", 1, "0", "1000", "8"},
  };
  Settings settings;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Indexing by row position also pins the order of the table.
    const DataType* variable = settings.Variables()[static_cast<std::size_t>(row.index)];
    EXPECT_EQ(variable->Name(), row.name);
    EXPECT_EQ(variable->TypeName(), row.type);
    EXPECT_EQ(variable->Size(), row.size);
    EXPECT_EQ(variable->MinText(), row.min);
    EXPECT_EQ(variable->MaxText(), row.max);
    EXPECT_EQ(variable->ValueText(), row.value);
  }
}

// Every row against a reference list of name, type, size and bounds; the
// defaults are checked against default_settings.txt by the file tests.
TEST(SettingsTable, EveryRowHasItsTypeSizeAndBounds) {
  // Each reference line holds name, type, size, min and max separated by white space, in table
  // order. Min and max are read as words and compared as text.
  std::ifstream rows(std::filesystem::path(ORVEX_SOURCE_DIR) / "tests/settings/setting_rows.txt");
  ASSERT_TRUE(rows.is_open());
  Settings settings;
  std::size_t index = 0;
  for (std::string line; std::getline(rows, line); ++index) {
    std::istringstream fields(line);
    std::string name, type, min, max;
    int size = 0;
    ASSERT_TRUE(fields >> name >> type >> size >> min >> max) << line;
    // `ASSERT_LT` stops before indexing past the collection if the reference has extra rows.
    ASSERT_LT(index, settings.Variables().size()) << line;
    const DataType* variable = settings.Variables()[index];
    SCOPED_TRACE(name);
    EXPECT_EQ(variable->Name(), name);
    EXPECT_EQ(variable->TypeName(), type);
    EXPECT_EQ(variable->Size(), size);
    EXPECT_EQ(variable->MinText(), min);
    EXPECT_EQ(variable->MaxText(), max);
  }
  // The final count shows the reference covers every row, not just a prefix.
  EXPECT_EQ(index, 173u);
}

// The arrays of a default-built `SearchParameters` already hold the table's defaults.
TEST(SettingsTable, ArrayGlobalsHoldTheirDefaults) {
  const SearchParameters defaults;
  const int not_for_mate[] = {0, 15, 10, 65};
  const int for_mate[] = {0, 70, 50, 75};
  const int captures[] = {0, 4, 5, 5, 6, 10};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(defaults.checking_move_sorting_bonus_if_not_playing_for_mate[i], not_for_mate[i]);
    EXPECT_EQ(defaults.checking_move_sorting_bonus_if_playing_for_mate[i], for_mate[i]);
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(defaults.capture_move_sorting_bonus[i], captures[i]);
  // This one is a static member read through the class. `LookupByNameIsExact` shows that it is not
  // a setting.
  EXPECT_EQ(SearchParameters::generate_perpetual_checks_in_quiescence_min_distance, -256);
}

// `CreateUninitialized` rebuilds the collection with the same names, types, sizes and bounds but
// no values, so each `ValueText` throws "not initialized".
TEST(SettingsTable, UninitialisedCollectionHasTheSameShapeAndNoValues) {
  Settings defaults;
  Settings empty;
  empty.CreateUninitialized();
  ASSERT_EQ(empty.Variables().size(), 173u);
  for (std::size_t i = 0; i < 173; ++i) {
    const DataType* a = defaults.Variables()[i];
    const DataType* b = empty.Variables()[i];
    SCOPED_TRACE(a->Name());
    EXPECT_EQ(b->Name(), a->Name());
    EXPECT_EQ(b->TypeName(), a->TypeName());
    EXPECT_EQ(b->Size(), a->Size());
    EXPECT_EQ(b->MinText(), a->MinText());
    EXPECT_EQ(b->MaxText(), a->MaxText());
    EXPECT_FALSE(b->IsInitialised());
    try {
      (void)b->ValueText();
      ADD_FAILURE() << "value text of a variable without values";
    } catch (const DataType::DataTypeException& e) {
      EXPECT_EQ(e.What(), "not initialized");
    }
  }
}

// Names must match exactly. A wrong case, a leading blank, an unknown word and a parameter outside
// the table all give `UnknownVariable`, both for reading and for setting.
TEST(SettingsTable, LookupByNameIsExact) {
  Settings settings;
  EXPECT_EQ(settings.ValueText("capture_move_sorting_bonus"), "0 4 5 5 6 10");
  for (const char* name : {"all", "Root_distance_multiplier", " root_distance_multiplier",
                           "generate_perpetual_checks_in_quiescence_min_distance"}) {
    try {
      (void)settings.ValueText(name);
      ADD_FAILURE() << name;
    } catch (const Settings::UnknownVariable& e) {
      EXPECT_EQ(e.What(), std::string("unknown variable: ") + name);
    }
    try {
      settings.SetValue(name, "1");
      ADD_FAILURE() << name;
    } catch (const Settings::UnknownVariable& e) {
      EXPECT_EQ(e.What(), std::string("unknown variable: ") + name);
    }
  }
}

// `SetValue` wraps the variable's own message in `InvalidData` with the prefix "could not parse
// new value: ". The old value stays.
TEST(SettingsTable, RefusedValueKeepsTheOldOne) {
  Settings settings;
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"root_distance_multiplier", "0", "could not parse new value: value out of bounds"},
      {"enable_search_extensions", "yes", "could not parse new value: could not parse boolean: yes"},
      {"capture_move_sorting_bonus", "1 2 3", "could not parse new value: invalid size"},
      {"capture_move_sorting_bonus", "1 2 3 4 5 x", "could not parse new value: could not parse integer: x"},
  };
  for (const Case& c : cases) {
    const std::string before = settings.ValueText(c.name);
    try {
      settings.SetValue(c.name, c.text);
      ADD_FAILURE() << c.name << " accepted " << c.text;
    } catch (const Settings::InvalidData& e) {
      EXPECT_EQ(e.What(), c.message);
    }
    EXPECT_EQ(settings.ValueText(c.name), before);
  }
}

// `ToText` overwrites the string rather than appending, and the no-argument form returns the same
// text. There are 173 newlines, one per row including the last, and the static parameter is never
// rendered.
TEST(SettingsTable, ToTextReplacesWhatTheTextHeld) {
  Settings settings;
  std::string text = "left over\n";
  settings.ToText(text);
  EXPECT_EQ(text.rfind("root_distance_multiplier=64\n", 0), 0u);
  EXPECT_EQ(text.find("left over"), std::string::npos);
  EXPECT_EQ(settings.ToText(), text);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 173);
  EXPECT_EQ(text.find("generate_perpetual_checks_in_quiescence_min_distance"), std::string::npos);
}

using SettingsApply = SearchParametersTest;

// Only the three changed parameters move. A fresh `Settings` afterwards renders the old text with
// just those three lines replaced, which shows a new collection reads its values from the
// parameters.
TEST_F(SettingsApply, ApplyChangesExactlyTheChangedGlobals) {
  const std::string before = Text(Settings());
  Settings settings;
  settings.SetValue("enable_late_move_reduction", "false");
  settings.SetValue("futility_pruning_margin", "300");
  settings.SetValue("capture_move_sorting_bonus", "1 2 3 4 5 6");
  settings.ApplyToGlobals();

  EXPECT_FALSE(search_parameters.enable_late_move_reduction);
  EXPECT_EQ(search_parameters.futility_pruning_margin, 300);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(search_parameters.capture_move_sorting_bonus[i], i + 1);

  std::string expected = before;
  // An `ASSERT` inside the lambda returns only from the lambda, yet still records a fatal failure.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };
  replace("enable_late_move_reduction=true\n", "enable_late_move_reduction=false\n");
  replace("futility_pruning_margin=275\n", "futility_pruning_margin=300\n");
  replace("capture_move_sorting_bonus=0 4 5 5 6 10\n", "capture_move_sorting_bonus=1 2 3 4 5 6\n");
  EXPECT_EQ(Text(Settings()), expected);

  // A second collection sees the new values, and applying again is stable.
  Settings again;
  again.SetValue("checking_move_sorting_bonus_if_playing_for_mate", "-511 0 0 511");
  again.ApplyToGlobals();
  EXPECT_EQ(search_parameters.checking_move_sorting_bonus_if_playing_for_mate[0], -511);
  EXPECT_EQ(search_parameters.checking_move_sorting_bonus_if_playing_for_mate[3], 511);
  // The margin applied by the first collection survives, because the second collection started
  // from the applied values.
  EXPECT_EQ(search_parameters.futility_pruning_margin, 300);
  EXPECT_EQ(SearchParameters::generate_perpetual_checks_in_quiescence_min_distance, -256);
}

// A boolean and the inclusive max of 1000 are set, applied, then seen again by a new `Settings`.
TEST_F(SettingsApply, SettingsWithoutSearchEffectStillRoundTrip) {
  Settings settings;
  settings.SetValue("skip_perpetual_check_test_if_searching_null_move", "true");
  settings.SetValue("randomize_quiescence_move_ordering", "1000");
  settings.ApplyToGlobals();
  EXPECT_TRUE(search_parameters.skip_perpetual_check_test_if_searching_null_move);
  EXPECT_EQ(search_parameters.randomize_quiescence_move_ordering, 1000);
  EXPECT_EQ(Settings().ValueText("randomize_quiescence_move_ordering"), "1000");
}
