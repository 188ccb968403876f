// The evaluation and the core under it.
#include "common/layer_init.h"
#include "eval/evaluator.h"

void InitializeTestedLayers() { InitializeEvaluation(); }
