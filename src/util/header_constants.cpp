#include "util/header_constants.h"

#include <algorithm>

namespace {

template <typename Word>
std::vector<std::string> SortedWordList(const Word* words, std::size_t count) {
  std::vector<std::string> list(words, words + count);
  if (count > 1) {
    // std::string compares as unsigned bytes, a prefix first: the order the
    // binary searches of the option parsers rely on.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    list.shrink_to_fit();
  }
  return list;
}

}  // namespace

std::vector<std::string> MakeSortedWordList(const std::string* words, std::size_t count) {
  return SortedWordList(words, count);
}

std::vector<std::string> MakeSortedWordList(const char* const* words, std::size_t count) {
  return SortedWordList(words, count);
}
