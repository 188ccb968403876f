// Shared main of the test programs: the global tables are filled once, in
// start-up order, before any test runs.
#include <gtest/gtest.h>

#include "engine/startup.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  OrvexStartup::InitializeGlobals();
  return RUN_ALL_TESTS();
}
