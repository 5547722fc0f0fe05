#include "pc/dos/beneath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif

#include <cerrno>
#include <deque>
#include <vector>

namespace tolmerak {

namespace {

// Links followed on the way before the walk gives up, as the kernel does.
constexpr int kMaxLinks = 40;

std::deque<std::string> Names(const std::string& path) {
  std::deque<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string Join(const std::vector<std::string>& names) {
  std::string path;
  for (const std::string& name : names) path += (path.empty() ? "" : "/") + name;
  return path.empty() ? "." : path;
}

UniqueFd Fail(int error) {
  errno = error;
  return UniqueFd();
}

bool Refuse(int error) {
  errno = error;
  return false;
}

// Without openat2 in the system's headers (the web builds have none), the kernel path fails as
// a kernel without the call does, and the walk resolves instead.
#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
UniqueFd OpenByKernel(int root, const std::string& relative, int flags) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags) | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  // The kernel gives up (EAGAIN) when something in the folder is renamed while it resolves; a few
  // more tries, then it counts as not found.
  for (int tries = 0; tries < 8; ++tries) {
    const long fd = ::syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how);
    if (fd >= 0) return UniqueFd(static_cast<int>(fd));
    if (errno != EAGAIN && errno != EINTR) return UniqueFd();
  }
  return Fail(ENOENT);
}
#else
UniqueFd OpenByKernel(int, const std::string&, int) { return Fail(ENOSYS); }
#endif

// Name by name from `root`: "." stays, ".." goes back one folder but never above `root`, a
// link's target takes the link's place (an absolute one is refused), and the path found holds no
// links at all. False with errno set where the rules refuse.
bool WalkBeneath(int root, const std::string& relative, std::string& found) {
  std::deque<std::string> pending = Names(relative);
  std::vector<std::string> resolved;
  int links = 0;
  while (!pending.empty()) {
    std::string name = std::move(pending.front());
    pending.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      if (resolved.empty()) return Refuse(EXDEV);
      resolved.pop_back();
      continue;
    }
    resolved.push_back(std::move(name));
    const std::string here = Join(resolved);
    struct stat st {};
    if (::fstatat(root, here.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) return Refuse(ELOOP);
      std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
      const ssize_t length = ::readlinkat(root, here.c_str(), target.data(), target.size());
      if (length < 0) return false;
      target.resize(static_cast<size_t>(length));
      if (target.empty()) return Refuse(ENOENT);
      if (target.front() == '/') return Refuse(EXDEV);
      resolved.pop_back();
      std::deque<std::string> names = Names(target);
      pending.insert(pending.begin(), names.begin(), names.end());
    } else if (!pending.empty() && !S_ISDIR(st.st_mode)) {
      return Refuse(ENOTDIR);
    }
  }
  found = Join(resolved);
  return true;
}

UniqueFd OpenByWalk(int root, const std::string& relative, int flags) {
  std::string found;
  if (!WalkBeneath(root, relative, found)) return UniqueFd();
  return UniqueFd(::openat(root, found.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

UniqueFd OpenBeneath(int root, const std::string& relative, int flags, Resolver resolver) {
  if (!relative.empty() && relative.front() == '/') return Fail(EXDEV);
  switch (resolver) {
    case Resolver::kKernel:
      return OpenByKernel(root, relative, flags);
    case Resolver::kWalk:
      return OpenByWalk(root, relative, flags);
    case Resolver::kBest:
      break;
  }
  UniqueFd fd = OpenByKernel(root, relative, flags);
  // No openat2 in this kernel, or a sandbox that forbids it.
  if (!fd && (errno == ENOSYS || errno == EPERM)) return OpenByWalk(root, relative, flags);
  return fd;
}

int StatBeneath(int root, const std::string& relative, struct stat& st, Resolver resolver) {
  if (resolver != Resolver::kWalk) {
    // Opening for the path alone never blocks and reads nothing.
    const UniqueFd fd = OpenBeneath(root, relative, O_PATH, Resolver::kKernel);
    if (fd) return ::fstat(fd.get(), &st);
    if (resolver == Resolver::kKernel || (errno != ENOSYS && errno != EPERM)) return -1;
  }
  if (!relative.empty() && relative.front() == '/') {
    errno = EXDEV;
    return -1;
  }
  std::string found;
  if (!WalkBeneath(root, relative, found)) return -1;
  return ::fstatat(root, found.c_str(), &st, AT_SYMLINK_NOFOLLOW);
}

}  // namespace tolmerak
