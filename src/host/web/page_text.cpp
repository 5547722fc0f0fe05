// The visitor's files as the page takes them: text plainly written on Unix is turned into DOS
// text with the same converter that the native run's note on such files uses. The page calls
// these between the program's waits; each result is memory from malloc that the page frees.

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "pc/dos/unix_text.h"

namespace tolmerak {
namespace {

constexpr int kLineEnds = 1;
constexpr int kUtf8 = 2;

UnixText FromBits(int bits) {
  return {.lineEnds = (bits & kLineEnds) != 0, .utf8 = (bits & kUtf8) != 0};
}

char* Copied(std::string_view bytes) {
  char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, bytes.data(), bytes.size());
  copy[bytes.size()] = '\0';
  return copy;
}

}  // namespace
}  // namespace tolmerak

extern "C" {

// How plainly `bytes` is Unix text: 1 for LF line ends, 2 for UTF-8 letters, both, or 0.
// -1 when there is not memory enough to tell.
EMSCRIPTEN_KEEPALIVE int tolmerak_unix_text(const char* bytes, size_t size) {
  try {
    const tolmerak::UnixText what = tolmerak::LooksLikeUnixText({bytes, size});
    return (what.lineEnds ? tolmerak::kLineEnds : 0) | (what.utf8 ? tolmerak::kUtf8 : 0);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

// The words for `bits` ("Unix line ends and UTF-8"), NUL-ended.
EMSCRIPTEN_KEEPALIVE char* tolmerak_describe_unix_text(int bits) {
  return tolmerak::Copied(tolmerak::DescribeUnixText(tolmerak::FromBits(bits)));
}

// `bytes` turned into DOS text as `bits` says; their count in *dosSize. Null when there is not
// memory enough for them.
EMSCRIPTEN_KEEPALIVE char* tolmerak_to_dos_text(const char* bytes, size_t size, int bits,
                                                size_t* dosSize) {
  try {
    const std::string dos = tolmerak::ToDosText({bytes, size}, tolmerak::FromBits(bits));
    *dosSize = dos.size();
    return tolmerak::Copied(dos);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // extern "C"
