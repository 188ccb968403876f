// The program: installs the front ends and the edit-mode reader of the
// front-end layer for the layers below, then runs the engine.
#include "commands/game_commands.h"
#include "engine/basic_protocol.h"
#include "engine/program_startup.h"
#include "protocols/edit_mode.h"
#include "protocols/protocol_factory.h"

int main(int argc, char** argv) {
  OrvexInterfaces::SetProtocolFactory(&OrvexInterfaces::MakeProtocol);
  OrvexInterfaces::SetEditModeInputReader(&ReadEditModeInput);
  return OrvexStartup::RunProgram(argc, argv);
}
