// Line splitting for every parser of the engine, and small text helpers.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace OrvexUtils {

class tokenize_exception {};
class unterminated_embedded_string_exception : public tokenize_exception {};

// Splits text at delimiter characters. A part from the i-th opening character
// to the next i-th closing character is taken whole, delimiters included;
// opening and closing characters are dropped unless listed in keep. Pieces
// that touch (no delimiter between them) form one word.
std::vector<std::string> Tokenize(const std::string& text, const std::string& delimiters,
                                  const std::string& opening, const std::string& closing,
                                  const std::string& keep);

// Reads the embedded string whose opening character is at cursor and moves
// cursor past its closing character.
std::string ReadEmbeddedString(const std::string& text, std::size_t& cursor, char closing,
                               const std::string& keep);

}  // namespace OrvexUtils

// Removes every leading and trailing character that is in chars.
std::string& TrimChars(std::string& text, const std::string& chars);
std::string ReplaceChar(const std::string& text, char from, char to);
bool StartsWith(const std::string& text, const std::string& prefix);

namespace OrvexUtils::detail {
inline const char* NameText(const std::string& name) { return name.c_str(); }
inline const char* NameText(const char* name) { return name; }
template <typename Row>
const char* LeadingName(const Row& row) {
  if constexpr (requires { row.name; })
    return NameText(row.name);
  else
    return NameText(row.first);
}
}  // namespace OrvexUtils::detail

// Strict order of two records (a `name` member or a pair's `first`) by
// strcmp of their names; the help screens sort their rows with it.
template <typename Row>
bool CompareByName(const Row& a, const Row& b) {
  return std::strcmp(OrvexUtils::detail::LeadingName(a), OrvexUtils::detail::LeadingName(b)) < 0;
}
