/*
 * Passes when calling start-up initialisation twice in a row neither crashes nor aborts.
 */
#include <gtest/gtest.h>

#include "engine/startup.h"

TEST(Startup, InitializeGlobalsIsIdempotent) {
  OrvexStartup::InitializeGlobals();
  OrvexStartup::InitializeGlobals();
  SUCCEED();
}
