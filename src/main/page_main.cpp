// The page's program: the demo in real time on the page, run after run. Each run records itself
// with the GIF recorder, for Save GIF; ?start=HH:MM:SS and ?keys=T[:KEY],... make a run
// reproducible, as the native options do.

#include <emscripten.h>

#include <variant>

#include "cli/console_output.h"
#include "cli/option_values.h"
#include "cli/run_on_host.h"
#include "cli/standard_streams.h"
#include "host/web/local_time.h"
#include "host/web/page_picture.h"
#include "host/web/web_host.h"

namespace tolmerak {
namespace {

// The visitor's files, once given, and the sample drive embedded in the program.
constexpr const char* kVisitorDrive = "/visitor";
constexpr const char* kSampleDrive = "/drive_c";
constexpr const char* kRecording = "/tmp/tolmerak.gif";
constexpr const char* kSavedRecording = "/tmp/saved.gif";

// clang-format off
EM_JS(char*, UrlParameter, (const char* name), {
  const value = new URLSearchParams(location.search).get(UTF8ToString(name));
  return value === null ? 0 : allocateUTF8(value);
});
// clang-format on

// clang-format off
EM_JS(int, VisitorGaveFiles, (), { return Module.tolmerak.visitorFiles ? 1 : 0; });
// clang-format on

std::optional<std::string> Parameter(const char* name) {
  char* value = UrlParameter(name);
  if (!value) return std::nullopt;
  std::string text(value);
  std::free(value);
  return text;
}

struct RunSettings {
  std::optional<Nanos> startTime;
  std::vector<ScriptedInput> keys;
};

// The settings from the page's address, or the one-line error about them: the values and the
// messages of --start-time and --keys.
std::variant<RunSettings, std::string> ReadSettings() {
  RunSettings settings;
  if (const auto start = Parameter("start")) {
    settings.startTime = ParseTimeOfDay(*start);
    if (!settings.startTime) return BadValue("?start", ValueKind::kTimeOfDay, *start);
  }
  if (const auto keys = Parameter("keys")) {
    auto script = ParseKeyScript(*keys);
    if (!script) return BadValue("?keys", ValueKind::kKeyScript, *keys);
    settings.keys = std::move(*script);
  }
  return settings;
}

// One run of the demo, until its end or a stop the visitor has read. Returns when the page asks
// for a new run before then, too.
void RunOnce(const RunSettings& settings, PagePicture& shown) {
  Capture capture;
  auto recording = MakeGifRecorder(kRecording);
  GifRecording& gif = *recording;
  capture.Add(std::move(recording));
  const auto save = [&](Nanos at) {
    try {
      gif.WriteSoFar(at, kSavedRecording);
      OfferDownload(kSavedRecording, "tolmerak.gif");
    } catch (const CaptureError& e) {
      LogLine(e.what());
    }
  };
  WebHost host(settings.keys, save, shown);
  // The page is the console: the stop's text is on the picture, and under it; the visitor
  // answers its prompt.
  std::string consoleText;
  const auto print = [&](std::string_view text) {
    consoleText += ForTerminal(text, {.addsCarriageReturn = true, .utf8 = true});
    ShowRunState("stopped", consoleText);
  };
  // A run from now starts on a whole hundredth, so that ?start= can give it again.
  constexpr Nanos kHundredth = std::chrono::milliseconds(10);
  const Nanos startTime = settings.startTime.value_or(LocalTimeOfDay() / kHundredth * kHundredth);
  ShowRunStart(startTime);
  ShowRunState("running");
  RunOnHost(host, capture, startTime, VisitorGaveFiles() ? kVisitorDrive : kSampleDrive,
            {print, LogLine, true});
  // The last picture, even when the run ended while catching up.
  shown.Draw();
  ShowRunEnd(host.Now());
  ShowRunState("ended", consoleText);
}

int Main() {
  if (!OpenStandardStreams()) return 2;
  PagePicture shown;
  auto read = ReadSettings();
  RunSettings settings;
  if (const auto* error = std::get_if<std::string>(&read)) {
    // The page stays alive: Restart (or the visitor's files) runs the demo from now.
    const std::string message = *error;
    ShowRunState("error", message);
    WaitForRestart([&] { ShowRunState("error", message + " (no run, nothing to save)"); }, shown);
  } else {
    settings = std::get<RunSettings>(read);
  }
  for (;;) {
    try {
      RunOnce(settings, shown);
    } catch (const RestartRequested&) {
      continue;
    }
    // The last picture stays; the recording of the whole run is complete.
    WaitForRestart([] { OfferDownload(kRecording, "tolmerak.gif"); }, shown);
  }
}

}  // namespace
}  // namespace tolmerak

int main() { return tolmerak::Main(); }
