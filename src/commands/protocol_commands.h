// The protocol-switch commands (console, xboard, protover, fritz) and ping.
#pragma once

#include <string>

#include "engine/basic_protocol.h"
#include "engine/command.h"
#include "engine/engine_services.h"

namespace OrvexInterfaces {

// Replaces the engine's front end by a new one of the member's kind, which
// takes over the personality and the id text, then starts it. Runs at once,
// also while a search runs, and never stops one.
class Command_InstallNewProtocol : public Command {
 public:
  using Command::Command;
  ~Command_InstallNewProtocol() override = 0;

  void Execute(Engine& engine) override;
  // A new front end from the engine's factory, owned by the caller.
  virtual BasicProtocol* CreateProtocol(const EngineServices& services) const = 0;
};

inline Command_InstallNewProtocol::~Command_InstallNewProtocol() = default;

class Command_Console : public Command_InstallNewProtocol {
 public:
  using Command_InstallNewProtocol::Command_InstallNewProtocol;
  BasicProtocol* CreateProtocol(const EngineServices& services) const override;
};

class Command_Xboard : public Command_InstallNewProtocol {
 public:
  using Command_InstallNewProtocol::Command_InstallNewProtocol;
  BasicProtocol* CreateProtocol(const EngineServices& services) const override;
};

class Command_Protover2 : public Command_InstallNewProtocol {
 public:
  using Command_InstallNewProtocol::Command_InstallNewProtocol;
  BasicProtocol* CreateProtocol(const EngineServices& services) const override;
};

class Command_Fritz : public Command_InstallNewProtocol {
 public:
  using Command_InstallNewProtocol::Command_InstallNewProtocol;
  BasicProtocol* CreateProtocol(const EngineServices& services) const override;
};

// "ping N": writes "pong N" through the output object.
class Command_Ping : public Command {
 public:
  Command_Ping(std::string ping_argument, std::string command_text)
      : Command(std::move(command_text)), argument(std::move(ping_argument)) {}
  void Execute(Engine& engine) override;

  std::string argument;
};

}  // namespace OrvexInterfaces
