// The game model and everything above it start the whole engine.
#include "common/layer_init.h"
#include "engine/game/startup.h"

void InitializeTestedLayers() { OrvexStartup::InitializeGlobals(); }
