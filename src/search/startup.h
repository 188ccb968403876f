// Process-wide initialisation, done explicitly and in a fixed order so that
// every run draws the same keys from the fixed-seed generator.
#pragma once

namespace OrvexStartup {

// Initialises every layer the engine runs on, each layer after the layers
// it stands on: the core's bitboard tables (first draw of the fixed-seed
// generator), the evaluation's phase curve, and the other process-wide
// objects. Safe to call more than once; only the first call does the work.
void InitializeGlobals();

}  // namespace OrvexStartup
