// The DOS line reader against the line rules written out plainly over the whole file, on files
// with holes and data across the reader's chunks; then the lister paints what it reads.

#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "demo/show_file.h"
#include "fuzz_folder.h"
#include "pc/dos/dos_files.h"
#include "test_host.h"

namespace tolmerak {
namespace {

// A line ends at CR, together with an LF right after it. An LF without a CR before it is kept as
// text, and so is a CR directly after such an LF: "a\n\rb\r\n" is the single line "a\n\rb". Byte
// 1A ends the file wherever it stands.
std::vector<std::string> ReferenceLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t i = 0;
  const auto end = [&] { return i >= bytes.size() || bytes[i] == '\x1A'; };
  // Testing for the end before starting a line means a final CR LF adds no empty line after it.
  while (!end()) {
    std::string line;
    bool afterLoneLf = false;
    while (!end()) {
      const char ch = bytes[i++];
      if (ch == '\r' && !afterLoneLf) {
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        break;
      }
      // Set before NULs are dropped, so a NUL between LF and CR makes that CR end the line again.
      afterLoneLf = ch == '\n';
      // Characters past the limit are read but not kept; they don't spill into a next line.
      if (ch != 0 && line.size() < TextFile::kLineKeep) line.push_back(ch);
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace
}  // namespace tolmerak

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolmerak;
  FuzzedDataProvider input(data, size);
  const auto lastLine = input.ConsumeIntegralInRange<int16_t>(-1, 24);
  const auto y = input.ConsumeIntegral<int16_t>();
  const auto colour = input.ConsumeIntegral<int16_t>();
  const auto scale = input.ConsumeIntegralInRange<int16_t>(-3, 6);
  const auto shadow = input.ConsumeIntegral<int16_t>();

  // Pieces of data with gaps (holes, or NULs) between them.
  const auto file = fuzz::Folder() / "AUTOEXEC.BAT";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  std::string bytes;
  // The size is tested before each round, so the last gap and piece may go past 512 KiB.
  while (input.remaining_bytes() > 0 && bytes.size() < (512u << 10)) {
    // The gap is added only to the expected bytes. The write below then starts beyond the end of
    // the file, and the skipped range reads back as NULs.
    if (input.ConsumeBool()) bytes.append(input.ConsumeIntegralInRange<size_t>(0, 140'000), '\0');
    const std::string piece = input.ConsumeRandomLengthString(4096);
    if (::pwrite(fd, piece.data(), piece.size(), static_cast<off_t>(bytes.size())) !=
        static_cast<ssize_t>(piece.size())) {
      std::abort();
    }
    bytes += piece;
  }
  // An empty write doesn't lengthen a file, so a gap followed by an empty piece needs this to give
  // the file its full length.
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) std::abort();
  ::close(fd);

  TextFile text = DosFiles(fuzz::Folder()).OpenForInput("c:\\autoexec.bat");
  std::vector<std::string> lines;
  while (!text.AtEnd()) lines.push_back(text.ReadLine());
  if (lines != ReferenceLines(bytes)) std::abort();

  testing::TestMachine m({}, std::chrono::hours(12), fuzz::Folder());
  try {
    ShowFile(m.program, "c:\\autoexec.bat", lastLine, y, colour, scale, shadow, 0.0f);
  } catch (const ErrorStop& stop) {
    // Arbitrary positions and scales may overflow, which is an accepted outcome; any other stop
    // counts as a failure.
    if (stop.message != "Overflow") std::abort();
  }
  return 0;
}
