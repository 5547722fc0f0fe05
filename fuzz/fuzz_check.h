#pragma once
// A property a fuzz target holds: when it fails, the file and line are reported and the run
// stops, so libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

namespace tolmerak::fuzz {

inline void CheckAt(bool ok, const char* file, int line) {
  if (ok) return;
  std::fprintf(stderr, "%s:%d: check failed\n", file, line);
  std::abort();
}

}  // namespace tolmerak::fuzz

#define Check(...) ::tolmerak::fuzz::CheckAt((__VA_ARGS__), __FILE__, __LINE__)
