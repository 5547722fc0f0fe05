#pragma once
// Standard input, output and error, always open: a program started with one closed (`>&-`, or by
// a launcher) would otherwise have the next file it opens take its number, and its console text
// written into a recording or the display's connection.

namespace tolmerak {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null. The first thing every build
// of the program does. False if one could not be opened (the process should not go on).
bool OpenStandardStreams();

}  // namespace tolmerak
