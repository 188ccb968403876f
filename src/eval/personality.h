// Named personalities: the style value that shifts the blend of the two
// score halves, shown and entered by name or by number.
#pragma once

#include <string>

// Name of the range holding the value; total over all ints.
const std::string& PersonalityName(int value);

// "Random", one of the names (case matters, but a leading lower-case letter
// is retried capitalised) or a decimal integer. The value is written only on
// success.
bool ParsePersonality(const std::string& text, int& value);
