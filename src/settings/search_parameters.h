// The values the search reads: one plain global per search setting, so no
// lookup or check stands between the search and a parameter. Only
// OptimizeInterface::Settings::ApplyToGlobals writes them.
#pragma once

#include "settings/search_settings_table.h"

#define ORVEX_SP_BOOL_MEMBER(name, def) bool name = def;
#define ORVEX_SP_INT_MEMBER(name, min, max, def) int name = def;
#define ORVEX_SP_ARRAY_MEMBER(name, size, min, max, ...) int name[size] = {__VA_ARGS__};

struct SearchParameters {
  ORVEX_SEARCH_SETTINGS(ORVEX_SP_BOOL_MEMBER, ORVEX_SP_INT_MEMBER, ORVEX_SP_ARRAY_MEMBER)

  // Fixed: not a setting, so no command or file can reach it.
  static constexpr int generate_perpetual_checks_in_quiescence_min_distance = -256;
};

#undef ORVEX_SP_BOOL_MEMBER
#undef ORVEX_SP_INT_MEMBER
#undef ORVEX_SP_ARRAY_MEMBER

extern SearchParameters search_parameters;

// Number of rows of the settings table.
inline constexpr int SEARCH_SETTINGS_COUNT = 173;
