#include "settings/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "settings/search_parameters.h"
#include "util/atomic_file.h"
#include "util/conversions.h"
#include "util/header_constants.h"
#include "util/output_log.h"
#include "util/tokenizer.h"

namespace OptimizeInterface {

namespace {

enum class SettingKind { Boolean, Integer, IntegerArray };

struct SettingRow {
  const char* name;
  SettingKind kind;
  int size;
  int min;
  int max;
};

#define ORVEX_ROW_BOOL(name, def) {#name, SettingKind::Boolean, 1, 0, 1},
#define ORVEX_ROW_INT(name, min, max, def) {#name, SettingKind::Integer, 1, min, max},
#define ORVEX_ROW_ARRAY(name, size, min, max, ...) {#name, SettingKind::IntegerArray, size, min, max},

constexpr SettingRow SETTING_ROWS[] = {ORVEX_SEARCH_SETTINGS(ORVEX_ROW_BOOL, ORVEX_ROW_INT, ORVEX_ROW_ARRAY)};

#undef ORVEX_ROW_BOOL
#undef ORVEX_ROW_INT
#undef ORVEX_ROW_ARRAY

static_assert(std::size(SETTING_ROWS) == SEARCH_SETTINGS_COUNT);

// Where ApplyToGlobals writes each variable: grouped by type, each group in
// table order, index being the variable's row.
struct BoolBinding {
  int index;
  bool* global;
};
struct IntBinding {
  int index;
  int* global;
};
struct ArrayBinding {
  int index;
  int* global;
  int count;
};
struct GlobalBindings {
  std::vector<BoolBinding> booleans;
  std::vector<IntBinding> integers;
  std::vector<ArrayBinding> arrays;
};

GlobalBindings MakeGlobalBindings() {
  GlobalBindings bindings;
  int index = 0;
#define ORVEX_BIND_BOOL(name, def) bindings.booleans.push_back({index++, &search_parameters.name});
#define ORVEX_BIND_INT(name, min, max, def) bindings.integers.push_back({index++, &search_parameters.name});
#define ORVEX_BIND_ARRAY(name, size, min, max, ...) \
  bindings.arrays.push_back({index++, search_parameters.name, size});
  ORVEX_SEARCH_SETTINGS(ORVEX_BIND_BOOL, ORVEX_BIND_INT, ORVEX_BIND_ARRAY)
#undef ORVEX_BIND_BOOL
#undef ORVEX_BIND_INT
#undef ORVEX_BIND_ARRAY
  return bindings;
}

// Built on first use and kept for the rest of the run.
const GlobalBindings& Bindings() {
  static const GlobalBindings bindings = MakeGlobalBindings();
  return bindings;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

Settings::Settings() noexcept { CreateFromGlobals(); }

Settings::Settings(const std::string& file_name) {
  // A FIFO would block the engine and a device such as /dev/zero never ends:
  // only a regular file is read.
  std::ifstream in;
  if (!OrvexUtils::OpenRegularFileForReading(file_name, in))
    throw IO_Exception(ERR_OPEN_FILE_PREFIX + file_name);
  try {
    CreateUninitialized();
    ReadFile(in);
    // A stream that broke while reading (a directory, an I/O error) must not
    // pass for a short file.
    if (in.bad()) throw IO_Exception(ERR_OPEN_FILE_PREFIX + file_name);
  } catch (...) {
    DeleteVariables();
    throw;
  }
}

Settings::~Settings() { DeleteVariables(); }

void Settings::DeleteVariables() {
  for (DataType* variable : variables_) delete variable;
  variables_.clear();
}

void Settings::CreateFromGlobals() {
  DeleteVariables();
  variables_.assign(SEARCH_SETTINGS_COUNT, nullptr);
  std::size_t index = 0;
#define ORVEX_FROM_BOOL(name, def) variables_[index++] = new Boolean(search_parameters.name, #name);
#define ORVEX_FROM_INT(name, min, max, def) \
  variables_[index++] = new Integer(search_parameters.name, #name, min, max);
#define ORVEX_FROM_ARRAY(name, size, min, max, ...)                                              \
  {                                                                                              \
    Integer* variable = new Integer(#name, min, max, size);                                      \
    variables_[index++] = variable;                                                              \
    variable->SetValues(                                                                         \
        std::vector<int>(std::begin(search_parameters.name), std::end(search_parameters.name))); \
  }
  ORVEX_SEARCH_SETTINGS(ORVEX_FROM_BOOL, ORVEX_FROM_INT, ORVEX_FROM_ARRAY)
#undef ORVEX_FROM_BOOL
#undef ORVEX_FROM_INT
#undef ORVEX_FROM_ARRAY
}

void Settings::CreateUninitialized() {
  DeleteVariables();
  variables_.assign(SEARCH_SETTINGS_COUNT, nullptr);
  for (std::size_t i = 0; i < variables_.size(); ++i) {
    const SettingRow& row = SETTING_ROWS[i];
    if (row.kind == SettingKind::Boolean)
      variables_[i] = new Boolean(row.name, row.size);
    else
      variables_[i] = new Integer(row.name, row.min, row.max, row.size);
  }
}

// ---------------------------------------------------------------------------
// Globals

void Settings::ApplyToGlobals() {
  const GlobalBindings& bindings = Bindings();
  for (const BoolBinding& b : bindings.booleans)
    *b.global = static_cast<const Boolean*>(variables_[b.index])->Get(0);
  for (const IntBinding& b : bindings.integers)
    *b.global = static_cast<const Integer*>(variables_[b.index])->Get(0);
  for (const ArrayBinding& b : bindings.arrays)
    for (int i = 0; i < b.count; ++i) b.global[i] = static_cast<const Integer*>(variables_[b.index])->Get(i);
}

// ---------------------------------------------------------------------------
// Access by name

DataType* Settings::Find(const std::string& name) const {
  for (DataType* variable : variables_)
    if (variable->Name() == name) return variable;
  throw UnknownVariable(ERR_UNKNOWN_VARIABLE_PREFIX + name);
}

std::string Settings::ValueText(const std::string& name) const { return Find(name)->ValueText(); }

void Settings::SetValue(const std::string& name, const std::string& value_text) {
  DataType* variable = Find(name);
  try {
    variable->Parse(value_text);
  } catch (const DataType::DataTypeException& e) {
    throw InvalidData(ERR_PARSE_NEW_VALUE_PREFIX + e.What());
  }
}

// ---------------------------------------------------------------------------
// Settings files

std::string& Settings::ToText(std::string& out) const {
  out.clear();
  out.reserve(17300);
  for (const DataType* variable : variables_) {
    out += variable->Name();
    out += '=';
    out += variable->ValueText();
    out += '\n';
  }
  return out;
}

// The text goes to a temporary file beside the target, which replaces the
// target only once it is completely written and closed: a failed write is
// reported, says when the old file was left as it was, and never touches
// it. A link is followed; devices and pipes are written in place.
void Settings::WriteFile(const std::string& file_name) const {
  std::string text;
  ToText(text);
  const OrvexUtils::AtomicWriteResult result = OrvexUtils::WriteFileAtomically(file_name, text);
  if (!result.Ok())
    throw IO_Exception(OrvexUtils::AtomicWriteFailureText(result, ERR_OPEN_FILE_PREFIX + file_name,
                                                          ERR_WRITE_FILE_PREFIX + file_name));
}

// No settings line comes near this length; a longer one is malformed, so a
// file of one endless line cannot fill memory.
constexpr std::size_t MAX_SETTINGS_LINE_LENGTH = 65536;
const std::string ERR_LINE_TOO_LONG = "line too long";

bool ReadSettingsLine(std::istream& in, std::string& name, std::string& value) {
  std::string line;
  for (int c = in.get(); c != std::char_traits<char>::eof() && c != '\n'; c = in.get()) {
    if (line.size() == MAX_SETTINGS_LINE_LENGTH) throw Settings::IO_Exception(ERR_LINE_TOO_LONG);
    line += static_cast<char>(c);
  }
  std::string::size_type equals = line.find('=');
  if (equals != std::string::npos) {
    name = line.substr(0, equals);
    value = line.substr(equals + 1);
    return true;
  }
  TrimChars(line, WHITESPACE);
  if (!line.empty()) throw Settings::IO_Exception(ERR_EQUALS_MISSING);
  name = "invalid";
  value = "invalid";
  return false;
}

// Lines must follow table order. A line naming a later setting fills the
// skipped ones with their current values; anything else (an earlier or
// unknown name, a blank line, the end of the file) fills all the rest.
void Settings::ReadFile(std::istream& in) {
  std::unique_ptr<Settings> current_values;
  bool reported = false;
  int line_number = 0;
  std::string name;
  std::string value;
  try {
    std::size_t index = 0;
    while (index < variables_.size()) {
      bool named = ReadSettingsLine(in, name, value);
      ++line_number;
      if (in.bad()) return;
      for (; index < variables_.size(); ++index) {
        DataType* variable = variables_[index];
        if (named && name == variable->Name()) break;
        if (!current_values) current_values = std::make_unique<Settings>();
        variable->Parse(current_values->ValueText(variable->Name()));
        if (!reported) {
          output_log << "Expected variable: " << variable->Name() << ";\nReceived variable: " << name << "\n";
          reported = true;
        }
        output_log << "Warning: Initialized missing variable <" << variable->Name()
                   << "> with default value ('" << variable->ValueText() << "')\n";
        output_log.Flush();
      }
      if (index < variables_.size()) variables_[index++]->Parse(value);
    }
  } catch (const DataType::DataTypeException& e) {
    std::string message = "Parse error in line #" + IntToText(line_number);
    if (!e.What().empty()) message += " (" + e.What() + ")";
    throw InvalidData(message);
  }
}

}  // namespace OptimizeInterface
