// Each test program initialises only the layers it tests; the build picks
// the matching definition of this function for the program.
#pragma once

void InitializeTestedLayers();
