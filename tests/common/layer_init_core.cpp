// The core and the layers on it that add no tables of their own.
#include "common/layer_init.h"
#include "core/bitboard_tables.h"

void InitializeTestedLayers() { InitializeBitboardTables(); }
