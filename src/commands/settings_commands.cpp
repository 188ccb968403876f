// modify_settings, display_settings, read_settings and write_settings. Each
// works on a table of its own; the two changing commands copy it into the
// search parameters only when everything was accepted.
#include "commands/settings_commands.h"

#include <string>
#include <vector>

#include "commands/command_framework.h"
#include "engine/engine.h"
#include "settings/settings.h"
#include "util/atomic_file.h"
#include "util/header_constants.h"
#include "util/output_log.h"
#include "util/tokenizer.h"

namespace OrvexInterfaces {

namespace {

using OptimizeInterface::Settings;

[[noreturn]] void Refuse(const std::string& reason, const std::string& text) {
  throw ErrorCommand(ERROR_KIND_ERROR, reason, text);
}

// Items separated by ";"; a quoted part is taken whole without its quotes.
// Blanks stay part of an item.
std::vector<std::string> SplitItems(const std::string& list, const std::string& text) {
  try {
    return OrvexUtils::Tokenize(list, ";", "\"'", "\"'", "");
  } catch (const OrvexUtils::tokenize_exception&) {
    Refuse(ERR_TOKENIZE, text);
  }
}

}  // namespace

void Command_ModifySettingVariables::Execute(Engine& engine) {
  if (!preconditions_checked) {
    RequireForceMode(engine, *this);
    preconditions_checked = true;
  }
  const std::vector<std::string> items = SplitItems(assignments, text);
  Settings settings;
  for (const std::string& item : items) {
    const std::string::size_type equals = item.find('=');
    if (equals == std::string::npos || equals == 0) Refuse(ERR_SEMICOLON_MISSING, text);
    try {
      settings.SetValue(item.substr(0, equals), item.substr(equals + 1));
    } catch (const Settings::SettingsException& error) {
      Refuse(error.What(), text);
    }
  }
  settings.ApplyToGlobals();
  done = true;
}

// Nothing is written unless every name is known.
void Command_DisplaySettingVariables::Execute(Engine& /*engine*/) {
  const Settings settings;
  std::string shown;
  if (names == ARG_ALL) {
    settings.ToText(shown);
  } else {
    for (const std::string& name : SplitItems(names, text)) {
      try {
        shown += name + "=" + settings.ValueText(name) + "\n";
      } catch (const Settings::SettingsException& error) {
        Refuse(error.What(), text);
      }
    }
  }
  output_log << shown;
  output_log.Flush();
  done = true;
}

void Command_ReadSearchSettings::Execute(Engine& engine) {
  if (!preconditions_checked) {
    RequireForceMode(engine, *this);
    preconditions_checked = true;
  }
  // A FIFO would block the engine and a device such as /dev/zero would never
  // end, so only a regular file is read.
  if (!OrvexUtils::IsRegularFile(file_name)) Refuse(ERR_OPEN_FILE_PREFIX + file_name, text);
  try {
    Settings settings(file_name);
    settings.ApplyToGlobals();
  } catch (const Settings::InvalidData& error) {
    Refuse(ERR_INVALID_FILE_DATA + ":\n" + error.What(), text);
  } catch (const Settings::SettingsException& error) {
    Refuse(error.What(), text);
  }
  done = true;
}

// The settings file's text goes through the atomic writer here, so that the
// error can say whether the old file was kept.
void Command_WriteSearchSettings::Execute(Engine& /*engine*/) {
  const Settings settings;
  const OrvexUtils::AtomicWriteResult result = OrvexUtils::WriteFileAtomically(file_name, settings.ToText());
  if (!result.Ok()) {
    const std::string reason = OrvexUtils::AtomicWriteFailureText(result, ERR_OPEN_FILE_PREFIX + file_name,
                                                                  ERR_WRITE_FILE_PREFIX + file_name);
    Refuse(ERR_WRITE_SETTINGS + ": " + reason, text);
  }
  done = true;
}

}  // namespace OrvexInterfaces
