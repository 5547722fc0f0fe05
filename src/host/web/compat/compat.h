#pragma once
// Included first in every file of the web builds: what their older standard library lacks
// (std::bit_cast, std::from_chars for double), supplied from what it has, and the Linux calls
// the browser has no kernel for (openat2, lseek's SEEK_DATA), which fail as an older kernel's do.

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) To bit_cast(const From& from)
noexcept {
  To to;
  memcpy(&to, &from, sizeof(To));
  return to;
}
#endif

#ifndef __cpp_lib_to_chars
// A plain decimal number (no sign, no exponent, no hex), as the command line writes seconds.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  const char* end = first;
  bool digits = false;
  while (end != last && *end >= '0' && *end <= '9') ++end, digits = true;
  if (end != last && *end == '.') {
    ++end;
    while (end != last && *end >= '0' && *end <= '9') ++end, digits = true;
  }
  if (!digits) return {first, errc::invalid_argument};
  value = strtod(string(first, end).c_str(), nullptr);
  return {end, errc{}};
}
#endif

}  // namespace std

// No system calls by number: openat2 fails as on a kernel without it, and the PC walks instead.
#ifndef SYS_openat2
#define SYS_openat2 437
inline long syscall(long, ...) {
  errno = ENOSYS;
  return -1;
}
#endif

// No holes in the browser's files: lseek refuses SEEK_DATA (EINVAL), and reading goes on as usual.
#ifndef SEEK_DATA
#define SEEK_DATA 3
#endif
