/*
 * Holds setting values of boolean and integer type, each either a single value or an array of a
 * fixed size. DataType keeps the name, size and an initialised flag, and checks token counts,
 * initialisation and indexes. Boolean and Integer store either a single value or a heap array
 * chosen by IsArray. Parse splits blank-separated text, converts every token, and hands the result
 * to SetValues. SetValues checks the count (and, for integers, each bound) before writing
 * anything, so refused input leaves the old values in place. Get and ValueText throw until a value
 * has been set by construction, Set, SetValues or Parse.
 */
#include "settings/data_types.h"

#include <sstream>

#include "util/conversions.h"
#include "util/header_constants.h"

namespace OptimizeInterface {

namespace {

using Exception = DataType::DataTypeException;

// Only the exact texts are accepted. Any other token, including one that differs only in case,
// throws with the token appended to the message.
bool ParseBooleanToken(const std::string& token) {
  if (token == TRUE_TEXT) return true;
  if (token == FALSE_TEXT) return false;
  throw Exception(ERR_PARSE_BOOLEAN_PREFIX + token);
}

int ParseIntegerToken(const std::string& token) {
  try {
    // Conversion failures are rethrown as the setting's own exception type, so callers catch just
    // one kind.
    return TextToInt(token);
  } catch (const string_conversion_error&) {
    throw Exception(ERR_PARSE_INTEGER_PREFIX + token);
  }
}

// Returns a reference to the stored constant, and its shape lets JoinValues call it directly as a
// converter.
const std::string& BooleanText(bool value) { return value ? TRUE_TEXT : FALSE_TEXT; }

// Joins value texts by single blanks; most values need few characters, so
// one reservation usually suffices.
template <typename T, typename ToText>
std::string JoinValues(const T* values, int count, ToText to_text) {
  std::string text;
  // Example: three values reserve 18 characters. Longer texts simply make the string grow.
  text.reserve(6 * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // The blank goes before every value except the first, so the text has no leading or trailing
    // blank.
    if (i > 0) text += ' ';
    text += to_text(values[i]);
  }
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// DataType

DataType::DataType(const std::string& name, int size, bool initialised)
    : name_(name), size_(size), initialised_(initialised) {
  // A size of zero or less is refused, so every value list holds at least one element and front()
  // in SetValues always has one.
  if (size <= 0) throw DataTypeException(ERR_INVALID_SIZE);
}

DataType::~DataType() = default;

void DataType::SplitValueTokens(const std::string& value_text, std::vector<std::string>& tokens) const {
  tokens.clear();
  std::istringstream in(value_text);
  std::string token;
  while (in >> token) tokens.push_back(token);
  // Any run of whitespace separates tokens. The count must equal the size exactly: "1 2" for a
  // size of 3 throws, as does "1 2 3 4".
  if (tokens.size() != static_cast<std::size_t>(size_)) throw DataTypeException(ERR_INVALID_SIZE);
}

void DataType::CheckInitialised() const {
  if (!initialised_) throw DataTypeException(ERR_NOT_INITIALIZED);
}

void DataType::CheckIndex(int index) const {
  if (index < 0 || index >= size_) throw DataTypeException(ERR_INDEX_OUT_OF_BOUNDS);
}

// ---------------------------------------------------------------------------
// Boolean

Boolean::Boolean(bool value, const std::string& name) : DataType(name, 1, true) { value_.single = value; }

Boolean::Boolean(const std::string& name, int size) : DataType(name, size, false) {
  // The array starts zeroed (all false), but initialised_ stays false, so reads throw until values
  // are set.
  if (IsArray())
    value_.array = new bool[static_cast<std::size_t>(size)]();
  else
    value_.single = false;
}

Boolean::~Boolean() {
  // Only the array form owns heap memory. The single form has nothing to free.
  if (IsArray()) delete[] value_.array;
}

// All tokens are parsed before anything is stored, so a refused text
// leaves the old values.
void Boolean::Parse(const std::string& value_text) {
  std::vector<std::string> tokens;
  SplitValueTokens(value_text, tokens);
  std::deque<bool> parsed;
  for (const std::string& token : tokens) parsed.push_back(ParseBooleanToken(token));
  SetValues(parsed);
}

std::string Boolean::ValueText() const {
  CheckInitialised();
  if (!IsArray()) return BooleanText(value_.single);
  return JoinValues(value_.array, size_, BooleanText);
}

std::string Boolean::TypeName() const noexcept { return SETTING_TYPE_BOOLEAN; }
std::string Boolean::MinText() const noexcept { return FALSE_TEXT; }
std::string Boolean::MaxText() const noexcept { return TRUE_TEXT; }

void Boolean::Set(bool value) {
  // A single value can only be set on a non-array setting. Arrays take a full list through
  // SetValues.
  if (IsArray()) throw DataTypeException(ERR_INVALID_SIZE);
  value_.single = value;
  initialised_ = true;
}

void Boolean::SetValues(const std::deque<bool>& values) {
  // The count is checked before any element is written.
  if (values.size() != static_cast<std::size_t>(size_)) throw DataTypeException(ERR_INVALID_SIZE);
  if (!IsArray())
    value_.single = values.front();
  else
    for (int i = 0; i < size_; ++i) value_.array[i] = values[static_cast<std::size_t>(i)];
  initialised_ = true;
}

bool Boolean::Get(int index) const {
  CheckInitialised();
  CheckIndex(index);
  // With a size of one, only index 0 passes CheckIndex.
  return IsArray() ? value_.array[index] : value_.single;
}

// ---------------------------------------------------------------------------
// Integer

Integer::Integer(int value, const std::string& name, int min, int max)
    : DataType(name, 1, true), min_(min), max_(max) {
  // An out-of-range initial value throws out of the constructor.
  CheckBounds(value);
  value_.single = value;
}

Integer::Integer(const std::string& name, int min, int max, int size)
    : DataType(name, size, false), min_(min), max_(max) {
  if (IsArray())
    value_.array = new int[static_cast<std::size_t>(size)]();
  else
    value_.single = 0;
}

Integer::~Integer() {
  if (IsArray()) delete[] value_.array;
}

void Integer::CheckBounds(int value) const {
  // Both bounds are inclusive: with min 0 and max 10, both 0 and 10 are accepted.
  if (value < min_ || value > max_) throw DataTypeException(ERR_VALUE_OUT_OF_BOUNDS);
}

// Every token is converted before any bound is tested, so a text with both a
// malformed number and an out-of-range one reports the malformed number.
void Integer::Parse(const std::string& value_text) {
  std::vector<std::string> tokens;
  // A wrong token count is reported before any token is converted.
  SplitValueTokens(value_text, tokens);
  std::vector<int> parsed;
  parsed.reserve(tokens.size());
  for (const std::string& token : tokens) parsed.push_back(ParseIntegerToken(token));
  SetValues(parsed);
}

std::string Integer::ValueText() const {
  CheckInitialised();
  if (!IsArray()) return IntToText(value_.single);
  return JoinValues(value_.array, size_, [](int v) { return IntToText(v); });
}

std::string Integer::TypeName() const noexcept { return SETTING_TYPE_INTEGER; }
std::string Integer::MinText() const noexcept { return IntToText(min_); }
std::string Integer::MaxText() const noexcept { return IntToText(max_); }

void Integer::Set(int value) {
  if (IsArray()) throw DataTypeException(ERR_INVALID_SIZE);
  CheckBounds(value);
  value_.single = value;
  initialised_ = true;
}

void Integer::SetValues(const std::vector<int>& values) {
  if (values.size() != static_cast<std::size_t>(size_)) throw DataTypeException(ERR_INVALID_SIZE);
  // Every bound is checked before any store. With min 0 and max 10, "3 12 5" throws at 12 and
  // leaves all old values in place.
  for (int value : values) CheckBounds(value);
  if (!IsArray())
    value_.single = values.front();
  else
    for (int i = 0; i < size_; ++i) value_.array[i] = values[static_cast<std::size_t>(i)];
  initialised_ = true;
}

int Integer::Get(int index) const {
  CheckInitialised();
  CheckIndex(index);
  return IsArray() ? value_.array[index] : value_.single;
}

}  // namespace OptimizeInterface
