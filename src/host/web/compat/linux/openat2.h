#pragma once
// The web builds have no openat2: what its header declares, so that the call compiles; the call
// itself fails with ENOSYS (see compat.h), and the PC resolves its paths name by name instead.

#include <cstdint>

struct open_how {
  uint64_t flags;
  uint64_t mode;
  uint64_t resolve;
};

#define RESOLVE_NO_XDEV 0x01
#define RESOLVE_NO_MAGICLINKS 0x02
#define RESOLVE_NO_SYMLINKS 0x04
#define RESOLVE_BENEATH 0x08
#define RESOLVE_IN_ROOT 0x10
