// The one command language of every front end: the first word of a line
// picks the command class, the other words become its arguments.
#pragma once

#include "engine/basic_protocol.h"

namespace OrvexInterfaces {

class Command;

// A new command object for the line (a line without words gives the
// command that does nothing). Throws only ErrorCommand; the front end is
// told about words that are accepted and ignored.
Command* ParseCommandLine(BasicProtocol& protocol, const TokenizedLine& line);

}  // namespace OrvexInterfaces
