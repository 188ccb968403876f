#include "commands/protocol_commands.h"

#include "engine/engine.h"
#include "engine/engine_services.h"
#include "util/header_constants.h"
#include "util/output_log.h"

namespace OrvexInterfaces {

namespace {

// Without a factory there is no front end of any kind to switch to.
BasicProtocol* CreateOfKind(const EngineServices& services, ProtocolKind kind,
                            const std::string& command_text) {
  if (!services.make_front_end) throw ErrorCommand(ERROR_KIND_ERROR, ERR_NOT_SUPPORTED, command_text);
  return services.make_front_end(kind);
}

}  // namespace

// The holder owns the new front end until the engine has taken it; when
// taking over the old front end's state fails, the holder deletes it.
void Command_InstallNewProtocol::Execute(Engine& engine) {
  BasicProtocol* holder = CreateProtocol(engine.services);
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

BasicProtocol* Command_Console::CreateProtocol(const EngineServices& services) const {
  return CreateOfKind(services, ProtocolKind::CONSOLE, text);
}
BasicProtocol* Command_Xboard::CreateProtocol(const EngineServices& services) const {
  return CreateOfKind(services, ProtocolKind::XBOARD_1, text);
}
BasicProtocol* Command_Protover2::CreateProtocol(const EngineServices& services) const {
  return CreateOfKind(services, ProtocolKind::XBOARD_2, text);
}
BasicProtocol* Command_Fritz::CreateProtocol(const EngineServices& services) const {
  return CreateOfKind(services, ProtocolKind::FRITZ, text);
}

void Command_Ping::Execute(Engine& /*engine*/) {
  output_log << XB_PONG << " " << argument << "\n";
  output_log.Flush();
  done = true;
}

}  // namespace OrvexInterfaces
