#include "util/header_constants.h"

#include <algorithm>

void SortUniqueAndShrink(std::vector<std::string>& words) {
  // std::string compares as unsigned bytes, a prefix first: the order the
  // binary searches of the option parsers rely on.
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  words.shrink_to_fit();
}

std::vector<std::string> MakeSortedWordList(const std::string* words, std::size_t count) {
  std::vector<std::string> list(words, words + count);
  if (count > 1) SortUniqueAndShrink(list);
  return list;
}

std::vector<std::string> MakeSortedWordList(const char* const* words, std::size_t count) {
  std::vector<std::string> list(words, words + count);
  if (count > 1) SortUniqueAndShrink(list);
  return list;
}
