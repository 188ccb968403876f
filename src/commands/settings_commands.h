// The search settings: changed by name, displayed, read from and written to
// a settings file.
#pragma once

#include <string>

#include "engine/command.h"

class Engine;

namespace OrvexInterfaces {

// "name=value" items separated by ";", applied all together or not at all.
class Command_ModifySettingVariables : public Command {
 public:
  Command_ModifySettingVariables(const std::string& assignment_text, const std::string& command_text)
      : Command(command_text), assignments(assignment_text) {}
  void Execute(Engine& engine) override;

  std::string assignments;
};

// The names separated by ";", or "all".
class Command_DisplaySettingVariables : public Command {
 public:
  Command_DisplaySettingVariables(const std::string& name_text, const std::string& command_text)
      : Command(command_text), names(name_text) {}
  void Execute(Engine& engine) override;

  std::string names;
};

class Command_ReadSearchSettings : public Command {
 public:
  Command_ReadSearchSettings(const std::string& name_of_file, const std::string& command_text)
      : Command(command_text), file_name(name_of_file) {}
  void Execute(Engine& engine) override;

  std::string file_name;
};

class Command_WriteSearchSettings : public Command {
 public:
  Command_WriteSearchSettings(const std::string& name_of_file, const std::string& command_text)
      : Command(command_text), file_name(name_of_file) {}
  void Execute(Engine& engine) override;

  std::string file_name;
};

}  // namespace OrvexInterfaces
