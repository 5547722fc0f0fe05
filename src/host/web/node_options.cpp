/*
 * Goes through the arguments once, left to right, and fills one NodeOptions from them. The first
 * argument that can't be used ends the parse with a message on stderr and status 2, and help or
 * version ends it with status 0, whatever follows. In these cases the result holds no options,
 * which tells the caller to exit with that status. Times and keys go through the shared parsers,
 * whose empty results become the errors here.
 */
#include "host/web/node_options.h"

#include <array>
#include <iostream>

namespace tolmerak {
namespace {

constexpr std::string_view kUsage =
    "usage: node tolmerak.js [--drive-c DIR] [--start-time HH:MM:SS[.hh]] [--keys T[:KEY][,...]]\n"
    "                        [--record FILE.gif] [--record-from SECONDS] [--frame-hashes FILE]\n"
    "                        [--headless] [--help] [--version]\n"
    "The demo on virtual time, as fast as the machine allows.\n";

// Options of the native program that need a window or PNG files.
constexpr std::array<std::string_view, 5> kNotHere = {"--frames", "--fullscreen", "--renderer",
                                                      "--scaling", "--capture-dir"};

NodeParseResult Fail(const std::string& message) {
  std::cerr << "tolmerak: error: " << message << "\n";
  return {std::nullopt, 2};
}

}  // namespace

NodeParseResult ParseNodeCommandLine(int argc, const char* const* argv) {
  NodeOptions options;
  options.run.headless = true;
  bool recordFromGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    std::optional<std::string_view> value;
    // The first '=' alone splits, so "--record=a=b.gif" gives the value "a=b.gif".
    if (const size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    // Compared after the split and before a value is looked for, so "--scaling" and "--scaling=2"
    // get the same answer.
    for (std::string_view absent : kNotHere) {
      if (name == absent) return Fail(std::string(name) + " is not available in the node build");
    }
    // A flag with a value, such as "--help=x", is not taken as the flag and ends up as an unknown
    // option.
    const auto flag = [&]() { return !value; };
    if (name == "--help" && flag()) {
      std::cout << kUsage;
      return {std::nullopt, 0};
    }
    if (name == "--version" && flag()) {
      std::cout << "tolmerak " << TOLMERAK_VERSION_STRING << "\n";
      return {std::nullopt, 0};
    }
    if (name == "--headless" && flag()) continue;
    const bool takesValue = name == "--drive-c" || name == "--start-time" || name == "--keys" ||
                            name == "--record" || name == "--record-from" ||
                            name == "--frame-hashes";
    if (!takesValue) return Fail("unknown option '" + std::string(argv[i]) + "'");
    // An empty value, as in "--keys=", counts as given and goes on to the option's own check.
    // Otherwise the next argument is taken whatever it looks like: "--record --headless" records
    // to a file named "--headless".
    if (!value) {
      if (i + 1 >= argc) return Fail(std::string(name) + " needs a value");
      value = argv[++i];
    }
    const std::string text(*value);
    if (name == "--drive-c") {
      options.run.driveC = text;
    } else if (name == "--start-time") {
      options.run.startTime = ParseTimeOfDay(text);
      if (!options.run.startTime)
        return Fail("--start-time: expected HH:MM:SS[.hh], got '" + text + "'");
    } else if (name == "--keys") {
      auto script = ParseKeyScript(text);
      if (!script)
        return Fail(
            "--keys: expected T[:KEY][,...] (T seconds under 1000000, KEY a character of code page "
            "865, space, enter, esc, tab, backspace, f1 to f12 or ctrl-break), got '" +
            text + "'");
      options.run.keys = std::move(*script);
    } else if (name == "--record") {
      options.run.record = text;
    } else if (name == "--record-from") {
      const auto from = ParseSeconds(text);
      if (!from)
        return Fail("--record-from: expected seconds from 0 to under 1000000, got '" + text + "'");
      options.run.recordFrom = *from;
      recordFromGiven = true;
    } else {
      options.frameHashes = text;
    }
  }
  // Checked after the loop, so that --record-from may stand before --record on the command line.
  if (recordFromGiven && !options.run.record) return Fail("--record-from works only with --record");
  return {std::move(options), 0};
}

}  // namespace tolmerak
