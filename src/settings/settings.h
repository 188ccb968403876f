// The settings collection: one typed variable per search setting, in table
// order. It lives for one settings command: built from the search
// parameters or from a settings file, edited and shown by name, written to
// a file, and copied back into the search parameters.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "settings/data_types.h"
#include "util/orvex_exception.h"

namespace OptimizeInterface {

class Settings {
 public:
  class SettingsException : public OrvexException {
   protected:
    explicit SettingsException(const std::string& message) : OrvexException(message) {}
  };
  // A name matches no variable.
  class UnknownVariable : public SettingsException {
   public:
    explicit UnknownVariable(const std::string& message) : SettingsException(message) {}
  };
  // A value text was refused.
  class InvalidData : public SettingsException {
   public:
    explicit InvalidData(const std::string& message) : SettingsException(message) {}
  };
  // A file could not be opened or written, or a line lacks its "=".
  class IO_Exception : public SettingsException {
   public:
    explicit IO_Exception(const std::string& message) : SettingsException(message) {}
  };

  // All variables holding the current values of the search parameters.
  Settings() noexcept;
  // All variables read from a settings file; settings without a line of
  // their own take their current value, with a warning.
  explicit Settings(const std::string& file_name);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // Access by name
  std::string ValueText(const std::string& name) const;
  void SetValue(const std::string& name, const std::string& value_text);

  // Settings-file text of all variables, one "name=value" line each.
  std::string& ToText(std::string& out) const;
  std::string ToText() const {
    std::string out;
    return ToText(out);
  }
  void WriteFile(const std::string& file_name) const;

  // Copies every value into its search parameter.
  void ApplyToGlobals();

  // Building the variables
  void CreateFromGlobals();
  void CreateUninitialized();

  const std::vector<DataType*>& Variables() const { return variables_; }

 private:
  DataType* Find(const std::string& name) const;
  void ReadFile(std::istream& in);
  void DeleteVariables();

  std::vector<DataType*> variables_;
};

// Reads one line of a settings file into name and value (split at the first
// "="). Returns false for a blank line or the end of the input.
bool ReadSettingsLine(std::istream& in, std::string& name, std::string& value);

}  // namespace OptimizeInterface
