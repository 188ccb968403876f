/*
 * Converts between a personality value and its name in both directions. ParsePersonality first
 * tries an exact match through ParseExact, which checks the random keyword, then the name table,
 * then a decimal integer. If that fails and the first letter is lower-case, it tries once more
 * with that letter capitalised. PersonalityName walks the ascending range bounds and returns the
 * first range whose highest value is at least the given value, falling back to the top name.
 */
#include "eval/personality.h"

#include <cctype>

#include "util/conversions.h"
#include "util/header_constants.h"
#include "util/random.h"

namespace {

// Pairs a name with the exact value it parses to; the name is held by pointer to the header
// constant.
struct NamedPersonality {
  const std::string* name;
  int value;
};

// Every name with the value it stands for.
const NamedPersonality NAMED_PERSONALITIES[] = {
    {&PERSONALITY_SILVARANDE, -1000}, {&PERSONALITY_DORNEL, -15},  {&PERSONALITY_HOLLUMAR, -12},
    {&PERSONALITY_ULBRECHT, -10},     {&PERSONALITY_JASKOL, -8},   {&PERSONALITY_OMBRECHT, -6},
    {&PERSONALITY_PELGRAU, -4},       {&PERSONALITY_OSMIR, -2},    {&PERSONALITY_ORVEX, 0},
    {&PERSONALITY_DEFAULT, 0},        {&PERSONALITY_TESKOVAR, 2},  {&PERSONALITY_WENDRIK, 4},
    {&PERSONALITY_ZARNOW, 6},         {&PERSONALITY_RUVENKO, 8},   {&PERSONALITY_VORELIN, 11},
    {&PERSONALITY_FEYLAND, 13},       {&PERSONALITY_BRAKMUND, 15}, {&PERSONALITY_ZEB, 1000},
};

// Shown names by the highest value of their range, ascending.
struct ShownRange {
  // Inclusive upper bound; the lower bound is one above the previous entry's, so 1 and 2 both name
  // TESKOVAR.
  int highest;
  const std::string* name;
};
// Must stay ascending, because PersonalityName stops at the first bound that is not below the
// value.
const ShownRange SHOWN_RANGES[] = {
    {-16, &PERSONALITY_SILVARANDE}, {-13, &PERSONALITY_DORNEL}, {-11, &PERSONALITY_HOLLUMAR},
    {-9, &PERSONALITY_ULBRECHT},    {-7, &PERSONALITY_JASKOL},  {-5, &PERSONALITY_OMBRECHT},
    {-3, &PERSONALITY_PELGRAU},     {-1, &PERSONALITY_OSMIR},   {0, &PERSONALITY_ORVEX},
    {2, &PERSONALITY_TESKOVAR},     {4, &PERSONALITY_WENDRIK},  {6, &PERSONALITY_ZARNOW},
    {8, &PERSONALITY_RUVENKO},      {11, &PERSONALITY_VORELIN}, {13, &PERSONALITY_FEYLAND},
    {15, &PERSONALITY_BRAKMUND},
};

bool ParseExact(const std::string& text, int& value) {
  if (text == PERSONALITY_RANDOM) {
    // When the random number is non-negative, the remainder 0..40 shifted down by 20 gives a value
    // from -20 to 20.
    value = NonDeterministicRand_16bit() % 41 - 20;
    return true;
  }
  // Names are tried before the integer parse; DEFAULT and ORVEX both give 0.
  for (const NamedPersonality& named : NAMED_PERSONALITIES) {
    if (text == *named.name) {
      value = named.value;
      return true;
    }
  }
  // TextToInt throws before the assignment, so a failed parse leaves value as it was.
  try {
    value = TextToInt(text);
    return true;
  } catch (const string_conversion_error&) {
    return false;
  }
}

}  // namespace

// Example: -12 passes -16 and -13 and stops at -11, giving HOLLUMAR; 16 passes every bound and
// falls through to ZEB.
const std::string& PersonalityName(int value) {
  for (const ShownRange& range : SHOWN_RANGES)
    if (value <= range.highest) return *range.name;
  return PERSONALITY_ZEB;
}

// Names are matched case-sensitively; a word typed with a lower-case first
// letter gets one more try capitalised ("teskovar", "random").
bool ParsePersonality(const std::string& text, int& value) {
  if (ParseExact(text, value)) return true;
  // Only a lower-case first letter earns the retry; an empty string, digit or sign fails here.
  if (text.empty() || !std::islower(static_cast<unsigned char>(text[0]))) return false;
  std::string capitalised = text;
  // The cast to unsigned char keeps bytes with the high bit set out of the undefined range of
  // toupper.
  capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised[0])));
  return ParseExact(capitalised, value);
}
