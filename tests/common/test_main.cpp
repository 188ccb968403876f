// Shared main of the test programs: the tested layers' global tables are
// filled once, in start-up order, before any test runs.
#include <gtest/gtest.h>

#include "common/layer_init.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  InitializeTestedLayers();
  return RUN_ALL_TESTS();
}
