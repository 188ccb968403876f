// Utilities and settings keep no process-wide tables.
#include "common/layer_init.h"

void InitializeTestedLayers() {}
