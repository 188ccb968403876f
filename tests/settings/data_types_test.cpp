// Typed setting variables: parsing, rendering, bounds and the rule that a
// failing operation changes nothing.
#include "settings/data_types.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using OptimizeInterface::Boolean;
using OptimizeInterface::DataType;
using OptimizeInterface::Integer;

namespace {

// Runs an operation that must fail and returns its message.
std::string FailureOf(const std::function<void()>& operation) {
  // Only `DataTypeException` is caught here. Any other exception leaves the helper and fails the
  // test through gtest's own handler.
  try {
    operation();
  } catch (const DataType::DataTypeException& e) {
    return e.What();
  }
  // Reached only when the operation returned normally. The empty result then also fails the
  // caller's comparison against its expected message.
  ADD_FAILURE() << "no DataTypeException";
  return "";
}

// Arguments run name, min, max, size. The new array is filled by parsing the text, so it starts
// initialised; a bad text throws out of the helper.
std::unique_ptr<Integer> IntegerArray(int size, int min, int max, const std::string& values) {
  auto variable = std::make_unique<Integer>("array", min, max, size);
  variable->Parse(values);
  return variable;
}

}  // namespace

// Each case makes a fresh variable and records its rendered value. It then checks both the thrown
// message and that `ValueText` is unchanged afterwards, which tests the rule that a failing Parse
// changes nothing.
TEST(SettingVariables, ParseRefusesBadTextsWithTheirMessage) {
  struct Case {
    const char* label;
    std::function<std::unique_ptr<DataType>()> make;
    const char* text;
    const char* message;
  };
  // `Boolean(value, name)` and `Integer(value, name, min, max)` build single variables that
  // already hold a value, and the arrays come from `IntegerArray`, so every case starts with a
  // readable `ValueText`.
  auto boolean = [] { return std::make_unique<Boolean>(true, "b"); };
  auto integer = [] { return std::make_unique<Integer>(64, "i", 1, 6400); };
  auto array4 = [] { return IntegerArray(4, -511, 511, "0 15 10 65"); };
  auto array2 = [] { return IntegerArray(2, -511, 511, "3 4"); };
  // The cases fix the order of checks. First the number of white-space-separated tokens is
  // checked, so blank text is a size error. Then each token's syntax is checked, then the bounds.
  // For example, "9999 x" reports the bad "x" rather than 9999 lying above 511, so every token is
  // converted before any bound is checked.
  const Case cases[] = {
      {"empty boolean", boolean, "", "invalid size"},
      {"blank boolean", boolean, "  \t ", "invalid size"},
      {"empty integer", integer, "", "invalid size"},
      {"blank array", array4, "   ", "invalid size"},
      {"two booleans for one", boolean, "true false", "invalid size"},
      {"three values for four", array4, "1 2 3", "invalid size"},
      {"capital boolean", boolean, "True", "could not parse boolean: True"},
      {"numeric boolean", boolean, "1", "could not parse boolean: 1"},
      {"plus sign", integer, "+7", "could not parse integer: +7"},
      {"trailing letter", integer, "7a", "could not parse integer: 7a"},
      {"hexadecimal", integer, "0x10", "could not parse integer: 0x10"},
      {"below min", integer, "0", "value out of bounds"},
      {"above max", integer, "6401", "value out of bounds"},
      {"too large for int", integer, "2147483648", "could not parse integer: 2147483648"},
      {"conversion error before bounds error", array2, "9999 x", "could not parse integer: x"},
      {"bounds checked on every value", array2, "1 600", "value out of bounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<DataType> variable = c.make();
    const std::string before = variable->ValueText();
    EXPECT_EQ(FailureOf([&] { variable->Parse(c.text); }), c.message);
    // Comparing the rendered text rather than `Get(0)` covers every element of the array cases.
    EXPECT_EQ(variable->ValueText(), before);
  }
}

// Tokens are split on spaces, tabs, carriage returns and newlines, and are read as plain decimal.
// So "007" gives 7 and "-0" renders as "0".
TEST(SettingVariables, ParseAcceptsWhiteSpaceLeadingZerosAndMinusZero) {
  Integer single("i", 1, 6400, 1);
  single.Parse("\t7\r");
  EXPECT_EQ(single.Get(0), 7);
  single.Parse("007");
  EXPECT_EQ(single.Get(0), 7);

  Integer signed_value("s", -64000, 64000, 1);
  signed_value.Parse("-0");
  EXPECT_EQ(signed_value.ValueText(), "0");
  // The bound -64000 itself is accepted, so bounds are inclusive.
  signed_value.Parse(" -64000\n");
  EXPECT_EQ(signed_value.ValueText(), "-64000");

  Integer array("a", -511, 511, 4);
  // Runs of white space between tokens are allowed, while `ValueText` renders the values with
  // single spaces.
  array.Parse("  0   15\t10  65 ");
  EXPECT_EQ(array.ValueText(), "0 15 10 65");
  EXPECT_EQ(array.Get(3), 65);

  // `Boolean(name, size)` makes an array without values; Parse is what initialises it.
  Boolean flags("f", 3);
  flags.Parse("true\tfalse  true");
  EXPECT_EQ(flags.ValueText(), "true false true");
  EXPECT_FALSE(flags.Get(1));
}

// With no earlier values to fall back on, a refused Parse must leave `IsInitialised` false rather
// than keep the tokens read before the bad one.
TEST(SettingVariables, FailedParseKeepsAnUninitialisedVariableUninitialised) {
  Integer array("a", -511, 511, 2);
  EXPECT_EQ(FailureOf([&] { array.Parse("1 600"); }), "value out of bounds");
  EXPECT_FALSE(array.IsInitialised());
  Boolean flags("f", 2);
  EXPECT_EQ(FailureOf([&] { flags.Parse("true yes"); }), "could not parse boolean: yes");
  EXPECT_FALSE(flags.IsInitialised());
}

// Reading an uninitialised variable reports "not initialized" even for -1 and 4, which lie outside
// a size-4 array. So the initialisation check comes before the index check.
TEST(SettingVariables, VariablesWithoutValuesRefuseToBeRead) {
  Integer single("i", 1, 6400, 1);
  Integer array("a", -511, 511, 4);
  Boolean flag("b", 1);
  for (int index : {-1, 0, 3, 4}) {
    EXPECT_EQ(FailureOf([&] { (void)array.Get(index); }), "not initialized") << index;
    EXPECT_EQ(FailureOf([&] { (void)flag.Get(index); }), "not initialized") << index;
  }
  EXPECT_EQ(FailureOf([&] { (void)single.ValueText(); }), "not initialized");
  EXPECT_EQ(FailureOf([&] { (void)array.ValueText(); }), "not initialized");
  EXPECT_EQ(FailureOf([&] { (void)flag.ValueText(); }), "not initialized");
}

// Valid indices run from 0 to `Size()-1`; for single variables only 0 is valid.
TEST(SettingVariables, GetChecksTheIndex) {
  std::unique_ptr<Integer> array = IntegerArray(4, -511, 511, "0 15 10 65");
  Boolean flag(true, "b");
  Integer single(5, "i", 0, 10);
  for (int index : {-1, 4}) EXPECT_EQ(FailureOf([&] { (void)array->Get(index); }), "index out of bounds");
  for (int index : {-1, 1}) {
    EXPECT_EQ(FailureOf([&] { (void)flag.Get(index); }), "index out of bounds");
    EXPECT_EQ(FailureOf([&] { (void)single.Get(index); }), "index out of bounds");
  }
  EXPECT_EQ(array->Get(0), 0);
  EXPECT_TRUE(flag.Get(0));
  EXPECT_EQ(single.Get(0), 5);
}

// Constructors check too. `Integer(0, "i", 1, 6400)` starts below its min of 1, and sizes of 0 or
// -3 are refused.
TEST(SettingVariables, ConstructorsRefuseBadSizesAndValues) {
  EXPECT_EQ(FailureOf([] { Integer(0, "i", 1, 6400); }), "value out of bounds");
  EXPECT_EQ(FailureOf([] { Boolean(std::string("b"), 0); }), "invalid size");
  EXPECT_EQ(FailureOf([] { Boolean("b", -3); }), "invalid size");
  EXPECT_EQ(FailureOf([] { Integer("i", 0, 10, 0); }), "invalid size");
  // Reversed bounds are allowed; such a variable accepts nothing.
  Integer empty_range("r", 5, 1, 1);
  // With min 5 and max 1, the value 3 is below the min. Any value at or above 5 is above the max,
  // so nothing can be stored.
  EXPECT_EQ(FailureOf([&] { empty_range.Set(3); }), "value out of bounds");
}

// Integers render their bounds in decimal with the sign kept, while booleans render theirs as
// "false" and "true".
TEST(SettingVariables, TypeAndBoundTexts) {
  Integer integer(0, "i", -64000, 64000);
  EXPECT_EQ(integer.TypeName(), "integer");
  EXPECT_EQ(integer.MinText(), "-64000");
  EXPECT_EQ(integer.MaxText(), "64000");
  Boolean boolean(false, "b");
  EXPECT_EQ(boolean.TypeName(), "boolean");
  EXPECT_EQ(boolean.MinText(), "false");
  EXPECT_EQ(boolean.MaxText(), "true");
  EXPECT_EQ(boolean.Name(), "b");
}

// `Set` stores one value and is refused on a size-4 array. `SetValues` needs exactly `Size()`
// values. A single out-of-bounds element such as 512 refuses the whole vector, and all four old
// values stay.
TEST(SettingVariables, SetAndSetValuesCheckSizeAndBoundsBeforeStoring) {
  std::unique_ptr<Integer> array = IntegerArray(4, -511, 511, "0 15 10 65");
  EXPECT_EQ(FailureOf([&] { array->Set(1); }), "invalid size");
  EXPECT_EQ(FailureOf([&] { array->SetValues({1, 2, 3}); }), "invalid size");
  EXPECT_EQ(FailureOf([&] { array->SetValues({1, 2, 512, 4}); }), "value out of bounds");
  EXPECT_EQ(array->ValueText(), "0 15 10 65");
  array->SetValues({-511, 2, 3, 511});
  EXPECT_EQ(array->ValueText(), "-511 2 3 511");

  Boolean flags("f", 4);
  EXPECT_EQ(FailureOf([&] { flags.Set(true); }), "invalid size");
  EXPECT_EQ(FailureOf([&] { flags.SetValues({true}); }), "invalid size");
  // A refused `Set` or `SetValues` on an uninitialised array leaves it uninitialised.
  EXPECT_FALSE(flags.IsInitialised());
  flags.SetValues({true, false, false, true});
  EXPECT_EQ(flags.ValueText(), "true false false true");

  // On a single variable, both `Set` and a one-element `SetValues` are accepted, and 6400 is the
  // inclusive max.
  Integer single("i", 1, 6400, 1);
  EXPECT_EQ(FailureOf([&] { single.Set(6401); }), "value out of bounds");
  EXPECT_FALSE(single.IsInitialised());
  single.SetValues({6400});
  EXPECT_EQ(single.Get(0), 6400);
  single.Set(1);
  EXPECT_EQ(single.ValueText(), "1");
}

// The size error is caught through a base exception type, so a caller can handle every such error
// in one catch; `What()` still gives the specific message.
TEST(SettingVariables, ErrorsAreOrvexExceptions) {
  try {
    Boolean(std::string("b"), 0);
    FAIL();
  } catch (const OrvexException& e) {
    EXPECT_EQ(e.What(), "invalid size");
  }
}
