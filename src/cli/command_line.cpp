/*
 * Reads the program's arguments with CLI11 and turns them into Options, or into an exit status
 * with the message already written. Options that need a parser of their own are first stored as
 * plain text. Once CLI11 accepts the grammar, the checks run in a fixed order: what the build
 * offers, empty values, then each option's value and the options it depends on. The first problem
 * found ends the parse, so a user sees one error at a time.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <tuple>
#include <vector>

namespace tolmerak {

// Uses the error_code overloads throughout, so a path that can't be examined counts as not there
// instead of throwing.
std::string CaptureDirProblem(const std::filesystem::path& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return {};
  if (std::filesystem::exists(dir, ec)) return dir.string() + " is not a folder";
  std::filesystem::path parent = dir.parent_path();
  // A bare name such as "shots" has an empty parent path, which is no folder to the file system;
  // "." stands for the working directory it would be made in.
  if (parent.empty()) parent = ".";
  if (!std::filesystem::is_directory(parent, ec))
    return dir.string() + ": no such folder, and no folder " + parent.string() + " to make it in";
  return {};
}

ParseResult ParseCommandLine(int argc, const char* const* argv, Build build) {
  const bool native = build == Build::kNative;
  CLI::App app{
      "tolmerak: a self-running VGA demo. Captions in its own bitmap font, the first lines of\n"
      "c:\\autoexec.bat and c:\\config.sys, and closing captions that burn away in a fire.",
      "tolmerak"};
  app.set_version_flag("--version", std::string("tolmerak ") + TOLMERAK_VERSION_STRING);
  Options options;
  // CLI11 keeps references to these strings and to the fields of options and fills them in
  // app.parse, so they must outlive that call. They stay text because the project's own parsers
  // read them afterwards.
  std::string startTime, keys, recordFrom, videoSize, videoRate;
  // The options that need a window, PNG files or a video encoder: the node build knows them only
  // to refuse them, and leaves them out of its help.
  std::vector<CLI::Option*> windowOnly;
  app.add_option("--drive-c", options.driveC, "Folder that is drive C (default: the sample drive)")
      ->type_name("DIR");
  windowOnly.push_back(app.add_flag("--fullscreen", options.fullscreen,
                                    "Start fullscreen (Alt+Enter or F11 toggle)"));
  windowOnly.push_back(
      app.add_option("--renderer", options.renderer, "SDL renderer to use (default: the cheapest)")
          ->type_name("NAME"));
  std::string scaling = "sharp";
  windowOnly.push_back(app.add_option("--scaling", scaling,
                                      "Scaling to the window: sharp or nearest (default: sharp)")
                           ->type_name("sharp|nearest"));
  app.add_flag("--headless", options.headless,
               native ? "No window: run on virtual time, as fast as possible"
                      : "Run on virtual time, as fast as possible (always so in this build)");
  windowOnly.push_back(
      app.add_flag("--terminal", options.terminal,
                   "Draw in the terminal on standard output, keys from standard input"));
  windowOnly.push_back(app.add_option("--terminal-graphics", options.terminalGraphics,
                                      "How to draw in the terminal (default: the best it offers)")
                           ->type_name("kitty|sixel|blocks|ascii"));
  app.add_option("--start-time", startTime, "Time of day at the start (default: now)")
      ->type_name("HH:MM:SS[.hh]");
  app.add_option("--keys", keys, "Press keys at virtual times, headless (KEY default: space)")
      ->type_name("T[:KEY][,...]");
  app.add_option("--record", options.record,
                 native ? "Record the run as an animated GIF, or as a video (H.264 in .mp4, VP9 in "
                          ".webm, lossless H.264 RGB in .mkv)"
                        : "Record the run as an animated GIF")
      ->type_name("FILE.gif");
  // The option itself is kept, as its count tells "--record-from 0" from no option at all; the
  // default value alone could not.
  const CLI::Option* recordFromOption =
      app.add_option("--record-from", recordFrom,
                     "Start the recording this many seconds into the run (default: 0)")
          ->type_name("SECONDS");
  CLI::Option* videoSizeOption =
      app.add_option(
             "--video-size", videoSize,
             "Size of a recorded video, 4:3, even, 640x480 to 3840x2880 (default: 1440x1080)")
          ->type_name("WxH");
  CLI::Option* videoRateOption =
      app.add_option("--video-rate", videoRate,
                     "Frames a second of a recorded video (default: the VGA's 70.086...)")
          ->type_name("RATE");
  windowOnly.push_back(videoSizeOption);
  windowOnly.push_back(videoRateOption);
  windowOnly.push_back(app.add_option("--frames", options.frames,
                                      "Write every distinct frame as a PNG, and frames.tsv")
                           ->type_name("DIR"));
  windowOnly.push_back(app.add_option("--capture-dir", options.captureDir,
                                      "Folder for F12 screenshots (default: tolmerak in the "
                                      "pictures folder)")
                           ->type_name("DIR"));
  if (!native) {
    // CLI11 leaves an option with an empty group out of the help but still parses it, so the node
    // build can answer with its own refusal instead of an unknown option error.
    for (CLI::Option* option : windowOnly) option->group("");
    app.add_option("--frame-hashes", options.frameHashes,
                   "Write each presented picture's time and hash, to compare builds")
        ->type_name("FILE");
  }

  bool headless = false;
  // Found by hand before CLI11 runs, because a parse that throws may not have filled
  // options.headless, and the result reports the flag on failure too. Only the exact text
  // "--headless" counts.
  for (int i = 1; i < argc; ++i) headless = headless || std::string_view(argv[i]) == "--headless";
  // Ends the parse for a bad command line: the message and the help go to standard error, and the
  // status is 2. The result carries the bare message, without the program's prefix.
  const auto fail = [&](const std::string& message) {
    std::cerr << "tolmerak: error: " << message << "\n" << app.help();
    return ParseResult{std::nullopt, 2, message, headless};
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return {std::nullopt, 0, {}, headless};
  } catch (const CLI::CallForVersion&) {
    std::cout << app.version() << "\n";
    return {std::nullopt, 0, {}, headless};
  } catch (const CLI::ParseError& e) {
    return fail(e.what());
  }
  if (!native) {
    for (const CLI::Option* option : windowOnly) {
      if (option->count() > 0)
        return fail("--" + option->get_lnames().front() + " is not available in the node build");
    }
    // Set before the checks below, so that --keys works in the node build without --headless being
    // typed. The local headless keeps telling what was typed.
    options.headless = true;
  }
  // An empty value is as bad as any other that means nothing.
  for (const CLI::Option* option : app.get_options()) {
    // Flags expect no value and are passed over. For the others this check must precede the ones
    // below, which take an empty startTime or keys to mean that the option was not given:
    // --start-time "" would otherwise be ignored silently.
    if (option->get_expected_min() == 0 || option->count() == 0) continue;
    for (const std::string& value : option->results()) {
      if (value.empty()) return fail(option->get_name() + ": an empty value");
    }
  }
  // The default "sharp" needs no branch of its own, since options.scaling already starts as
  // kSharp.
  if (scaling == "nearest") {
    options.scaling = Scaling::kNearest;
  } else if (scaling != "sharp") {
    return fail("--scaling: expected sharp or nearest, got '" + scaling + "'");
  }
  // The node build can't get here with --terminal, which was refused above, so its implied
  // headless mode doesn't set off this message.
  if (options.terminal && options.headless)
    return fail("--terminal and --headless: the run is in one or the other");
  if (!options.terminalGraphics.empty()) {
    const std::string& g = options.terminalGraphics;
    if (g != "kitty" && g != "sixel" && g != "blocks" && g != "ascii")
      return fail("--terminal-graphics: expected kitty, sixel, blocks or ascii, got '" + g + "'");
    // Asked after the name is checked, so a misspelt name is reported first even when --terminal
    // is missing as well.
    if (!options.terminal) return fail("--terminal-graphics works only with --terminal");
  }
  if (!startTime.empty()) {
    options.startTime = ParseTimeOfDay(startTime);
    if (!options.startTime) return fail(BadValue("--start-time", ValueKind::kTimeOfDay, startTime));
  }
  if (!keys.empty()) {
    // The script is parsed before the mode is checked: a malformed script without --headless is
    // reported as malformed.
    auto script = ParseKeyScript(keys);
    if (!script) return fail(BadValue("--keys", ValueKind::kKeyScript, keys));
    if (!options.headless) return fail("--keys works only with --headless");
    options.keys = std::move(*script);
  }
  if (recordFromOption->count() > 0) {
    const auto from = ParseSeconds(recordFrom);
    if (!from) return fail(BadValue("--record-from", ValueKind::kSeconds, recordFrom));
    if (!options.record) return fail("--record-from works only with --record");
    options.recordFrom = *from;
  }
  // Stays empty for a GIF, for a name without an extension and for an extension that is no
  // video's. The dependency check below rests on this, so it has to be set first.
  if (options.record) options.video = VideoFormatOf(*options.record);
  // "--record run.gif --video-size 640x480" is refused here: the size would have nothing to act
  // on. This goes by whether the option was given, so naming the default size is refused too.
  for (const CLI::Option* option : {videoSizeOption, videoRateOption}) {
    if (option->count() > 0 && !options.video) {
      std::string message = option->get_name();
      message += " works only with --record FILE.mp4, .webm or .mkv";
      return fail(message);
    }
  }
  if (videoSizeOption->count() > 0) {
    const auto size = ParseVideoSize(videoSize);
    if (!size)
      return fail(
          "--video-size: expected WxH, even, 4:3 within a pixel, from 640x480 to "
          "3840x2880, got '" +
          videoSize + "'");
    // Width and height are assigned together from the checked pair, so the two fields can't end up
    // from different sizes.
    std::tie(options.videoWidth, options.videoHeight) = *size;
  }
  if (videoRateOption->count() > 0) {
    const auto rate = ParseFrameRate(videoRate);
    if (!rate)
      return fail(
          "--video-rate: expected frames a second from 1 to 240 (60, 59.94, 60000/1001), "
          "got '" +
          videoRate + "'");
    options.videoRate = *rate;
  }
  if (options.captureDir) {
    // Does not go through fail, so the help text is not printed after this message.
    if (const std::string problem = CaptureDirProblem(*options.captureDir); !problem.empty()) {
      std::cerr << "tolmerak: error: --capture-dir: " << problem << "\n";
      return {std::nullopt, 2, "--capture-dir: " + problem, options.headless};
    }
  }
  // Moving is fine although the CLI11 app still refers to options: nothing reads them through it
  // after this point.
  return {std::move(options), 0, {}, headless};
}

}  // namespace tolmerak
