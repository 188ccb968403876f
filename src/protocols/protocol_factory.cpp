/*
 * Creates a new front end for a protocol kind. CONSOLE and any value the switch does not list fall
 * back to the console front end. The caller owns the result and must delete it.
 */
#include "protocols/protocol_factory.h"

#include "protocols/console_protocol.h"
#include "protocols/xboard_protocols.h"

namespace OrvexInterfaces {

BasicProtocol* MakeProtocol(ProtocolKind kind) {
  switch (kind) {
    case ProtocolKind::XBOARD_1:
      return new XBoardProtocol_1();
    case ProtocolKind::XBOARD_2:
      return new XBoardProtocol_2();
    case ProtocolKind::FRITZ:
      return new XBoardFritzAdapter();
    case ProtocolKind::CONSOLE:
      break;
  }
  return new ConsoleProtocol();
}

}  // namespace OrvexInterfaces
