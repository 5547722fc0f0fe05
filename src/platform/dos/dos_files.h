#pragma once
// Drive C as a folder of the host. DOS paths are looked up inside that folder, name by name and
// regardless of case, and can never leave it. Text files are read the way DOS reads them.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tolmerak {

// A file open for sequential text input. Closing happens when it is destroyed, or by Close().
class TextFile {
 public:
  TextFile() = default;
  TextFile(std::FILE* file, std::filesystem::path hostPath);

  bool IsOpen() const { return file_ != nullptr; }

  // True when no byte is left or the next one is Ctrl-Z.
  bool AtEnd();

  // The next line without its end. A CR ends a line and an LF right after it is consumed; any
  // other LF stays in the line, as does a CR right after such an LF. NUL bytes are dropped;
  // Ctrl-Z or the end of the file ends the last line. Reading at the end stops with
  // "Input past end of file".
  //
  // The runtime's strings hold at most 32767 characters, and the painter stops with "Overflow"
  // when it centres a longer line. So a line keeps its first kLineKeep characters and the rest
  // of it is read and dropped: every line that fits in a string reads whole, a longer one still
  // reaches the painter too long to centre, and one endless line costs no more memory than that.
  static constexpr size_t kLineKeep = 32768;
  std::string ReadLine();

  // Closing a file that is not open does nothing.
  void Close() { file_.reset(); }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  int Peek();
  int Get();

  std::unique_ptr<std::FILE, Closer> file_;
  std::filesystem::path hostPath_;
};

class DosFiles {
 public:
  explicit DosFiles(std::filesystem::path driveC) : driveC_(std::move(driveC)) {}

  // Opens a DOS path ("c:\autoexec.bat", "\dos\x.txt", "config.sys") for reading. Stops with
  // "Path not found" (a missing folder, another drive, "..", an empty name), "File not found",
  // or "Path/File access error" (no permission, or a folder where a file should be).
  TextFile OpenForInput(std::string_view dosPath) const;

 private:
  std::filesystem::path driveC_;
};

}  // namespace tolmerak
