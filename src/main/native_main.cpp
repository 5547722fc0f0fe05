#include "main/native_main.h"

#include <ctime>
#include <iostream>

#include "cli/command_line.h"
#include "cli/console_output.h"
#include "cli/drive_c.h"
#include "cli/run_on_host.h"
#include "cli/standard_streams.h"
#include "cli/unix_text_note.h"
#include "host/headless/headless_host.h"
#include "host/process/terminal_keys.h"
#include "host/terminal/terminal_host.h"
#include "host/window/window_host.h"

namespace tolmerak {
namespace {

Nanos TimeOfDayNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto subsecond = now - system_clock::from_time_t(t);
  return hours(local.tm_hour) + minutes(local.tm_min) + seconds(local.tm_sec) +
         duration_cast<nanoseconds>(subsecond);
}

// F12 in the window: the picture as a PNG in `dir`, and a line on standard error either way.
std::function<void(const Picture&)> ScreenshotsInto(std::filesystem::path dir) {
  return [dir = std::move(dir)](const Picture& picture) {
    try {
      LogLine("screenshot saved as " + SaveScreenshot(picture, dir).string());
    } catch (const CaptureError& error) {
      LogLine(error.what());
    }
  };
}

}  // namespace

int NativeMain(int argc, char** argv, const MakeObservers& observers) {
  if (!OpenStandardStreams()) return 2;
  ParseResult parsed = ParseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitStatus;
  Options& options = *parsed.options;

  const std::filesystem::path driveC = options.driveC.value_or(DefaultDriveC());
  if (const std::string problem = DriveCProblem(driveC, options); !problem.empty()) {
    std::cerr << "tolmerak: error: " << problem << "\n";
    return 2;
  }
  // Before a window or the terminal's screen takes over.
  NoteUnixText(driveC, LogLine);

  Capture capture;
  if (observers) {
    for (auto& observer : observers()) capture.Add(std::move(observer));
  }
  const Nanos timeOfDay = options.startTime.value_or(TimeOfDayNow());
  std::unique_ptr<Host> host;
  TerminalHost* terminal = nullptr;
  if (options.headless) {
    host = std::make_unique<HeadlessHost>(std::move(options.keys));
  } else if (options.terminal) {
    try {
      auto made = std::make_unique<TerminalHost>(TerminalOptions{
          TerminalGraphicsNamed(options.terminalGraphics), ReadTerminalEnvironment()});
      terminal = made.get();
      host = std::move(made);
    } catch (const NoTerminal& e) {
      std::cerr << "tolmerak: " << e.what() << "\n";
      return 2;
    }
  } else {
    try {
      host = std::make_unique<WindowHost>(WindowOptions{options.fullscreen, options.renderer,
                                                        options.scaling,
                                                        ScreenshotsInto(options.captureDir)});
    } catch (const NoDisplay& e) {
      std::cerr << "tolmerak: " << e.what() << "\n";
      return 2;
    }
  }
  // The capture files are opened once there is somewhere to run, so that a run that cannot start
  // leaves none behind.
  try {
    if (options.frames) capture.Add(MakeFramesWriter(*options.frames));
    if (options.record) capture.Add(MakeGifRecorder(*options.record, options.recordFrom));
  } catch (const CaptureError& e) {
    std::cerr << "tolmerak: error: " << e.what() << "\n";
    return 2;
  }

  // The window is a console of its own; without one, someone must be at the terminal.
  const bool attended = !options.headless || ConsoleIsTerminal();
  Console console{PrintConsole, LogLine, attended};
  // In the terminal, the stop's text is text on the terminal's own screen, after the picture.
  if (terminal)
    console.print = [terminal](std::string_view text) {
      terminal->LeaveScreen();
      PrintConsole(text);
    };
  return RunOnHost(*host, capture, timeOfDay, driveC, std::move(console));
}

}  // namespace tolmerak
