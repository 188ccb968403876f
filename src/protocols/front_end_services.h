// What the front-end layer lends the engine: main hands this record to the
// driver, and tests that run real front ends build the same one.
#pragma once

#include "engine/engine_services.h"

namespace OrvexInterfaces {

// A new front end of the kind, owned by the caller.
BasicProtocol* MakeProtocol(ProtocolKind kind);

// The front-end factory, the command parser, the edit-mode reader and the
// help screens; the line source is left to the driver.
EngineServices FrontEndServices();

}  // namespace OrvexInterfaces
