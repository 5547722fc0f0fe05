#pragma once
// Whether the run's outputs may be written where the command line puts them, decided before
// anything is created, emptied or removed, and without opening anything (a FIFO would block).

#include <filesystem>
#include <string>
#include <vector>

namespace tolmerak {

// An output the command line names: a file (--record) or a folder of frames (--frames).
struct Output {
  std::string option;
  std::filesystem::path* path;
  bool folder = false;
};

// What stands in the way of writing `outputs` on a run with drive C `driveC` (a folder), as one
// line for standard error; empty when nothing does. An output may be a regular file or a new
// name (a folder output a folder that is empty or holds only an earlier run's frames), in a
// folder that may be written; it may not be, or lie inside, a file or folder of drive C, whatever
// way it is reached (links, hard links, bind mounts: files are compared by device and inode); and
// no two outputs may share a path or one lie inside another's folder. A path that is a symbolic
// link is replaced by the file it leads to, so that the link stays and the file is replaced.
std::string OutputsProblem(const std::filesystem::path& driveC, const std::vector<Output>& outputs);

}  // namespace tolmerak
