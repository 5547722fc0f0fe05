#pragma once
// The node build's command line: the headless options of the native program, parsed here
// (--headless is implied). Options that need a window or PNG files say they are not available.

#include "cli/command_line.h"

namespace tolmerak {

struct NodeOptions {
  Options run;
  // --frame-hashes FILE: a line per presented picture, for comparing runs of different builds.
  std::optional<std::filesystem::path> frameHashes;
};

struct NodeParseResult {
  std::optional<NodeOptions> options;
  int exitStatus = 0;
};

// Writes help, the version or a one-line error itself; exit status 2 for a bad command line.
NodeParseResult ParseNodeCommandLine(int argc, const char* const* argv);

}  // namespace tolmerak
