// Process-wide initialisation, done explicitly and in a fixed order so that
// every run draws the same keys from the fixed-seed generator.
#pragma once

namespace OrvexStartup {

// Fills the global tables in start-up order: the bitboard tables (first draw
// of the fixed-seed generator), then the evaluation's phase curve, and the
// other process-wide objects. Safe to call more than once; only the first
// call does the work.
void InitializeGlobals();

}  // namespace OrvexStartup
