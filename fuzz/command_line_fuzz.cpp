// The command line with arbitrary arguments (split at NUL bytes), and its value parsers on
// arbitrary text: nothing crashes, and whatever is accepted lies in range.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The help that every bad command line prints would drown the fuzzer's own output.
  std::cout.setstate(std::ios::badbit);
  std::cerr.setstate(std::ios::badbit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolmerak;
  const std::string text(reinterpret_cast<const char*>(data), size);

  if (const auto t = ParseTimeOfDay(text)) Check(*t >= Nanos(0) && *t < std::chrono::hours(24));
  if (const auto s = ParseSeconds(text))
    Check(*s >= Nanos(0) && *s <= std::chrono::seconds(1'000'000));
  if (const auto script = ParseKeyScript(text)) {
    Check(!script->empty());
    for (const ScriptedInput& key : *script) Check(key.at >= Nanos(0));
  }

  if (const auto videoSize = ParseVideoSize(text))
    Check(IsVideoSize(videoSize->first, videoSize->second));
  if (const auto rate = ParseFrameRate(text))
    Check(rate->den > 0 && rate->num >= rate->den && rate->num <= 240 * rate->den);

  std::vector<std::string> args = {"tolmerak"};
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\0') {
      args.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const ParseResult result = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  if (result.options) {
    Check(result.exitStatus == 0);
    Check(result.options->keys.empty() || result.options->headless);
    Check(result.options->recordFrom == Nanos(0) || result.options->record.has_value());
    if (result.options->driveC) Check(!result.options->driveC->empty());
    if (result.options->record) Check(!result.options->record->empty());
    Check(IsVideoSize(result.options->videoWidth, result.options->videoHeight));
    Check(!result.options->video || result.options->record.has_value());
  } else {
    Check(result.exitStatus == 0 || result.exitStatus == 2);
  }

  // The node build reads the same line with the same parser: headless always, and where neither
  // build has an option of its own on the line, it decides as the native one does.
  const ParseResult node =
      ParseCommandLine(static_cast<int>(argv.size()), argv.data(), Build::kNode);
  if (node.options) Check(node.options->headless && !node.options->frames);
  bool ownOption = false;
  for (const std::string& arg : args) {
    for (const char* name :
         {"--frames", "--fullscreen", "--renderer", "--scaling", "--capture-dir", "--terminal",
          "--frame-hashes", "--headless", "--keys", "--help", "-h"}) {
      if (arg.starts_with(name)) ownOption = true;
    }
  }
  if (!ownOption) {
    Check(node.options.has_value() == result.options.has_value());
    Check(node.exitStatus == result.exitStatus);
    if (node.options && result.options) {
      Check(node.options->startTime == result.options->startTime);
      Check(node.options->recordFrom == result.options->recordFrom);
      Check(node.options->record == result.options->record);
      Check(node.options->driveC == result.options->driveC);
    }
  }
  return 0;
}
