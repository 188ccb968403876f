// Builds the front end of a kind; main installs it with SetProtocolFactory.
#pragma once

#include "engine/basic_protocol.h"

namespace OrvexInterfaces {

BasicProtocol* MakeProtocol(ProtocolKind kind);

}  // namespace OrvexInterfaces
