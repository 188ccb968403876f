/*
 * Builds the front-end factory and the record of front-end functions the engine calls. The record
 * ties together the console and XBoard protocols, the command parser, the edit-mode reader and the
 * help printer.
 */
#include "protocols/front_end_services.h"

#include "protocols/command_parser.h"
#include "protocols/console_protocol.h"
#include "protocols/edit_mode.h"
#include "protocols/front_end_output.h"
#include "protocols/xboard_protocols.h"

namespace OrvexInterfaces {

// Returns a new object that the caller must delete. CONSOLE and any value the switch does not list
// both fall through to the console front end.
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

// Sets only these four function fields; every other field keeps the default of EngineServices.
EngineServices FrontEndServices() {
  EngineServices services;
  services.make_front_end = &MakeProtocol;
  services.parse_command = &ParseCommandLine;
  services.read_edit_mode_input = &ReadEditModeInput;
  services.print_help_screen = &PrintHelpScreenOf;
  return services;
}

}  // namespace OrvexInterfaces
