#include "main/native_main.h"

#include <ctime>
#include <iostream>

#include "capture/video/video_recorder.h"
#include "cli/command_line.h"
#include "cli/console_output.h"
#include "cli/drive_c.h"
#include "cli/run_on_host.h"
#include "cli/standard_streams.h"
#include "cli/unix_text_note.h"
#include "host/headless/headless_host.h"
#include "host/process/terminal_keys.h"
#include "host/terminal/terminal_host.h"
#include "host/window/message_box.h"
#include "host/window/window_host.h"
#include "main/screenshots.h"
#include "main/window_icon.h"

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

// An error already on standard error, in a message box too for someone who started the program
// without a terminal; a box that cannot be shown is said there as well.
void AlsoInAMessageBox(const std::string& message, bool headless) {
  if (!WantsMessageBox(headless)) return;
  if (const std::string why = ShowErrorBox(message); !why.empty())
    std::cerr << "tolmerak: the error could not be shown in a message box: " << why << "\n";
}

// An error before the run: on standard error, and in a message box as above.
int FailBeforeTheWindow(const std::string& message, bool headless) {
  std::cerr << "tolmerak: " << message << "\n";
  AlsoInAMessageBox(message, headless);
  return 2;
}

// F12 and Shift+F12 in the window: the picture as a PNG in `folder` (made with its parents when
// it is the default one), and a line on standard error either way.
std::function<std::filesystem::path(const Picture&, bool)> ScreenshotsInto(
    std::filesystem::path folder, bool makeParents) {
  return [folder = std::move(folder), makeParents](const Picture& picture, bool exact) {
    try {
      std::filesystem::path file = SaveWindowScreenshot(picture, exact, folder, makeParents);
      LogLine("screenshot saved as " + file.string());
      return file;
    } catch (const CaptureError& error) {
      LogLine(error.what());
      throw;
    }
  };
}

}  // namespace

int NativeMain(int argc, char** argv, const MakeObservers& observers) {
  if (!OpenStandardStreams()) return 2;
  ParseResult parsed = ParseCommandLine(argc, argv);
  if (!parsed.options) {
    // The command line's error is written already, with the help that follows it.
    if (parsed.exitStatus != 0)
      AlsoInAMessageBox("error: " + parsed.error + "\n\nSee tolmerak --help.", parsed.headless);
    return parsed.exitStatus;
  }
  Options& options = *parsed.options;

  const std::filesystem::path driveC = options.driveC.value_or(DefaultDriveC());
  if (const std::string problem = DriveCProblem(driveC, options); !problem.empty())
    return FailBeforeTheWindow("error: " + problem, options.headless || options.terminal);
  // Videos need FFmpeg's libraries, which only the native program has.
  if (const std::string problem = RecordTargetProblem(options, true); !problem.empty())
    return FailBeforeTheWindow("error: " + problem, options.headless || options.terminal);
  // Before a window or the terminal takes the screen, so the note stands on its own line.
  NoteUnixText(driveC, LogLine);

  Capture capture;
  if (observers) {
    for (auto& observer : observers()) capture.Add(std::move(observer));
  }
  const Nanos timeOfDay = options.startTime.value_or(TimeOfDayNow());
  std::unique_ptr<Host> host;
  WindowHost* window = nullptr;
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
    WindowOptions windowOptions{
        options.fullscreen,
        options.renderer,
        options.scaling,
        ScreenshotsInto(ScreenshotFolder(options.captureDir), !options.captureDir),
        {}};
    if (auto icon = DecodePngRgba(kWindowIconPng))
      windowOptions.icon = {icon->width, icon->height, std::move(icon->rgba)};
    try {
      auto opened = std::make_unique<WindowHost>(windowOptions);
      window = opened.get();
      host = std::move(opened);
    } catch (const NoDisplay& e) {
      // No message box: the display may be what failed, and a box would wait for it.
      std::cerr << "tolmerak: " << e.what() << "\n";
      return 2;
    }
  }
  // The capture files are opened once there is somewhere to run, so that a run that cannot start
  // leaves none behind.
  try {
    if (options.frames) capture.Add(MakeFramesWriter(*options.frames));
    if (options.record && options.video) {
      // In the window the encoder must never hold up the picture; on virtual time it may.
      const VideoSettings video{*options.video, options.videoWidth, options.videoHeight,
                                options.videoRate, options.scaling};
      capture.Add(MakeVideoRecorder(*options.record, video, options.recordFrom,
                                    options.headless ? WhenBehind::kWait : WhenBehind::kRepeat));
    } else if (options.record) {
      capture.Add(MakeGifRecorder(*options.record, options.recordFrom));
    }
  } catch (const CaptureError& e) {
    std::cerr << "tolmerak: error: " << e.what() << "\n";
    return 2;
  }

  // The window is a console of its own; without one, someone must be at the terminal.
  const bool attended = !options.headless || ConsoleIsTerminal();
  Console console{PrintConsole, LogLine, attended};
  if (window)
    console.prompt = [window](std::string_view what, std::string_view detail) {
      window->SayWhatStopped(what, detail);
    };
  // In the terminal, the stop's text is text on the terminal's own screen, after the picture.
  if (terminal)
    console.print = [terminal](std::string_view text) {
      terminal->LeaveScreen();
      PrintConsole(text);
    };
  return RunOnHost(*host, capture, timeOfDay, driveC, std::move(console));
}

}  // namespace tolmerak
