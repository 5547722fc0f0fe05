#include "cli/run_on_host.h"

#include <fstream>
#include <string_view>

#include "capture/captured_host.h"
#include "demo/run_demo.h"
#include "pc/dos/unix_text.h"

namespace tolmerak {
namespace {

// The start-up files the demo lists, as they lie in drive C's folder (any case).
constexpr std::string_view kListedFiles[] = {"AUTOEXEC.BAT", "CONFIG.SYS"};
// Enough of a file to tell how it was written.
constexpr std::streamsize kLookAt = 1 << 20;

bool SameNameAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// One line for each listed file that is plainly Unix text: the demo lists it as DOS reads it,
// which is faithful, and the line says how to make it DOS text.
void NoteUnixText(const std::filesystem::path& driveC,
                  const std::function<void(std::string_view)>& log) {
  for (std::string_view listed : kListedFiles) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(driveC, error)) {
      if (!SameNameAnyCase(entry.path().filename().string(), listed) ||
          !entry.is_regular_file(error) || entry.is_symlink(error))
        continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string head(static_cast<size_t>(kLookAt), '\0');
      in.read(head.data(), kLookAt);
      head.resize(static_cast<size_t>(in.gcount()));
      const UnixText what = LooksLikeUnixText(head);
      if (what.Any())
        log("drive C: " + entry.path().string() + " is Unix text (" + DescribeUnixText(what) +
            ") and is listed as DOS reads it; unix2dos and iconv -t CP865 make it DOS text");
    }
  }
}

}  // namespace

int RunOnHost(Host& host, Capture& capture, Nanos timeOfDay, const std::filesystem::path& driveC,
              Console console) {
  CapturedHost captured(host, capture);
  const auto log = console.log;
  if (log) NoteUnixText(driveC, log);
  Pc pc(captured, timeOfDay, driveC, std::move(console));
  Program program(pc);
  try {
    const int status = pc.Run([&] { RunDemo(program); });
    capture.Finish(captured.Now());
    return status;
  } catch (const CaptureError& e) {
    if (log) log(e.what());
    return 1;
  }
}

}  // namespace tolmerak
