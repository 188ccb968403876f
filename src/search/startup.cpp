#include "search/startup.h"

#include "eval/evaluator.h"

namespace OrvexStartup {

void InitializeGlobals() {
  static bool done = false;
  if (done) return;
  done = true;
  // Each layer initialises the layers under it first, so the order of the
  // generator's draws is fixed by the layering.
  InitializeEvaluation();
}

}  // namespace OrvexStartup
