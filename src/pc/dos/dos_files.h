#pragma once
// Drive C as a folder of the host. DOS paths are looked up inside that folder, name by name and
// regardless of case, and can never leave it: symbolic links are followed only as far as they
// stay inside. Only regular files are DOS files. Text files are read the way DOS reads them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos/unique_fd.h"

namespace tolmerak {

// Called before each chunk of a file is read, so that the PC can look at the host's events
// (and stop) while a long file is read. It may throw.
using WhileReading = std::function<void()>;

// A file open for sequential text input, read in chunks of kChunk bytes. Every read that fails,
// whenever it comes, stops with "Device I/O error". Closing happens when it is destroyed, or by
// Close().
class TextFile {
 public:
  TextFile() = default;
  TextFile(UniqueFd fd, std::filesystem::path hostPath, WhileReading whileReading = {});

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
  void Close() { fd_.reset(); }

  static constexpr size_t kChunk = 64 * 1024;
  // A run of NUL bytes is read in chunks up to this large.
  static constexpr size_t kLargestChunk = 4 * 1024 * 1024;

 private:
  int Peek();
  int Get();
  bool Fill();

  UniqueFd fd_;
  std::filesystem::path hostPath_;
  WhileReading whileReading_;
  std::vector<char> buffer_;
  size_t next_ = 0;     // the next byte of buffer_ to hand out
  size_t end_ = 0;      // bytes of buffer_ that hold file data
  int64_t offset_ = 0;  // where in the file the next read starts
  size_t chunk_ = kChunk;
  bool atEof_ = false;
};

class DosFiles {
 public:
  explicit DosFiles(std::filesystem::path driveC, WhileReading whileReading = {})
      : driveC_(std::move(driveC)), whileReading_(std::move(whileReading)) {}

  // Opens a DOS path ("c:\autoexec.bat", "\dos\x.txt", "config.sys") for reading. Stops with
  // "Path not found" (a missing folder, another drive, "..", an empty name, a link that leads out
  // of drive C), "File not found", or "Path/File access error" (no permission, a folder where a
  // file should be, or anything that is not a regular file: a FIFO, a device, a socket).
  TextFile OpenForInput(std::string_view dosPath) const;

 private:
  std::filesystem::path driveC_;
  WhileReading whileReading_;
};

}  // namespace tolmerak
