#include "engine/startup.h"

#include "core/bitboard_tables.h"
#include "eval/evaluator.h"

namespace OrvexStartup {

void InitializeGlobals() {
  static bool done = false;
  if (done) return;
  done = true;
  // Order matters: each subsystem's initialiser is added here in start-up order.
  InitializeBitboardTables();
  InitializePhaseCurve();
}

}  // namespace OrvexStartup
