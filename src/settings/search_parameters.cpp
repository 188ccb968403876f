#include "settings/search_parameters.h"

// Starts with every default; only ApplyToGlobals writes it afterwards.
SearchParameters search_parameters;
