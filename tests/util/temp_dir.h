// A scratch directory under the system temporary directory, removed with
// its files afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempDir {
 public:
  // mkdtemp replaces the XXXXXX in place and creates the directory; if it fails, path_ stays empty
  // and Ok reports false.
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex_util_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // Errors are ignored so the destructor never throws, and nothing is removed when creation
    // failed.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  bool Ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  // Binary mode returns line endings untouched; a file that cannot be opened yields an empty
  // string.
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}
