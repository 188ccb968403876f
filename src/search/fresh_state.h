// A search state as a fresh engine has it: its hash tables at their start-up
// sizes and cleared, default search settings and the deterministic sequence
// restarted. The benchmark and the tests start from it so that node counts
// repeat exactly.
#pragma once

void ResetToFreshSearchState();
