#pragma once
// Opening a path that must stay inside a folder: every step of it, symbolic links included,
// resolves beneath that folder. A link may lead elsewhere inside it; an absolute link, an
// absolute path, or ".." above the folder is refused with EXDEV.

#include <sys/stat.h>

#include <string>

#include "pc/dos/unique_fd.h"

namespace tolmerak {

enum class Resolver {
  kKernel,  // openat2 with RESOLVE_BENEATH
  kWalk,    // the same rules walked name by name, for kernels without openat2
  kBest,    // the kernel's where it has it, else the walk
};

// Opens `relative` (names separated by '/', none empty) beneath the folder `root` with the open
// flags `flags`. Returns the descriptor, or an empty one with errno set.
UniqueFd OpenBeneath(int root, const std::string& relative, int flags,
                     Resolver resolver = Resolver::kBest);

// What `relative` beneath `root` leads to, by the same rules, without opening it (where opening
// could block: a FIFO). 0, or -1 with errno set.
int StatBeneath(int root, const std::string& relative, struct stat& st,
                Resolver resolver = Resolver::kBest);

}  // namespace tolmerak
