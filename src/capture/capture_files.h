#pragma once
// The files capture writes: opening, closing and creating folders, with every failure turned into
// a CaptureError that names the file and the cause.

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

// Opens (creating or truncating) a file for binary writing.
FilePtr OpenForWriting(const std::filesystem::path& file);

// Flushes and closes a file written through stdio; a write that failed on the way, or fails now,
// is reported.
void CloseWritten(FilePtr file, const std::filesystem::path& path);

// Creates the folder and its parents unless they exist.
void CreateFolder(const std::filesystem::path& dir);

// Creates the folder unless it exists; its parent must.
void CreateLastFolder(const std::filesystem::path& dir);

}  // namespace tolmerak
