#include "commands/protocol_commands.h"

#include "engine/engine.h"
#include "util/header_constants.h"
#include "util/output_log.h"

namespace OrvexInterfaces {

namespace {

// Without an installed factory there is no front end of any kind to switch to.
BasicProtocol* CreateOfKind(ProtocolKind kind, const std::string& command_text) {
  BasicProtocol* protocol = OrvexInterfaces::CreateProtocol(kind);
  if (protocol == nullptr) throw ErrorCommand(ERROR_KIND_ERROR, ERR_NOT_SUPPORTED, command_text);
  return protocol;
}

}  // namespace

// The holder owns the new front end until the engine has taken it; when
// taking over the old front end's state fails, the holder deletes it.
void Command_InstallNewProtocol::Execute(Engine& engine) {
  BasicProtocol* holder = CreateProtocol();
  // An interface reads lines: the console prompt left open before "xboard"
  // would otherwise swallow the first feature line.
  if (holder->IsXBoard()) engine.protocol->EndOpenPrompt();
  try {
    engine.ReplaceProtocol(holder);  // empties the holder once installed
  } catch (...) {
    delete holder;
    throw;
  }
  engine.protocol->OnStart();
  done = true;
}

BasicProtocol* Command_Console::CreateProtocol() const { return CreateOfKind(ProtocolKind::CONSOLE, text); }
BasicProtocol* Command_Xboard::CreateProtocol() const { return CreateOfKind(ProtocolKind::XBOARD_1, text); }
BasicProtocol* Command_Protover2::CreateProtocol() const {
  return CreateOfKind(ProtocolKind::XBOARD_2, text);
}
BasicProtocol* Command_Fritz::CreateProtocol() const { return CreateOfKind(ProtocolKind::FRITZ, text); }

void Command_Ping::Execute(Engine& /*engine*/) {
  output_log << XB_PONG << " " << argument << "\n";
  output_log.Flush();
  done = true;
}

}  // namespace OrvexInterfaces
