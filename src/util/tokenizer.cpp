/*
 * Splits text into words in one pass. Tokenize skips runs of delimiters and builds each word one
 * character at a time. When it meets an opening character, it hands the cursor to
 * ReadEmbeddedString, which returns the quoted part and moves the cursor past the closing
 * character. An unterminated part throws out of Tokenize, and no words are returned. TrimChars,
 * ReplaceChar and StartsWith stand alone.
 */
#include "util/tokenizer.h"

#include <utility>

namespace OrvexUtils {

std::string ReadEmbeddedString(const std::string& text, std::size_t& cursor, char closing,
                               const std::string& keep) {
  const std::size_t open = cursor;
  const std::size_t close = text.find(closing, open + 1);
  if (close == std::string::npos) throw unterminated_embedded_string_exception();
  // Example: in "a'b c'd" with ' as both opening and closing and keep empty, open 1 and close 5
  // give first 2 and end 5, so "b c" is returned and the cursor moves to 6.
  const std::size_t first = keep.find(text[open]) != std::string::npos ? open : open + 1;
  const std::size_t end = keep.find(closing) != std::string::npos ? close + 1 : close;
  cursor = close + 1;
  return text.substr(first, end - first);
}

// One pass over the text: a word grows from plain runs and embedded strings
// until a delimiter (outside an embedded string) or the end of the text.
std::vector<std::string> Tokenize(const std::string& text, const std::string& delimiters,
                                  const std::string& opening, const std::string& closing,
                                  const std::string& keep) {
  std::vector<std::string> words;
  const auto is_delimiter = [&](char c) { return delimiters.find(c) != std::string::npos; };
  std::size_t cursor = 0;
  while (cursor < text.size()) {
    if (is_delimiter(text[cursor])) {
      ++cursor;
      continue;
    }
    std::string word;
    while (cursor < text.size() && !is_delimiter(text[cursor])) {
      const std::size_t kind = opening.find(text[cursor]);
      // A non-opening character gives npos, which is never below closing.size(). An opening
      // character with no partner in closing is also taken as plain.
      if (kind < closing.size()) {
        word += ReadEmbeddedString(text, cursor, closing[kind], keep);
      } else {
        word += text[cursor];
        ++cursor;
      }
    }
    // A word can be empty, as "''" with ' as opening and closing is.
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace OrvexUtils

std::string& TrimChars(std::string& text, const std::string& chars) {
  const std::size_t first = text.find_first_not_of(chars);
  // Empty text, or text made only of chars, ends up empty.
  if (first == std::string::npos) {
    text.clear();
    return text;
  }
  const std::size_t last = text.find_last_not_of(chars);
  // For "  ab " with " ", first 2 and last 3 keep substr(2, 2) = "ab".
  text = text.substr(first, last - first + 1);
  return text;
}

std::string ReplaceChar(const std::string& text, char from, char to) {
  std::string result = text;
  for (char& c : result)
    if (c == from) c = to;
  return result;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
