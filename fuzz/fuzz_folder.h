#pragma once
// A temporary folder for one fuzzing process, removed when it ends.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tolmerak::fuzz {

class FuzzFolder {
 public:
  FuzzFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tolmerak-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~FuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The process's folder, made at the first call.
inline const std::filesystem::path& Folder() {
  static const FuzzFolder folder;
  return folder.path();
}

}  // namespace tolmerak::fuzz
