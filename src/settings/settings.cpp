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

// ---------------------------------------------------------------------------
// Writing files

// Writes the whole text to a descriptor, retrying short writes.
bool WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// A failed close can be the first sign of a failed write, so both count.
bool WriteAndClose(int fd, const std::string& text, bool sync) {
  bool ok = WriteAll(fd, text);
  if (ok && sync && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  return ok;
}

// The mode a newly created file would get.
mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes in place, for targets that cannot be replaced by renaming.
void WriteInPlace(const std::string& path, const std::string& text, const std::string& file_name) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw Settings::IO_Exception(ERR_OPEN_FILE_PREFIX + file_name);
  if (!WriteAndClose(fd, text, false)) throw Settings::IO_Exception(ERR_WRITE_FILE_PREFIX + file_name);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

Settings::Settings() noexcept { CreateFromGlobals(); }

Settings::Settings(const std::string& file_name) {
  std::ifstream in(file_name);
  if (!in.is_open()) throw IO_Exception(ERR_OPEN_FILE_PREFIX + file_name);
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
// reported and leaves the old file as it was.
void Settings::WriteFile(const std::string& file_name) const {
  std::string text;
  ToText(text);

  // A link is followed, so that the link stays and the file it names is
  // replaced; devices, pipes and dangling links are written in place.
  std::string target = file_name;
  struct stat info;
  bool exists = ::lstat(target.c_str(), &info) == 0;
  if (exists && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(file_name.c_str(), resolved) == nullptr || ::stat(resolved, &info) != 0)
      return WriteInPlace(file_name, text, file_name);
    target = resolved;
  }
  if (exists && !S_ISREG(info.st_mode)) return WriteInPlace(target, text, file_name);
  // Renaming would replace a write-protected file, and an empty name would
  // put the temporary file in the current directory.
  if (target.empty() || (exists && ::access(target.c_str(), W_OK) != 0))
    throw IO_Exception(ERR_OPEN_FILE_PREFIX + file_name);

  std::string temp_name = target + ".XXXXXX";
  int fd = ::mkstemp(temp_name.data());
  // A writable file in a directory that takes no new files can still be
  // written in place.
  if (fd < 0 && exists) return WriteInPlace(target, text, file_name);
  if (fd < 0) throw IO_Exception(ERR_OPEN_FILE_PREFIX + file_name);
  bool ok = ::fchmod(fd, exists ? (info.st_mode & 07777) : NewFileMode()) == 0;
  ok = WriteAndClose(fd, text, true) && ok;
  if (!ok || ::rename(temp_name.c_str(), target.c_str()) != 0) {
    ::unlink(temp_name.c_str());
    throw IO_Exception(ERR_WRITE_FILE_PREFIX + file_name);
  }
}

bool ReadSettingsLine(std::istream& in, std::string& name, std::string& value) {
  std::string line;
  std::getline(in, line);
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
