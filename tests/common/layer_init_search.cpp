// The search and everything above it start the whole engine.
#include "common/layer_init.h"
#include "search/startup.h"

void InitializeTestedLayers() { OrvexStartup::InitializeGlobals(); }
