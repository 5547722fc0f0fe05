#pragma once
// The files capture writes. Each is written under a temporary name beside its target and renamed
// over it only when whole, so that a reader never sees half a file, a run that fails leaves what
// was there before, a link (hard or symbolic) at the target is replaced rather than written
// through, and two runs at once each leave a whole file. Every failure is a CaptureError that
// names the file and the cause.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "capture/capture.h"

namespace tolmerak {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// "cannot ACTION PATH: CAUSE", the cause taken from the errno value `error`.
CaptureError CaptureFailure(std::string_view action, const std::filesystem::path& path, int error);

// Whether `name` is one of the temporary names a ReplacingFile gives its file, left behind by a
// run that was killed before it could remove it.
bool IsTemporaryName(std::string_view name);

// A file being written to `target`: under a temporary name in the target's folder until Commit
// renames it over the target. Destroyed uncommitted, it removes its temporary file and the target
// stays as it was. The file gets the permissions an earlier target had, else the usual ones.
class ReplacingFile {
 public:
  // Creates the temporary file; throws CaptureError naming the target if that fails, or if the
  // target is there and is neither a regular file nor a symbolic link (which is replaced, not
  // followed).
  explicit ReplacingFile(std::filesystem::path target);
  ~ReplacingFile();
  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&& other) noexcept;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The temporary file, open for binary reading and writing; null once committed or discarded.
  std::FILE* get() const { return file_.get(); }
  const std::filesystem::path& Target() const { return target_; }

  // Flushes and closes the file and renames it over the target. A write that failed on the way,
  // or fails now, is reported, and the temporary file is removed.
  void Commit();

  // Like Commit, but to `name` in the target's folder, and never replacing a file that is there:
  // false (the file kept, for another name) if `name` exists.
  bool CommitAsNew(const std::filesystem::path& name);

  // Removes the temporary file without touching the target.
  void Discard();

 private:
  void Close();
  [[noreturn]] void Fail(const std::filesystem::path& name, int error);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  FilePtr file_;
};

// Creates the folder and its parents unless they exist.
void CreateFolder(const std::filesystem::path& dir);

// Creates the folder unless it exists; its parent must.
void CreateLastFolder(const std::filesystem::path& dir);

}  // namespace tolmerak
